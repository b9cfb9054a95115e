/*
 * Checks TotalsTexts, which turns the sums of a sheet's amounts into display texts: the total, the
 * tax, total plus tax, the marked rows' subtotal and, when a reduced rate is given with reduced
 * rows, one line per rate with its percent, base and tax. Each case feeds rows one by one into a
 * fresh TAmountSums through Add, then passes the sums with the rates and a rounding rule. Rates
 * are in ten-thousandths, so 500 is 5%. Figures that cannot be held in 64 bits show OverflowText,
 * and one test checks every rounding against Reference::ExpectedFields fed 128-bit totals.
 */
#include "sheet/Totals.h"

#include "support/ReferenceSheet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>
#include <ostream>

// Lets gtest print a failed TTotalsTexts as its four fields followed by each rate line's rate,
// base and tax, instead of raw bytes.
void PrintTo(const TTotalsTexts& texts, std::ostream* out) {
    *out << "{" << texts.Gokei << " | " << texts.ZeiKei << " | " << texts.SouKei << " | " << texts.Syokei;
    for (const TRatePart& part : texts.Rates) {
        *out << " | " << part.Rate << " " << part.Base << " " << part.Tax;
    }
    *out << "}";
}

namespace {

// One sheet row: its amount in whole yen and whether it is marked, which puts it into the subtotal
// as well as the total.
struct Row {
    std::int64_t Amount;
    bool Marked;
};

// Rounding defaults to Fraction4, which keeps the tax to four decimals, so cases that only test
// sums and overflow need not name a rule.
struct TotalsCase {
    const char* Name;
    std::initializer_list<Row> Rows;
    Fixed4 Rate;
    TTotalsTexts Expected;
    TTaxRounding Rounding = TTaxRounding::Fraction4;
};

// Each case gets its own TAmountSums, so no amounts carry over from one case to the next. The
// single rate is passed braced as the standard rate alone, and the case name is shown on failure.
void ExpectTotals(std::initializer_list<TotalsCase> cases) {
    for (const TotalsCase& c : cases) {
        TAmountSums sums;
        for (const Row& row : c.Rows) {
            sums.Add(row.Amount, row.Marked);
        }
        EXPECT_EQ(TotalsTexts(sums, {c.Rate}, c.Rounding), c.Expected) << c.Name;
    }
}

// Worked example: 3,600 at 500 gives 3,600 × 0.05 = 180 and 3,780. A total of 1 keeps its tax of
// 0.05 because Fraction4 does not round to whole yen. When the total is zero, the first three
// fields are blank but a marked subtotal still shows.
TEST(TotalsTexts, FollowTheTotalTheRateAndTheMarks) {
    ExpectTotals({
        {"empty sheet", {}, 500, {"", "", "", ""}},
        {"one unmarked row", {{3600, false}}, 500, {"3,600", "180", "3,780", ""}},
        {"the same row marked", {{3600, true}}, 500, {"3,600", "180", "3,780", "3,600"}},
        {"a zero total blanks three fields, not the subtotal", {{100, true}, {-100, false}}, 500, {"", "", "", "100"}},
        {"rate 0", {{1234, false}}, 0, {"1,234", "0", "1,234", ""}},
        {"total 1", {{1, false}}, 500, {"1", "0.05", "1.05", ""}},
        {"total -1", {{-1, false}}, 500, {"-1", "-0.05", "-1.05", ""}},
        {"rate 0.08", {{12345, false}}, 800, {"12,345", "987.6", "13,332.6", ""}},
        {"rate 0.0825", {{1000, false}}, 825, {"1,000", "82.5", "1,082.5", ""}},
        {"largest 32-bit total",
         {{2147483647, false}},
         500,
         {"2,147,483,647", "107,374,182.35", "2,254,857,829.35", ""}},
        {"a total beyond 32 bits is exact",
         {{10000000000, false}},
         500,
         {"10,000,000,000", "500,000,000", "10,500,000,000", ""}},
        {"negative rate", {{1000, false}}, -500, {"1,000", "-50", "950", ""}},
    });
}

TEST(TotalsTexts, ShowOverflowInTheFigureThatCannotBeHeldAndInEveryFigureFromIt) {
    // Here big is 2^62, so two of them make 2^63, one past INT64_MAX. Once a figure cannot be
    // held, every figure built from it also shows OverflowText. Only the final sum counts, so
    // parts that cancel to zero give blanks, not an overflow.
    const std::int64_t big = INT64_MAX / 2 + 1;
    ExpectTotals({
        {"total beyond 64 bits", {{big, false}, {big, false}}, 500, {OverflowText, OverflowText, OverflowText, ""}},
        {"subtotal beyond 64 bits while the total cancels",
         {{big, true}, {big, true}, {-big, false}, {-big, false}},
         500,
         {"", "", "", OverflowText}},
        {"a total of zero from overflowing parts is no overflow",
         {{big, false}, {big, false}, {-big, false}, {-big, false}},
         500,
         {"", "", "", ""}},
        {"total beyond 64 bits on the negative side",
         {{INT64_MIN, false}, {-1, false}},
         500,
         {OverflowText, OverflowText, OverflowText, ""}},
        {"tax beyond 64 bits",
         {{INT64_MAX / 400, false}},
         500,
         {"23,058,430,092,136,939", OverflowText, OverflowText, ""}},
        {"grand total beyond 64 bits while the tax fits",
         {{922337203685477, false}},
         10000,
         {"922,337,203,685,477", "922,337,203,685,477", OverflowText, ""}},
        {"the grand total fits where total × 10000 alone would not",
         {{1000000000000000, false}},
         -5000,
         {"1,000,000,000,000,000", "-500,000,000,000,000", "500,000,000,000,000", ""}},
        {"the grand total follows an overflowed tax",
         {{1000000000000000, false}},
         -10000,
         {"1,000,000,000,000,000", OverflowText, OverflowText, ""}},
    });
}

// After the second Add the running sum is one past INT64_MAX, and the third brings it back. The
// total and the subtotal must still show the final INT64_MAX − 1.
TEST(TotalsTexts, OnlyTheFinalSumMustFitNotTheRunningOne) {
    TAmountSums sums;
    sums.Add(INT64_MAX, true);
    sums.Add(1, true);
    sums.Add(-2, true);
    EXPECT_EQ(TotalsTexts(sums, {0}, TTaxRounding::Fraction4),
              (TTotalsTexts{"9,223,372,036,854,775,806", "0", OverflowText, "9,223,372,036,854,775,806"}));
}

TEST(TotalsTexts, BringTheTaxToWholeYenByTheChosenRule) {
    using enum TTaxRounding;
    // Under Down, big × 500 ten-thousandths does not fit in 64 bits, yet its whole-yen tax of
    // 1,152,921,504,606,847 does.
    const std::int64_t big = INT64_MAX / 400 + 1; // its tax in ten-thousandths cannot be held
    // Worked example: 12,345 × 800 = 9,876,000 ten-thousandths, which is 987.6 yen. Down gives
    // 987, while HalfUp and Up give 988. For negatives, Down goes toward zero and the other two go
    // away from it. At rate 4, 1,250 yen gives 5,000 ten-thousandths, exactly a half. At 200%, a
    // tax of −2^62 × 2 is INT64_MIN and fits, but its grand total does not.
    ExpectTotals({
        {"8% of 12,345 down", {{12345, false}}, 800, {"12,345", "987", "13,332", ""}, Down},
        {"8% of 12,345 half up", {{12345, false}}, 800, {"12,345", "988", "13,333", ""}, HalfUp},
        {"8% of 12,345 up", {{12345, false}}, 800, {"12,345", "988", "13,333", ""}, Up},
        {"8% of -12,345 down, toward zero", {{-12345, false}}, 800, {"-12,345", "-987", "-13,332", ""}, Down},
        {"8% of -12,345 half up, away from zero", {{-12345, false}}, 800, {"-12,345", "-988", "-13,333", ""}, HalfUp},
        {"8% of -12,345 up, away from zero", {{-12345, false}}, 800, {"-12,345", "-988", "-13,333", ""}, Up},
        {"an exact half goes up", {{1250, false}}, 4, {"1,250", "1", "1,251", ""}, HalfUp},
        {"just below a half goes down", {{1249, false}}, 4, {"1,249", "0", "1,249", ""}, HalfUp},
        {"a negative exact half goes away from zero", {{-1250, false}}, 4, {"-1,250", "-1", "-1,251", ""}, HalfUp},
        {"a zero tax shows 0", {{1, false}}, 800, {"1", "0", "1", ""}, Down},
        {"one ten-thousandth goes up to a yen", {{1, false}}, 1, {"1", "1", "2", ""}, Up},
        {"a whole tax stays", {{3600, true}}, 500, {"3,600", "180", "3,780", "3,600"}, Up},
        {"an empty sheet stays empty", {}, 800, {"", "", "", ""}, Down},
        {"a zero total blanks three fields", {{100, true}, {-100, false}}, 800, {"", "", "", "100"}, HalfUp},
        {"whole yen fit where ten-thousandths do not",
         {{big, false}},
         500,
         {"23,058,430,092,136,940", "1,152,921,504,606,847", "24,211,351,596,743,787", ""},
         Down},
        {"a tax of 2^63 yen is one past the range",
         {{std::int64_t{1} << 62, false}},
         20000,
         {"4,611,686,018,427,387,904", OverflowText, OverflowText, ""},
         Up},
        {"a tax of -2^63 yen is the end of the range",
         {{-(std::int64_t{1} << 62), false}},
         20000,
         {"-4,611,686,018,427,387,904", "-9,223,372,036,854,775,808", OverflowText, ""},
         Up},
        {"a tax beyond 64 bits in whole yen",
         {{INT64_MAX, false}},
         20000,
         {"9,223,372,036,854,775,807", OverflowText, OverflowText, ""},
         Down},
    });
}

// Rates and totals around every boundary, each rounding, against the reference's exact fractions.
TEST(TotalsTexts, AgreeWithExactFractionsForEveryRounding) {
    using enum TTaxRounding;
    // Builds the expected texts from the reference for a 128-bit total, split into two rows the
    // same way as in the sums below.
    const auto expected = [](__int128 total, Fixed4 rate, TTaxRounding rounding) {
        // Two rows, so that a total one past the 64-bit range can be made of amounts that fit.
        const __int128 first = total / 2;
        const Reference::Fields fields = Reference::ExpectedFields(
            {Reference::CellText(first), Reference::CellText(total - first)}, {"1", "2"}, rate, rounding);
        return TTotalsTexts{fields.Gokei, fields.ZeiKei, fields.SouKei, fields.Syokei};
    };
    // Covers 8%, 10%, 8.25%, 0.01% and 800%, so the overflow boundary falls at a different total
    // for each.
    for (const Fixed4 rate : {800, 1000, 825, 1, 80000}) {
        for (const TTaxRounding rounding : {Fraction4, Down, HalfUp, Up}) {
            // The largest total whose grand total can be held, found on the reference.
            __int128 fits = 1;
            __int128 past = static_cast<__int128>(INT64_MAX) + 1;
            while (past - fits > 1) {
                const __int128 middle = fits + (past - fits) / 2;
                (expected(middle, rate, rounding).SouKei == OverflowText ? past : fits) = middle;
            }
            // These two checks confirm that the search ended exactly on the boundary before the
            // totals around it are tried.
            ASSERT_NE(expected(fits, rate, rounding).SouKei, OverflowText);
            ASSERT_EQ(expected(fits + 1, rate, rounding).SouKei, OverflowText);
            // The totals cover zero, small values, the boundary and one past it on both signs, and
            // INT64_MAX and 2^63. The last can only be reached as two halves of 2^62.
            for (const __int128 total :
                 {__int128{0}, __int128{1}, __int128{12345}, __int128{-12345}, fits, fits + 1, -fits, -fits - 1,
                  static_cast<__int128>(INT64_MAX), static_cast<__int128>(INT64_MAX) + 1}) {
                TAmountSums sums;
                // total / 2 truncates toward zero, and the second row takes the remainder. Both
                // halves of any total used here stay in the int64 range, and they match the
                // lambda's split row for row.
                sums.Add(static_cast<std::int64_t>(total / 2), false);
                sums.Add(static_cast<std::int64_t>(total - total / 2), false);
                EXPECT_EQ(TotalsTexts(sums, {rate}, rounding), expected(total, rate, rounding))
                    << "total " << Reference::CellText(total) << " at the rate " << rate << ", rounding "
                    << static_cast<int>(rounding);
            }
        }
    }
}

// Reduced puts the amount into the base taxed at the second rate of TTaxRates instead of the
// first.
struct RatedRow {
    std::int64_t Amount;
    bool Reduced;
};

struct TwoRatesCase {
    const char* Name;
    std::initializer_list<RatedRow> Rows;
    TTaxRates Rates;
    TTaxRounding Rounding;
    TTotalsTexts Expected;
};

// Worked by hand from exact fractions; the rows of one base are summed before its tax is rounded.
TEST(TotalsTexts, TwoRatesRoundEachBasesTaxOnceAndAddThem) {
    using enum TTaxRounding;
    const std::int64_t max = INT64_MAX;
    // Each case lists the expected rate lines in order: the standard rate first, then the reduced
    // rate, each as percent, base and tax.
    const TwoRatesCase cases[] = {
        {"10% and 8%",
         {{12000, false}, {1000, true}, {2000, true}},
         {1000, 800},
         Down,
         {"15,000", "1,440", "16,440", "", {{"10%", "12,000", "1,200"}, {"8%", "3,000", "240"}}}},
        // 100.5 and 80.4: rounding the sum 180.9 instead would give 181 up.
        {"each tax rounded down",
         {{1005, false}, {1005, true}},
         {1000, 800},
         Down,
         {"2,010", "180", "2,190", "", {{"10%", "1,005", "100"}, {"8%", "1,005", "80"}}}},
        {"each tax rounded half up",
         {{1005, false}, {1005, true}},
         {1000, 800},
         HalfUp,
         {"2,010", "181", "2,191", "", {{"10%", "1,005", "101"}, {"8%", "1,005", "80"}}}},
        {"each tax rounded up",
         {{1005, false}, {1005, true}},
         {1000, 800},
         Up,
         {"2,010", "182", "2,192", "", {{"10%", "1,005", "101"}, {"8%", "1,005", "81"}}}},
        {"each tax to four decimals",
         {{1005, false}, {1005, true}},
         {1000, 800},
         Fraction4,
         {"2,010", "180.9", "2,190.9", "", {{"10%", "1,005", "100.5"}, {"8%", "1,005", "80.4"}}}},
        {"negative bases, halves away from zero",
         {{-1005, false}, {-1005, true}},
         {1000, 800},
         HalfUp,
         {"-2,010", "-181", "-2,191", "", {{"10%", "-1,005", "-101"}, {"8%", "-1,005", "-80"}}}},
        {"bases of 100 and -100: the total blank, the tax not",
         {{100, false}, {-100, true}},
         {1000, 800},
         Down,
         {"", "2", "2", "", {{"10%", "100", "10"}, {"8%", "-100", "-8"}}}},
        {"a tax of 0 is blank in its field, 0 in its line",
         {{5, false}, {10, true}},
         {1000, 800},
         Down,
         {"15", "", "15", "", {{"10%", "5", "0"}, {"8%", "10", "0"}}}},
        {"only reduced rows: the standard base is 0",
         {{3000, true}},
         {1000, 800},
         Up,
         {"3,000", "240", "3,240", "", {{"10%", "0", "0"}, {"8%", "3,000", "240"}}}},
        {"a reduced row without an amount",
         {{1234, false}, {0, true}},
         {1000, 800},
         Fraction4,
         {"1,234", "123.4", "1,357.4", "", {{"10%", "1,234", "123.4"}, {"8%", "0", "0"}}}},
        {"odd rates 12.5% and 0",
         {{999, false}, {999, true}},
         {1250, 0},
         Up,
         {"1,998", "125", "2,123", "", {{"12.5%", "999", "125"}, {"0%", "999", "0"}}}},
        {"a base beyond 64 bits though the total fits",
         {{max, false}, {1, false}, {-1, true}},
         {1000, 800},
         Down,
         {"9,223,372,036,854,775,807",
          OverflowText,
          OverflowText,
          "",
          {{"10%", OverflowText, OverflowText}, {"8%", "-1", "0"}}}},
        {"a tax in ten-thousandths beyond 64 bits",
         {{max, true}},
         {1000, 800},
         Fraction4,
         {"9,223,372,036,854,775,807",
          OverflowText,
          OverflowText,
          "",
          {{"10%", "0", "0"}, {"8%", "9,223,372,036,854,775,807", OverflowText}}}},
        {"the same in whole yen fits; the grand total does not",
         {{max, true}},
         {1000, 800},
         Down,
         {"9,223,372,036,854,775,807",
          "737,869,762,948,382,064",
          OverflowText,
          "",
          {{"10%", "0", "0"}, {"8%", "9,223,372,036,854,775,807", "737,869,762,948,382,064"}}}},
        {"two taxes that fit, their sum not",
         {{600000000000000, false}, {600000000000000, true}},
         {10000, 10000},
         Fraction4,
         {"1,200,000,000,000,000",
          OverflowText,
          OverflowText,
          "",
          {{"100%", "600,000,000,000,000", "600,000,000,000,000"},
           {"100%", "600,000,000,000,000", "600,000,000,000,000"}}}},
    };
    for (const TwoRatesCase& c : cases) {
        TAmountSums sums;
        for (const RatedRow& row : c.Rows) {
            // Rows are never marked here, so every expected subtotal is blank. The third argument
            // chooses the base.
            sums.Add(row.Amount, false, row.Reduced);
        }
        EXPECT_EQ(TotalsTexts(sums, c.Rates, c.Rounding), c.Expected) << c.Name;
    }
}

// Without a reduced row the reduced rate changes nothing, and nothing is broken down.
TEST(TotalsTexts, NoReducedRowLeavesTheFiguresAsTheyWere) {
    TAmountSums sums;
    // The only row is marked and not reduced. Every reduced rate from 0 to 500% must give the same
    // figures, with no rate lines in the expected texts.
    sums.Add(12345, true);
    for (const Fixed4 reduced : {0, 800, 50000}) {
        EXPECT_EQ(TotalsTexts(sums, {800, reduced}, TTaxRounding::Fraction4),
                  (TTotalsTexts{"12,345", "987.6", "13,332.6", "12,345"}));
    }
}

} // namespace
