#include "sheet/Quotation.h"

#include "platform/QtText.h"

#include <QStringList>

#include <array>

namespace {

const char* const RowCaptions[] = {"番号", "単価", "数量", "金額", "小計対象"};
const char* const TotalCaptions[] = {"合計", "税額", "総計", "小計"};

QStringList Captions(const auto& captions) {
    QStringList texts;
    for (const char* caption : captions) {
        texts << ToQString(caption);
    }
    return texts;
}

// Each line of the quotation as its fields, an empty line between the rows and the totals.
std::vector<QStringList> Lines(const std::vector<TQuotationRow>& rows, const TTotalsTexts& shown) {
    std::vector<QStringList> lines{Captions(RowCaptions)};
    for (const TQuotationRow& row : rows) {
        lines.push_back({QString::number(row.Number), ToQString(row.Price), ToQString(row.Quantity),
                         ToQString(row.Amount), row.Marked ? QStringLiteral("*") : QString()});
    }
    lines.emplace_back();
    lines.push_back(Captions(TotalCaptions));
    QStringList figures;
    for (const AnsiString& figure : {shown.Gokei, shown.ZeiKei, shown.SouKei, shown.Syokei}) {
        figures << ToQString(figure).remove(QLatin1Char(','));
    }
    lines.push_back(figures);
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
            html += QStringLiteral("<td>") + field.toHtmlEscaped() + QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</table>\n");
}
