#pragma once

#include "platform/AnsiString.h"
#include "sheet/Fixed4.h"

#include <cstdint>
#include <optional>

// How the tax is brought to whole yen, once, on the total. Fraction4 keeps it exact in ten-thousandths.
// Each rule treats a negative tax as the mirror of the positive one.
enum class TTaxRounding {
    Fraction4, // not rounded: up to four decimals
    Down,      // 切り捨て: toward zero
    HalfUp,    // 四捨五入: to the nearest yen, halves away from zero
    Up,        // 切り上げ: away from zero
};

// A tax in ten-thousandths of a yen brought to whole yen by the rule; nothing when Fraction4 or when the
// yen do not fit 64 bits.
std::optional<std::int64_t> RoundedYen(__int128 TenThousandths, TTaxRounding Rounding);

// The rule's name as invoices write it: 切り捨て, 四捨五入, 切り上げ; empty for Fraction4.
AnsiString RoundingName(TTaxRounding Rounding);

// The rate as a percent: 10%, 8.25%. It has at most two decimals, since the rate is held in ten-thousandths.
AnsiString PercentText(Fixed4 Rate);

// The rate in force as the status bar shows it: 「税率 8%（切り捨て）」, or 「税率 8%」 for Fraction4; with
// the reduced rate while a row is at it: 「税率 10%・軽減 8%（切り捨て）」.
AnsiString TaxRateStatusText(Fixed4 Rate, TTaxRounding Rounding, std::optional<Fixed4> Reduced = std::nullopt);
