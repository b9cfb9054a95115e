/*
 * Builds the quotation once as lines of fields, then writes those lines either as tab-separated
 * text ending each line in CR LF or as an HTML table, so both forms always hold the same fields.
 * The row captions are the five that ReadPastedBlock takes for a quotation's caption line, so a
 * copied quotation pastes back row by row by number.
 */
#include "sheet/Quotation.h"

#include "platform/QtText.h"
#include "sheet/CellNumbers.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace {

const char* const RowCaptions[] = {"番号", "単価", "数量", "金額", "小計対象"};
const char* const ReducedCaption = "軽減税率";
const char* const TotalCaptions[] = {"合計", "税額", "総計", "小計"};
const char* const RateCaptions[] = {"税率", "対象額", "消費税"};

QStringList Captions(const auto& captions) {
    QStringList texts;
    for (const char* caption : captions) {
        texts << ToQString(caption);
    }
    return texts;
}

// Drops thousands separators, so a shown "12,345" is written as "12345".
QString Figure(const AnsiString& shown) {
    return ToQString(shown).remove(QLatin1Char(','));
}

// Each line of the quotation as its fields, an empty line between the rows and the totals.
std::vector<QStringList> Lines(const std::vector<TQuotationRow>& rows, const TTotalsTexts& shown) {
    // The 軽減税率 column is there when the totals have lines by rate or any row is reduced; every row
    // line then gets that field, empty at the standard rate, so the columns stay aligned.
    const bool twoRates = !shown.Rates.empty() || std::ranges::any_of(rows, &TQuotationRow::Reduced);
    std::vector<QStringList> lines{Captions(RowCaptions)};
    if (twoRates) {
        lines.back() << ToQString(ReducedCaption);
    }
    for (const TQuotationRow& row : rows) {
        lines.push_back({QString::number(row.Number), ToQString(row.Price), ToQString(row.Quantity),
                         ToQString(row.Amount), row.Marked ? QStringLiteral("*") : QString()});
        if (twoRates) {
            lines.back() << (row.Reduced ? ToQString(ReducedRowSign) : QString());
        }
    }
    // The blank line ends the rows, and the 合計 caption makes the paste reader skip the figures
    // line that follows.
    lines.emplace_back();
    lines.push_back(Captions(TotalCaptions));
    lines.push_back({Figure(shown.Gokei), Figure(shown.ZeiKei), Figure(shown.SouKei), Figure(shown.Syokei)});
    // These lines start with 税率, which the paste reader skips up to the next blank line.
    if (!shown.Rates.empty()) {
        lines.emplace_back();
        lines.push_back(Captions(RateCaptions));
        for (const TRatePart& part : shown.Rates) {
            lines.push_back({ToQString(part.Rate), Figure(part.Base), Figure(part.Tax)});
        }
    }
    return lines;
}

} // namespace

QString QuotationText(const std::vector<TQuotationRow>& rows, const TTotalsTexts& shown) {
    QString text;
    for (const QStringList& line : Lines(rows, shown)) {
        text += line.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    }
    return text;
}

QString QuotationHtml(const std::vector<TQuotationRow>& rows, const TTotalsTexts& shown) {
    // Without it a reader of the bytes, such as a browser handed the clipboard, may take them for Latin-1.
    QString html = QStringLiteral("<meta charset=\"utf-8\">\n<table>\n");
    for (const QStringList& line : Lines(rows, shown)) {
        html += QStringLiteral("<tr>");
        for (const QString& field : line) {
            // Escaped, so a field holding "<" or "&" keeps the table's markup intact.
            html += QStringLiteral("<td>") + field.toHtmlEscaped() + QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</table>\n");
}
