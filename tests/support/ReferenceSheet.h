#pragma once

// A second, deliberately plain account of how the sheet reads its cells and what its four fields show,
// written from the rules rather than from the program's code, so that tests and fuzzers can hold the
// program against it. Wide integers stand in for every overflow check.

#include "sheet/TaxRounding.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Reference {

using Wide = __int128;

// A cell text read as a signed integer of the given width in bits (32 or 64); nothing when the reading
// fails, which the sheet counts as 0.
std::optional<Wide> ReadInteger(std::string_view text, int bits);

// A price or quantity as a user gives it (UTF-8): full-width forms (U+FF01 to U+FF5E, U+3000, U+FFE5)
// and the minus sign U+2212 as ASCII, blanks at the ends dropped, a yen sign or backslash before the
// digits (after a sign, if any) dropped with the blanks after it, the commas of "1,234,567" dropped, then
// read in 32 bits. Blank reads as 0; nothing when the text is no number.
std::optional<Wide> ReadUserNumber(std::string_view text);

// What the sheet writes for a number: its decimal digits with a "-" when negative, empty for 0.
std::string CellText(Wide value);

// One rate's line of the breakdown shown while a row is at the reduced rate.
struct RatePart {
    std::string Rate, Base, Tax; // "10%", the amounts at it, their tax
    bool operator==(const RatePart&) const = default;
};

struct Fields {
    std::string Gokei, ZeiKei, SouKei, Syokei; // total, tax, grand total, subtotal
    // The standard rate's part, then the reduced one's, while a row is at the reduced rate; else none.
    std::vector<RatePart> Rates = {};
    bool operator==(const Fields&) const = default;
};

// The four field texts for the amount column and the labels of the item rows at the rate
// (in ten-thousandths), the tax brought to whole yen by the rounding.
Fields ExpectedFields(const std::vector<std::string>& amounts, const std::vector<std::string>& labels,
                      std::int64_t rate, TTaxRounding rounding);

// The same with the rows flagged in reduced (by item row, as amounts) at reducedRate. Once any row is, each
// rate's base has its tax brought to whole yen on its own, the tax is their sum, a field whose figure is 0
// is blank, and the breakdown is given.
Fields ExpectedFields(const std::vector<std::string>& amounts, const std::vector<std::string>& labels,
                      const std::vector<bool>& reduced, std::int64_t rate, std::int64_t reducedRate,
                      TTaxRounding rounding);

// A rate in ten-thousandths as a percent: "10%", "8.25%", "-5%", "0%".
std::string PercentText(std::int64_t rate);

// The status bar's rate: 「税率 10%・軽減 8%（切り捨て）」, the reduced rate only while a row is at it, the
// rounding's name only when the tax is brought to whole yen.
std::string RateStatusText(std::int64_t rate, std::optional<std::int64_t> reducedRate, TTaxRounding rounding);

} // namespace Reference
