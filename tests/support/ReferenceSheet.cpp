/*
 * Models, apart from the program's own code, how cell and user texts are read as integers and what
 * the total, tax, grand total and subtotal fields show, so that tests can compare the program with
 * it. ReadUserNumber turns full-width forms, other minus signs, yen marks and grouping commas into
 * plain ASCII, then hands the text to ReadInteger. ExpectedFields sums the amounts in 128-bit Wide
 * arithmetic and tests each figure against the 64-bit range with Fits, showing the overflow text
 * for any figure outside it. Grouped formats whole yen, Decimal formats ten-thousandths, and
 * PercentText and RateStatusText build the rate texts.
 */
#include "support/ReferenceSheet.h"

#include <algorithm>
#include <regex>

namespace Reference {

namespace {

// These are the 64-bit signed bounds held in Wide, so a sum that would overflow a 64-bit integer
// can still be computed and then detected by Fits.
const Wide Int64Min = -(Wide{1} << 63);
const Wide Int64Max = (Wide{1} << 63) - 1;

// Accepts hex letters in either case for every base. A digit that is not below base gives -1, so
// 'a' in base 10 is refused because 10 is not below 10.
int DigitValue(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    return value < base ? value : -1;
}

// The value of one or more digits, or nothing when a character is no digit or the value passes limit.
std::optional<Wide> Digits(std::string_view digits, int base, Wide limit) {
    // An empty digit string fails, so "0x" or a lone sign reads as nothing rather than 0.
    if (digits.empty()) {
        return std::nullopt;
    }
    Wide value = 0;
    for (char c : digits) {
        const int digit = DigitValue(c, base);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * base + digit;
        // The limit is checked after each digit, so value never exceeds limit * base + 15, which
        // stays well inside 128 bits for limits up to 2^64.
        if (value > limit) {
            return std::nullopt;
        }
    }
    return value;
}

bool Fits(Wide value) {
    return value >= Int64Min && value <= Int64Max;
}

// CellText gives an empty string for 0, so zero is handled here. A comma goes before index i when
// the count of digits left is a multiple of three: for "1234567" that happens at i = 1 and i = 4,
// giving "1,234,567".
std::string Grouped(Wide value) {
    const std::string digits = value == 0 ? std::string(1, '0') : CellText(value < 0 ? -value : value);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += digits[i];
    }
    return value < 0 ? "-" + grouped : grouped;
}

// A count of ten-thousandths in the general number format: fifteen significant digits, halves away
// from zero, a "." before the four decimals, trailing zeros dropped, the integer part grouped.
std::string Decimal(Wide count) {
    // For example, 123456 gives fraction "3456" and whole 12, so "12.3456". 500 is padded to
    // "00500", giving fraction "05" and whole 0, so "0.05".
    const bool negative = count < 0;
    std::string digits = CellText(negative ? -count : count);
    // digits[15] is the first dropped digit. A carry turns trailing 9s into 0s, and when every
    // kept digit is 9 a leading 1 is added. The dropped places are then refilled with zeros so the
    // magnitude stays the same: sixteen 9s become 10^16.
    if (digits.size() > 15) {
        const std::size_t dropped = digits.size() - 15;
        const bool up = digits[15] >= '5';
        digits.resize(15);
        for (std::size_t i = digits.size(); up && i-- > 0;) {
            if (digits[i] == '9') {
                digits[i] = '0';
                if (i == 0) {
                    digits.insert(digits.begin(), '1');
                }
            } else {
                ++digits[i];
                break;
            }
        }
        digits.append(dropped, '0');
    }
    // Padding to at least five digits leaves at least one integer digit in front of the four
    // decimals.
    if (digits.size() < 5) {
        digits.insert(0, 5 - digits.size(), '0');
    }
    std::string fraction = digits.substr(digits.size() - 4);
    // When all four decimals are zero, find_last_not_of returns npos, npos + 1 wraps to 0, and the
    // whole fraction is erased, so no "." is written.
    fraction.erase(fraction.find_last_not_of('0') + 1);
    Wide whole = 0;
    for (char c : digits.substr(0, digits.size() - 4)) {
        whole = whole * 10 + (c - '0');
    }
    std::string text = Grouped(whole);
    if (!fraction.empty()) {
        text += "." + fraction;
    }
    return negative ? "-" + text : text;
}

// An exact fraction, its denominator positive.
struct Fraction {
    Wide Numerator;
    Wide Denominator;
};

// C++ division truncates toward zero, so for a negative non-exact numerator the quotient is one
// too high and is stepped down: -7 / 2 gives -3, and since -6 > -7 the result is -4.
Wide Floor(Fraction x) {
    const Wide quotient = x.Numerator / x.Denominator;
    return quotient * x.Denominator > x.Numerator ? quotient - 1 : quotient;
}

Wide Magnitude(Wide value) {
    return value < 0 ? -value : value;
}

// The whole number the rule takes for x, of the two around it: the one nearer zero (down), the one
// farther from zero (up), or the nearer one with a tie going away from zero (half up).
Wide Whole(Fraction x, TTaxRounding rounding) {
    // Zero and other exact values come back unchanged. The nearer and farther neighbours depend on
    // the sign. For 12345 / 10000, Down gives 1, Up gives 2, and the default compares 2345 with
    // 7655 and gives 1. For 15000 / 10000 the distances tie, so 2 is chosen, and for -15000 the
    // result is -2.
    const Wide below = Floor(x);
    if (below * x.Denominator == x.Numerator) {
        return below;
    }
    const Wide towardZero = x.Numerator > 0 ? below : below + 1;
    const Wide awayFromZero = x.Numerator > 0 ? below + 1 : below;
    switch (rounding) {
    case TTaxRounding::Down:
        return towardZero;
    case TTaxRounding::Up:
        return awayFromZero;
    // Any rounding other than Down and Up takes this half-up branch.
    default: {
        // Both distances in units of 1 / Denominator.
        const Wide toTowardZero = Magnitude(x.Numerator - towardZero * x.Denominator);
        const Wide toAwayFromZero = Magnitude(awayFromZero * x.Denominator - x.Numerator);
        return toAwayFromZero <= toTowardZero ? awayFromZero : towardZero;
    }
    }
}

// The code points of UTF-8 text; nothing for bytes that are not UTF-8, overlong forms and surrogates.
std::optional<std::u32string> Decoded(std::string_view text) {
    std::u32string decoded;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The sequence length comes from the lead byte. A continuation byte (0x80 to 0xBF) in the
        // lead position gets length 0 and fails, as does a sequence cut short by the end of the
        // text.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || at + length > text.size() || lead > 0xF4) {
            return std::nullopt;
        }
        // Masking with 0x7F >> length keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F
        // for three, 0x07 for four.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0) != 0x80) {
                return std::nullopt;
            }
            c = (c << 6) | (next & 0x3F);
        }
        // Each length has a smallest code point it may encode. Anything below it is an overlong
        // form, so C0 80, which decodes to 0, is refused.
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            return std::nullopt;
        }
        decoded += c;
        at += length;
    }
    return decoded;
}

// These are the code points trimmed from both ends of a user number and after a yen sign.
bool IsBlank(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

} // namespace

std::optional<Wide> ReadUserNumber(std::string_view text) {
    std::optional<std::u32string> decoded = Decoded(text);
    if (!decoded) {
        return std::nullopt;
    }
    std::u32string number = *decoded;
    for (char32_t& c : number) {
        // Subtracting 0xFEE0 maps the full-width block onto '!' through '~'. Full-width 1
        // (U+FF11), for example, becomes '1'.
        if (c >= 0xFF01 && c <= 0xFF5E) {
            c -= 0xFEE0;
        } else if (c == 0x3000) {
            c = U' ';
        } else if (c == 0xFFE5) {
            c = U'¥';
        } else if (c == 0x2212 || c == 0x2010 || c == 0x30FC) {
            c = U'-';
        }
    }
    while (!number.empty() && IsBlank(number.back())) {
        number.pop_back();
    }
    number.erase(number.begin(), std::find_if_not(number.begin(), number.end(), IsBlank));
    // A blank text reads as 0, not as nothing.
    if (number.empty()) {
        return 0;
    }
    if (number[0] == U'△' || number[0] == U'▲') {
        number[0] = U'-';
    }
    // sign is 1 when a sign character leads, so the checks that follow look just past it.
    const std::size_t sign = number[0] == U'-' || number[0] == U'+' ? 1 : 0;
    // The size test leaves a lone yen sign or backslash in place. A lone yen then fails the ASCII
    // check, and a lone backslash fails in ReadInteger.
    if (number.size() > sign + 1 && (number[sign] == U'¥' || number[sign] == U'\\')) {
        number.erase(sign, 1);
        // This loop always stops on a non-blank character, because trailing blanks were already
        // trimmed and the yen was not the last character.
        while (IsBlank(number[sign])) {
            number.erase(sign, 1);
        }
    }
    if (number.size() > sign + 1 && number.back() == U'円') {
        number.pop_back();
        while (!number.empty() && IsBlank(number.back())) {
            number.pop_back();
        }
    }
    std::string ascii;
    for (char32_t c : number) {
        // Any character still outside ASCII after the mapping makes the whole text no number.
        if (c > 0x7F) {
            return std::nullopt;
        }
        ascii += static_cast<char>(c);
    }
    // Commas are removed only when the text is grouped correctly. "1,234" becomes "1234", but
    // "12,34" keeps its comma and then fails in ReadInteger.
    static const std::regex grouped("[+-]?[1-9][0-9]{0,2}(,[0-9]{3})+");
    if (std::regex_match(ascii, grouped)) {
        ascii.erase(std::remove(ascii.begin(), ascii.end(), ','), ascii.end());
    }
    return ReadInteger(ascii, 32);
}

std::optional<Wide> ReadInteger(std::string_view text, int bits) {
    const Wide span = Wide{1} << bits;
    // Only leading spaces are skipped. A text of spaces alone finds npos, which is clamped to the
    // size and then fails as empty.
    const std::size_t start = std::min(text.find_first_not_of(' '), text.size());
    const std::string_view number = text.substr(start);
    if (number.empty()) {
        return std::nullopt;
    }
    std::optional<std::string_view> hex;
    if (number.size() >= 2 && number[0] == '0' && (number[1] == 'x' || number[1] == 'X')) {
        hex = number.substr(2);
    } else if (number[0] == '$' || number[0] == 'x' || number[0] == 'X') {
        hex = number.substr(1);
    }
    if (hex) {
        // A hex form is read unsigned up to span - 1, and the upper half then wraps as two's
        // complement. In 32 bits, "0xFFFFFFFF" gives 4294967295 - 4294967296 = -1. A sign cannot
        // come before a hex prefix.
        const std::optional<Wide> value = Digits(*hex, 16, span - 1);
        if (!value) {
            return std::nullopt;
        }
        return *value >= span / 2 ? *value - span : *value;
    }
    const bool negative = number[0] == '-';
    const bool hasSign = negative || number[0] == '+';
    const std::optional<Wide> magnitude = Digits(number.substr(hasSign ? 1 : 0), 10, span / 2);
    // The magnitude may reach span / 2 only with a minus, so 32 bits read from -2147483648 to
    // 2147483647.
    if (!magnitude || (!negative && *magnitude == span / 2)) {
        return std::nullopt;
    }
    return negative ? -*magnitude : *magnitude;
}

std::string CellText(Wide value) {
    if (value == 0) {
        return {};
    }
    std::string digits;
    // Digits are taken from the low end and each new one is inserted at the front.
    for (Wide rest = value < 0 ? -value : value; rest > 0; rest /= 10) {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(rest % 10)));
    }
    return value < 0 ? "-" + digits : digits;
}

Fields ExpectedFields(const std::vector<std::string>& amounts, const std::vector<std::string>& labels,
                      std::int64_t rate, TTaxRounding rounding) {
    const std::string overflow = "桁あふれ";
    Wide total = 0;
    Wide subtotal = 0;
    for (std::size_t r = 0; r < amounts.size(); ++r) {
        // An unreadable amount counts as 0. A row goes into the subtotal only when its label reads
        // as 0, which includes unreadable labels. labels must have at least as many entries as
        // amounts.
        const Wide amount = ReadInteger(amounts[r], 64).value_or(0);
        total += amount;
        if (ReadInteger(labels[r], 32).value_or(0) == 0) {
            subtotal += amount;
        }
    }
    Fields fields;
    // A total outside 64 bits sets all three fields to the overflow text. A total of 0 leaves them
    // empty.
    if (!Fits(total)) {
        fields.Gokei = fields.ZeiKei = fields.SouKei = overflow;
    } else if (total != 0) {
        fields.Gokei = Grouped(total);
        // The rate is in ten-thousandths, so this is the tax in ten-thousandths of a yen: 1000 at
        // 500 gives 500000, which becomes 50 yen and a grand total of "1,050".
        const Wide tax = total * rate; // in ten-thousandths
        if (rounding == TTaxRounding::Fraction4) {
            // With Fraction4 the grand total stays in ten-thousandths, so 1000 at 500 shows "50"
            // and "1,050" through Decimal, and overflow is judged on that scaled figure.
            const Wide grand = total * 10000 + tax;
            fields.ZeiKei = Fits(tax) ? Decimal(tax) : overflow;
            fields.SouKei = Fits(tax) && Fits(grand) ? Decimal(grand) : overflow;
        } else {
            const Wide yen = Whole({tax, 10000}, rounding);
            const Wide grand = total + yen;
            fields.ZeiKei = Fits(yen) ? Grouped(yen) : overflow;
            fields.SouKei = Fits(yen) && Fits(grand) ? Grouped(grand) : overflow;
        }
    }
    if (!Fits(subtotal)) {
        fields.Syokei = overflow;
    } else if (subtotal != 0) {
        fields.Syokei = Grouped(subtotal);
    }
    return fields;
}

namespace {

// A figure that cannot be held is nothing.
using Figure = std::optional<Wide>;

Figure Held(Wide value) {
    return Fits(value) ? Figure(value) : std::nullopt;
}

// A tax or grand total: in ten-thousandths with up to four decimals for Fraction4, else in whole yen.
std::string TaxText(Wide value, TTaxRounding rounding) {
    return rounding == TTaxRounding::Fraction4 ? Decimal(value) : Grouped(value);
}

} // namespace

Fields ExpectedFields(const std::vector<std::string>& amounts, const std::vector<std::string>& labels,
                      const std::vector<bool>& reduced, std::int64_t rate, std::int64_t reducedRate,
                      TTaxRounding rounding) {
    // When no row is flagged, the result is exactly the single-rate one, with an empty breakdown.
    if (std::find(reduced.begin(), reduced.end(), true) == reduced.end()) {
        return ExpectedFields(amounts, labels, rate, rounding);
    }
    const std::string overflow = "桁あふれ";
    Wide bases[2] = {0, 0}; // standard, reduced
    Wide subtotal = 0;
    for (std::size_t r = 0; r < amounts.size(); ++r) {
        const Wide amount = ReadInteger(amounts[r], 64).value_or(0);
        // reduced is indexed by item row and must be at least as long as amounts.
        bases[reduced[r] ? 1 : 0] += amount;
        if (ReadInteger(labels[r], 32).value_or(0) == 0) {
            subtotal += amount;
        }
    }
    const Wide total = bases[0] + bases[1];
    const std::int64_t rates[2] = {rate, reducedRate};
    // A figure that could not be held shows the overflow text. A zero shows the given text, which
    // is "0" in the breakdown and empty in the four main fields.
    const auto shown = [&](const Figure& figure, const std::string& zero, bool tax) {
        if (!figure) {
            return overflow;
        }
        if (*figure == 0) {
            return zero;
        }
        return tax ? TaxText(*figure, rounding) : Grouped(*figure);
    };

    Fields fields;
    Figure taxSum = 0;
    for (int part = 0; part < 2; ++part) {
        Figure tax;
        // A base outside 64 bits leaves its tax as nothing. Otherwise each base's tax is rounded
        // on its own, so Down gives 100 for 1000 at 1000 and 80 for 1000 at 800.
        if (Fits(bases[part])) {
            const Wide exact = bases[part] * rates[part]; // ten-thousandths of a yen
            tax = Held(rounding == TTaxRounding::Fraction4 ? exact : Whole({exact, 10000}, rounding));
        }
        // Once either part's tax or the running sum cannot be held, the sum stays nothing.
        // Continuing the example, the taxes add to 180 and the grand total is "2,180".
        taxSum = taxSum && tax ? Held(*taxSum + *tax) : std::nullopt;
        fields.Rates.push_back({PercentText(rates[part]), shown(Held(bases[part]), "0", false), shown(tax, "0", true)});
    }
    const Figure gokei = Held(total);
    Figure grand;
    if (gokei && taxSum) {
        // With Fraction4 the total is scaled to ten-thousandths so it can be added to the tax sum.
        grand = Held((rounding == TTaxRounding::Fraction4 ? *gokei * 10000 : *gokei) + *taxSum);
    }
    fields.Gokei = shown(gokei, "", false);
    fields.ZeiKei = shown(taxSum, "", true);
    fields.SouKei = shown(grand, "", true);
    fields.Syokei = shown(Held(subtotal), "", false);
    return fields;
}

std::string PercentText(std::int64_t rate) {
    // The rate is in ten-thousandths, so one percent is 100. 500 gives "5%", 825 gives "8.25%",
    // 810 gives "8.1%", and 5 gives "0.05%".
    const Wide magnitude = Magnitude(rate);
    const std::string whole = CellText(magnitude / 100);
    // Appended piece by piece: g++ 12 at -O3 takes a literal put before a string for an overlapping copy.
    std::string text(rate < 0 ? "-" : "");
    text += whole.empty() ? "0" : whole;
    if (const int hundredths = static_cast<int>(magnitude % 100); hundredths != 0) {
        text += '.';
        text += std::to_string(hundredths / 10);
        // The second decimal is written only when it is not zero, so a trailing zero is dropped.
        if (hundredths % 10 != 0) {
            text += std::to_string(hundredths % 10);
        }
    }
    text += '%';
    return text;
}

std::string RateStatusText(std::int64_t rate, std::optional<std::int64_t> reducedRate, TTaxRounding rounding) {
    std::string text = "税率 " + PercentText(rate);
    if (reducedRate) {
        text += "・軽減 " + PercentText(*reducedRate);
    }
    switch (rounding) {
    case TTaxRounding::Down:
        return text + "（切り捨て）";
    case TTaxRounding::HalfUp:
        return text + "（四捨五入）";
    case TTaxRounding::Up:
        return text + "（切り上げ）";
    // Fraction4, and any rounding not named above, adds no rounding name.
    default:
        return text;
    }
}

} // namespace Reference
