/*
 * Checks TaxRateStatusText, which shows a rate held in ten-thousandths as a percent with trailing
 * zeros dropped and at most two decimals. The rounding rule follows in brackets, except for
 * Fraction4, which adds nothing. For example, 825 gives 8.25% and 1050 gives 10.5%.
 */
#include "sheet/TaxRounding.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(TaxRateStatusText, ShowsThePercentWithAtMostTwoDecimalsAndTheRule) {
    const struct {
        Fixed4 Rate;
        TTaxRounding Rounding;
        const char* Expected;
    } cases[] = {
        {800, TTaxRounding::Fraction4, "税率 8%"},
        {800, TTaxRounding::Down, "税率 8%（切り捨て）"},
        {1000, TTaxRounding::HalfUp, "税率 10%（四捨五入）"},
        {825, TTaxRounding::Up, "税率 8.25%（切り上げ）"},
        {1050, TTaxRounding::Fraction4, "税率 10.5%"},
        {1, TTaxRounding::Fraction4, "税率 0.01%"},
        {10, TTaxRounding::Fraction4, "税率 0.1%"},
        {0, TTaxRounding::Down, "税率 0%（切り捨て）"},
        {80000, TTaxRounding::Fraction4, "税率 800%"},
        {-500, TTaxRounding::Fraction4, "税率 -5%"},
        {-1, TTaxRounding::Fraction4, "税率 -0.01%"},
        {INT64_MIN, TTaxRounding::Fraction4, "税率 -92233720368547758.08%"},
    };
    // The rate is streamed after a failure so that the failing row of the table can be found.
    for (const auto& c : cases) {
        EXPECT_EQ(TaxRateStatusText(c.Rate, c.Rounding), c.Expected) << c.Rate;
    }
}

TEST(TaxRateStatusText, NamesTheReducedRateBeforeTheRule) {
    // A third argument adds the reduced rate after the standard one, before the rule. Even a
    // reduced rate of 0 is still named.
    EXPECT_EQ(TaxRateStatusText(1000, TTaxRounding::Down, 800), "税率 10%・軽減 8%（切り捨て）");
    EXPECT_EQ(TaxRateStatusText(1000, TTaxRounding::Fraction4, 825), "税率 10%・軽減 8.25%");
    EXPECT_EQ(TaxRateStatusText(1000, TTaxRounding::HalfUp, 0), "税率 10%・軽減 0%（四捨五入）");
}

} // namespace
