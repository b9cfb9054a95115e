/*
 * Turns the exact 128-bit sums of the amount column into the four field texts and the breakdown by
 * rate. With no reduced-rate row, the tax is the standard rate on the whole total. Otherwise
 * TwoRatesTexts taxes each base separately and adds the taxes. Every value brought into 64 bits
 * passes through Fitting, and an empty optional becomes OverflowText in the text helpers, so an
 * overflow shows in every figure built from it. Taxes and grand totals are in ten-thousandths for
 * Fraction4 and in yen otherwise.
 */
#include "sheet/Totals.h"

#include "platform/SysUtils.h"
#include "sheet/AmountText.h"

#include <cstdint>

namespace {

// Empty when the value is outside the int64 range, such as a sum past 2^63 - 1.
std::optional<std::int64_t> Fitting(__int128 value) {
    if (value < INT64_MIN || value > INT64_MAX) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(value);
}

AnsiString IntegerText(std::optional<std::int64_t> value) {
    return value ? FormatThousands(IntToStr(*value)) : OverflowText;
}

AnsiString Fixed4Text(std::optional<Fixed4> value) {
    return value ? FormatFixed4(*value) : OverflowText;
}

// A tax as the fields hold it: in ten-thousandths for Fraction4, else in whole yen.
std::optional<std::int64_t> Tax(std::int64_t base, Fixed4 rate, TTaxRounding rounding) {
    // tax = (base × 10000) × rate / 10000 = base × rate, without the intermediate product; both factors
    // lie within 2^63, so 128 bits hold it.
    const __int128 exact = static_cast<__int128>(base) * rate;
    // For Fraction4 the exact product already is the tax in ten-thousandths; other rules round it
    // to yen, or give nothing when the yen overflow.
    return rounding == TTaxRounding::Fraction4 ? Fitting(exact) : RoundedYen(exact, rounding);
}

std::optional<std::int64_t> GrandTotal(std::int64_t total, std::int64_t tax, TTaxRounding rounding) {
    // The total is in whole yen, so under Fraction4 it is scaled to ten-thousandths before the tax
    // is added.
    const __int128 scale = rounding == TTaxRounding::Fraction4 ? Fixed4One : 1;
    return Fitting(static_cast<__int128>(total) * scale + tax);
}

AnsiString TaxText(std::optional<std::int64_t> tax, TTaxRounding rounding) {
    return rounding == TTaxRounding::Fraction4 ? Fixed4Text(tax) : IntegerText(tax);
}

// A figure that is there and 0 is blank.
AnsiString Blank0(std::optional<std::int64_t> figure, const AnsiString& text) {
    // An empty figure compares unequal to 0, so an overflow still shows OverflowText rather than a
    // blank.
    return figure == 0 ? AnsiString() : text;
}

// Each base's tax rounded once; the tax their sum.
TTotalsTexts TwoRatesTexts(const TAmountSums& sums, TTaxRates rates, TTaxRounding rounding) {
    TTotalsTexts texts;
    std::optional<std::int64_t> taxes[2];
    const std::optional<std::int64_t> bases[2] = {sums.StandardBase(), sums.ReducedBase()};
    const Fixed4 baseRates[2] = {rates.Standard, rates.Reduced};
    for (int i = 0; i < 2; ++i) {
        // A base that overflows leaves its tax empty, so its part shows OverflowText for both, and
        // the summed tax and grand total are empty too.
        if (bases[i]) {
            taxes[i] = Tax(*bases[i], baseRates[i], rounding);
        }
        texts.Rates.push_back({PercentText(baseRates[i]), IntegerText(bases[i]), TaxText(taxes[i], rounding)});
    }
    const std::optional<std::int64_t> total = sums.Total();
    std::optional<std::int64_t> tax, grand;
    if (taxes[0] && taxes[1]) {
        tax = Fitting(static_cast<__int128>(*taxes[0]) + *taxes[1]);
    }
    if (total && tax) {
        grand = GrandTotal(*total, *tax, rounding);
    }
    texts.Gokei = Blank0(total, IntegerText(total));
    texts.ZeiKei = Blank0(tax, TaxText(tax, rounding));
    texts.SouKei = Blank0(grand, TaxText(grand, rounding));
    return texts;
}

} // namespace

// Every amount goes into the total; marked and reduced rows also go into their own sums, so the
// standard base is the total minus the reduced base.
void TAmountSums::Add(std::int64_t amount, bool marked, bool reduced) {
    if (marked) {
        FSubtotal += amount;
    }
    if (reduced) {
        FReducedBase += amount;
        FAnyReduced = true;
    }
    FTotal += amount;
}

std::optional<std::int64_t> TAmountSums::Total() const {
    return Fitting(FTotal);
}

std::optional<std::int64_t> TAmountSums::Subtotal() const {
    return Fitting(FSubtotal);
}

std::optional<std::int64_t> TAmountSums::StandardBase() const {
    return Fitting(FTotal - FReducedBase);
}

std::optional<std::int64_t> TAmountSums::ReducedBase() const {
    return Fitting(FReducedBase);
}

TTotalsTexts TotalsTexts(const TAmountSums& sums, TTaxRates rates, TTaxRounding rounding) {
    TTotalsTexts texts;
    if (sums.AnyReduced()) {
        texts = TwoRatesTexts(sums, rates, rounding);
    } else if (const std::optional<std::int64_t> total = sums.Total(); total != 0) {
        texts.Gokei = IntegerText(total);
        texts.ZeiKei = texts.SouKei = OverflowText; // unless they can be held
        if (total) {
            if (const std::optional<std::int64_t> tax = Tax(*total, rates.Standard, rounding)) {
                texts.ZeiKei = TaxText(tax, rounding);
                texts.SouKei = TaxText(GrandTotal(*total, *tax, rounding), rounding);
            }
        }
    }
    // The subtotal is set on both paths and stays blank at 0.
    if (const std::optional<std::int64_t> subtotal = sums.Subtotal(); subtotal != 0) {
        texts.Syokei = IntegerText(subtotal);
    }
    return texts;
}
