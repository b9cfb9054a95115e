#include "sheet/Quotation.h"

#include <gtest/gtest.h>

namespace {

const std::vector<TQuotationRow> Rows{
    {3, "1200", "3", "3600", true},
    {7, "99", "", "", false},
};

TEST(Quotation, IsTabSeparatedWithCrLfAndPlainFigures) {
    const TTotalsTexts shown{"3,600", "1,234.5", "4,834.5", "3,600"};
    EXPECT_EQ(QuotationText(Rows, shown).toStdString(), "番号\t単価\t数量\t金額\t小計対象\r\n"
                                                        "3\t1200\t3\t3600\t*\r\n"
                                                        "7\t99\t\t\t\r\n"
                                                        "\r\n"
                                                        "合計\t税額\t総計\t小計\r\n"
                                                        "3600\t1234.5\t4834.5\t3600\r\n");
}

TEST(Quotation, AnEmptySheetListsOnlyItsCaptionsAndEmptyTotals) {
    EXPECT_EQ(QuotationText({}, TTotalsTexts{}).toStdString(), "番号\t単価\t数量\t金額\t小計対象\r\n"
                                                               "\r\n"
                                                               "合計\t税額\t総計\t小計\r\n"
                                                               "\t\t\t\r\n");
}

TEST(Quotation, AFigureThatCannotBeHeldStaysAsShown) {
    const TTotalsTexts shown{"桁あふれ", "桁あふれ", "桁あふれ", ""};
    EXPECT_TRUE(QuotationText(Rows, shown).endsWith(QString::fromUtf8("桁あふれ\t桁あふれ\t桁あふれ\t\r\n")));
}

TEST(Quotation, AsHtmlIsATableOfTheSameLines) {
    const TTotalsTexts shown{"3,600", "180", "3,780", "<b>"};
    const QString html = QuotationHtml(Rows, shown);
    EXPECT_TRUE(html.startsWith(QStringLiteral("<meta charset=\"utf-8\">\n<table>\n"))) << "the charset first";
    EXPECT_EQ(html.count(QStringLiteral("<tr>")), 6);
    EXPECT_TRUE(html.contains(QStringLiteral("<tr><td>3</td><td>1200</td><td>3</td><td>3600</td><td>*</td></tr>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>3600</td><td>180</td><td>3780</td><td>&lt;b&gt;</td>")));
}

} // namespace
