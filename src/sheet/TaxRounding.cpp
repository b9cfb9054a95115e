/*
 * Brings a tax held in ten-thousandths of a yen to whole yen by a rounding rule, and writes rates
 * and rules as status text. Rounding works on the magnitude in unsigned 128 bits, so each rule
 * mirrors for negatives, and only the final yen count is checked against the 64-bit range.
 */
#include "sheet/TaxRounding.h"

#include <cstdint>
#include <string>

std::optional<std::int64_t> RoundedYen(__int128 TenThousandths, TTaxRounding Rounding) {
    const bool negative = TenThousandths < 0;
    // Negating as unsigned is defined even for the most negative __int128.
    const unsigned __int128 magnitude =
        negative ? -static_cast<unsigned __int128>(TenThousandths) : static_cast<unsigned __int128>(TenThousandths);
    unsigned __int128 yen = magnitude / Fixed4One;
    const unsigned __int128 fraction = magnitude % Fixed4One;
    switch (Rounding) {
    case TTaxRounding::Fraction4:
        return std::nullopt;
    case TTaxRounding::Down:
        break;
    case TTaxRounding::HalfUp:
        // A fraction of at least half of Fixed4One rounds up: 12.5 yen becomes 13, and -12.5
        // becomes -13.
        yen += 2 * fraction >= Fixed4One ? 1 : 0;
        break;
    case TTaxRounding::Up:
        yen += fraction != 0 ? 1 : 0;
        break;
    }
    // A negative result may reach INT64_MIN, one more in magnitude than INT64_MAX, so yen of 2^63
    // fit only when negative.
    const unsigned __int128 limit = negative ? static_cast<unsigned __int128>(INT64_MAX) + 1 : INT64_MAX;
    if (yen > limit) {
        return std::nullopt;
    }
    return negative ? static_cast<std::int64_t>(-static_cast<__int128>(yen)) : static_cast<std::int64_t>(yen);
}

AnsiString RoundingName(TTaxRounding Rounding) {
    switch (Rounding) {
    case TTaxRounding::Down:
        return "切り捨て";
    case TTaxRounding::HalfUp:
        return "四捨五入";
    case TTaxRounding::Up:
        return "切り上げ";
    case TTaxRounding::Fraction4:
        break;
    }
    return {};
}

AnsiString PercentText(Fixed4 Rate) {
    // The rate in hundredths of a percent is the count itself: 825 is 8.25%.
    const bool negative = Rate < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(Rate) : static_cast<std::uint64_t>(Rate);
    AnsiString percent = AnsiString(negative ? "-" : "") + std::to_string(magnitude / 100);
    // For 825, 8 and 25 give 8.25%; for 805, the digits 05 give 8.05%; for 850, 50 loses its
    // trailing zero, giving 8.5%; for 1000, no decimals, giving 10%.
    if (const std::uint64_t hundredths = magnitude % 100; hundredths != 0) {
        AnsiString digits = std::to_string(100 + hundredths).substr(1); // two digits with a leading zero
        if (digits.back() == '0') {
            digits.pop_back();
        }
        percent += "." + digits;
    }
    return percent + "%";
}

AnsiString TaxRateStatusText(Fixed4 Rate, TTaxRounding Rounding, std::optional<Fixed4> Reduced) {
    AnsiString text = "税率 " + PercentText(Rate);
    if (Reduced) {
        text += "・軽減 " + PercentText(*Reduced);
    }
    // Fraction4 has no rule name, so the parentheses are left out.
    if (Rounding != TTaxRounding::Fraction4) {
        text += "（" + RoundingName(Rounding) + "）";
    }
    return text;
}
