#pragma once

#include "platform/AnsiString.h"
#include "sheet/Totals.h"

#include <QString>

#include <vector>

// One filled row of the quotation, its numbers as the cells hold them: plain digits.
struct TQuotationRow {
    int Number;
    AnsiString Price;
    AnsiString Quantity;
    AnsiString Amount;
    bool Marked;          // in the subtotal
    bool Reduced = false; // at the reduced rate
};

// The quotation as tab-separated text with CR LF line ends: a caption line, a line per row, an empty
// line, then the four totals' captions and their figures without thousands separators. While a row is at
// the reduced rate, a column 軽減税率 marks such rows, and after the totals come, after an empty line, each
// rate's percent, base and tax under their captions.
QString QuotationText(const std::vector<TQuotationRow>& rows, const TTotalsTexts& shown);

// The same as an HTML table that declares its charset, for mail and word processors.
QString QuotationHtml(const std::vector<TQuotationRow>& rows, const TTotalsTexts& shown);
