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
    bool Marked; // in the subtotal
};

// The quotation as tab-separated text with CR LF line ends: a caption line, a line per row, an empty
// line, then the four totals' captions and their figures without thousands separators.
QString QuotationText(const std::vector<TQuotationRow>& rows, const TTotalsTexts& shown);

// The same as an HTML table that declares its charset, for mail and word processors.
QString QuotationHtml(const std::vector<TQuotationRow>& rows, const TTotalsTexts& shown);
