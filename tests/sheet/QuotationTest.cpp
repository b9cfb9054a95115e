/*
 * Checks the two clipboard forms of a quotation. QuotationText gives tab-separated lines with CRLF
 * ends, and QuotationHtml gives a table of the same lines. Both take the sheet's rows and the
 * totals as shown in the fields.
 */
#include "sheet/Quotation.h"

#include <gtest/gtest.h>

namespace {

// Row 3 is marked with all three figures, and row 7 has only a price, so its other fields stay
// empty.
const std::vector<TQuotationRow> Rows{
    {3, "1200", "3", "3600", true},
    {7, "99", "", "", false},
};

TEST(Quotation, IsTabSeparatedWithCrLfAndPlainFigures) {
    const TTotalsTexts shown{"3,600", "1,234.5", "4,834.5", "3,600"};
    // There is one line per row, then a blank line, then the caption and value lines of the
    // totals. The commas of "3,600" and "1,234.5" are dropped, and an unmarked row leaves its last
    // field empty.
    EXPECT_EQ(QuotationText(Rows, shown).toStdString(), "番号\t単価\t数量\t金額\t小計対象\r\n"
                                                        "3\t1200\t3\t3600\t*\r\n"
                                                        "7\t99\t\t\t\r\n"
                                                        "\r\n"
                                                        "合計\t税額\t総計\t小計\r\n"
                                                        "3600\t1234.5\t4834.5\t3600\r\n");
}

// While a row is at the reduced rate: its column, and each rate's figures after the totals.
TEST(Quotation, MarksReducedRowsAndListsEachRatesFigures) {
    const std::vector<TQuotationRow> rows{{3, "1200", "3", "3600", true, true}, {7, "99", "", "", false}};
    // The rate rows come from the fifth member of the totals, one triple per rate, listed in the
    // order given. "1,003,600" is written as 1003600.
    const TTotalsTexts shown{"3,600", "288", "3,888", "3,600", {{"10%", "0", "0"}, {"8%", "1,003,600", "80,288.5"}}};
    EXPECT_EQ(QuotationText(rows, shown).toStdString(), "番号\t単価\t数量\t金額\t小計対象\t軽減税率\r\n"
                                                        "3\t1200\t3\t3600\t*\t※\r\n"
                                                        "7\t99\t\t\t\t\r\n"
                                                        "\r\n"
                                                        "合計\t税額\t総計\t小計\r\n"
                                                        "3600\t288\t3888\t3600\r\n"
                                                        "\r\n"
                                                        "税率\t対象額\t消費税\r\n"
                                                        "10%\t0\t0\r\n"
                                                        "8%\t1003600\t80288.5\r\n");
    const QString html = QuotationHtml(rows, shown);
    EXPECT_TRUE(html.contains(QString::fromUtf8("<td>*</td><td>※</td></tr>")));
    EXPECT_TRUE(html.contains(QString::fromUtf8("<tr><td>8%</td><td>1003600</td><td>80288.5</td></tr>")));
}

TEST(Quotation, AnEmptySheetListsOnlyItsCaptionsAndEmptyTotals) {
    // With no rows there are no row lines. The totals line is still there, as four empty fields
    // joined by three tabs.
    EXPECT_EQ(QuotationText({}, TTotalsTexts{}).toStdString(), "番号\t単価\t数量\t金額\t小計対象\r\n"
                                                               "\r\n"
                                                               "合計\t税額\t総計\t小計\r\n"
                                                               "\t\t\t\r\n");
}

TEST(Quotation, AFigureThatCannotBeHeldStaysAsShown) {
    const TTotalsTexts shown{"桁あふれ", "桁あふれ", "桁あふれ", ""};
    // A shown text that is no figure, here 桁あふれ, passes through unchanged instead of being
    // emptied.
    EXPECT_TRUE(QuotationText(Rows, shown).endsWith(QString::fromUtf8("桁あふれ\t桁あふれ\t桁あふれ\t\r\n")));
}

TEST(Quotation, AsHtmlIsATableOfTheSameLines) {
    const TTotalsTexts shown{"3,600", "180", "3,780", "<b>"};
    const QString html = QuotationHtml(Rows, shown);
    EXPECT_TRUE(html.startsWith(QStringLiteral("<meta charset=\"utf-8\">\n<table>\n"))) << "the charset first";
    // Six rows: the captions, two item rows, the blank line, and the totals' captions and values.
    EXPECT_EQ(html.count(QStringLiteral("<tr>")), 6);
    EXPECT_TRUE(html.contains(QStringLiteral("<tr><td>3</td><td>1200</td><td>3</td><td>3600</td><td>*</td></tr>")));
    // The shown subtotal is escaped, so field text can never become markup.
    EXPECT_TRUE(html.contains(QStringLiteral("<td>3600</td><td>180</td><td>3780</td><td>&lt;b&gt;</td>")));
}

} // namespace
