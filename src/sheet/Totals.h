#pragma once

#include "platform/AnsiString.h"
#include "sheet/Fixed4.h"
#include "sheet/TaxRounding.h"

#include <cstdint>
#include <optional>
#include <vector>

// What a field shows for a figure too large to be held exactly.
inline const AnsiString OverflowText = "桁あふれ";

// The rate of the rows at the standard rate, as today, and of those at the reduced rate (軽減税率).
struct TTaxRates {
    Fixed4 Standard = 500;
    Fixed4 Reduced = 800;
};

// The total and subtotal of the amount column, and the amounts at the reduced rate, summed exactly; a sum
// outside the 64-bit range reads as empty instead of wrapping.
class TAmountSums {
public:
    void Add(std::int64_t amount, bool marked, bool reduced = false);
    std::optional<std::int64_t> Total() const;
    std::optional<std::int64_t> Subtotal() const;
    // Whether any row is at the reduced rate, and the two bases then.
    bool AnyReduced() const { return FAnyReduced; }
    std::optional<std::int64_t> StandardBase() const;
    std::optional<std::int64_t> ReducedBase() const;

private:
    __int128 FTotal = 0;
    __int128 FSubtotal = 0;
    __int128 FReducedBase = 0;
    bool FAnyReduced = false;
};

// One rate's line of the breakdown: the rate as a percent, the amounts it applies to and its tax.
struct TRatePart {
    AnsiString Rate; // 10%
    AnsiString Base;
    AnsiString Tax;
    bool operator==(const TRatePart&) const = default;
};

struct TTotalsTexts {
    AnsiString Gokei;  // total
    AnsiString ZeiKei; // tax
    AnsiString SouKei; // grand total
    AnsiString Syokei; // subtotal
    // The standard rate's part, then the reduced one's, while a row is at the reduced rate; else none.
    std::vector<TRatePart> Rates = {};
    bool operator==(const TTotalsTexts&) const = default;
};

// The field texts for the sums at the rates, the tax and grand total in ten-thousandths or in whole yen by
// the rounding. A figure that cannot be held shows OverflowText, and so does every figure computed from it.
// While no row is at the reduced rate, the tax is the total's and 0 shows only in a zero total's blanks;
// otherwise each base's tax is rounded once, the tax is their sum, and each field is blank at 0.
TTotalsTexts TotalsTexts(const TAmountSums& sums, TTaxRates rates, TTaxRounding rounding);
