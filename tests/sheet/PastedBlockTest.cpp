/*
 * Tests ReadPastedBlock, which turns pasted text into values for a range of sheet rows. It splits
 * lines and fields, chooses tab or comma separation, maps fields to price, quantity, mark and
 * rate, and counts what it cannot place. Plain blocks fill rows downward from the given row and
 * columns from the given column, while a text headed like the program's quotation is placed by the
 * row number in each line's first field. Shown flattens a block into one string so a whole case
 * compares in one assertion, and a second test checks that a huge input stops being parsed once
 * the rows run out.
 */
#include "sheet/PastedBlock.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace {

// The rows as "row:price/quantity/mark", "-" for what the block leaves alone, and "/reduced" or "/standard"
// where the block gives the rate.
std::string Shown(const TPastedBlock& block) {
    std::string shown;
    for (const TPastedRow& row : block.Rows) {
        if (!shown.empty()) {
            shown += ' ';
        }
        // Absent optional fields print "-" while present but empty ones print nothing, so "1:/-/-"
        // is an empty price with no quantity.
        shown += std::to_string(row.Row) + ":" + row.Price.value_or("-") + "/" + row.Quantity.value_or("-") + "/" +
                 (row.Marked ? (*row.Marked ? "marked" : "unmarked") : "-") +
                 (row.Reduced ? (*row.Reduced ? "/reduced" : "/standard") : "");
    }
    return shown;
}

// Tab-separated with CR LF line ends; the first field of each line names the target row, and the
// section after the blank line is not read as rows, so the expected LeftOut is zero. A "*" in the
// last column reads as marked.
const char* const Quotation = "番号\t単価\t数量\t金額\t小計対象\r\n"
                              "3\t1200\t3\t3600\t\r\n"
                              "5\t-7\t11\t-77\t*\r\n"
                              "8\t\t\t\t*\r\n"
                              "\r\n"
                              "合計\t税額\t総計\t小計\r\n"
                              "3523\t176.15\t3699.15\t-77\r\n";

// Lines by rate that read as rows would be counted as lines left out.
const char* const QuotationWithRates = "番号\t単価\t数量\t金額\t小計対象\t軽減税率\r\n"
                                       "3\t1200\t3\t3600\t\t※\r\n"
                                       "5\t-7\t11\t-77\t*\t\r\n"
                                       "8\t\t\t\t\t\r\n"
                                       "\r\n"
                                       "合計\t税額\t総計\t小計\r\n"
                                       "3523\t280\t3803\t-77\r\n"
                                       "\r\n"
                                       "税率\t対象額\t消費税\r\n"
                                       "10%\t-77\t-8\r\n"
                                       "8%\t3600\t288\r\n";

// The limit passed is always 101, so row 100 is the last that can be filled.
TEST(PastedBlock, ReadsBlocksAsSpreadsheetsAndTheProgramWriteThem) {
    // Tabs take precedence over commas, and a comma-separated line holding one correctly grouped
    // number stays one field while "12,34" splits. Quoted fields keep their commas and read a
    // doubled quote as one. A quotation's rows come from its first field whatever Col and Row say,
    // and lines naming 0, 101 or no number count as left out.
    const struct {
        const char* What;
        const char* Text;
        int Col, Row;
        const char* Rows;
        // LeftOut counts lines not turned into rows; Unplaced counts non-blank fields that have no
        // column to go to.
        std::size_t LeftOut, Unplaced;
    } cases[] = {
        {"tabs, CR LF", "1200\t3\r\n45\t6\r\n", 1, 5, "5:1200/3/- 6:45/6/-", 0, 0},
        {"LF and CR ends", "1\t2\n3\t4\r5\t6", 1, 1, "1:1/2/- 2:3/4/- 3:5/6/-", 0, 0},
        {"commas", "1200,3\n45,6", 1, 1, "1:1200/3/- 2:45/6/-", 0, 0},
        {"a grouped number alone is one field", "1,200\n-1,234\n¥12,345,678", 1, 1,
         "1:1,200/-/- 2:-1,234/-/- 3:¥12,345,678/-/-", 0, 0},
        {"full-width and with blanks", "　１，２００ \n", 1, 1, "1:　１，２００ /-/-", 0, 0},
        {"badly grouped is comma-separated", "12,34\n1,2,3", 1, 1, "1:12/34/- 2:1/2/-", 0, 1},
        {"tabs win over commas", "1,200\t3", 1, 1, "1:1,200/3/-", 0, 0},
        {"quoted commas", "\"1,200\",3\n\"a\"\"b\",", 1, 1, "1:1,200/3/- 2:a\"b//-", 0, 0},
        {"fields beyond the quantity", "1\t2\t3\t4", 1, 1, "1:1/2/-", 0, 2},
        {"blank fields beyond the quantity", "1\t2\t \t\n3,4,,", 1, 1, "1:1/2/- 2:3/4/-", 0, 0},
        {"named columns leave the others", "品名\t単価\n茶\t100\n", 1, 1, "1:100/-/-", 0, 0},
        {"at the quantity one field", "4\n5\t6", 2, 7, "7:-/4/- 8:-/5/-", 0, 1},
        {"a line lacking the quantity leaves it", "7\n8\n", 1, 1, "1:7/-/- 2:8/-/-", 0, 0},
        {"empty fields and lines", "\t5\n\n9\t", 1, 1, "1:/5/- 2:/-/- 3:9//-", 0, 0},
        {"lines below the last row", "1\n2\n3\n4\n5\r\n", 1, 99, "99:1/-/- 100:2/-/-", 3, 0},
        {"nothing", "", 1, 1, "", 0, 0},
        {"a lone line end", "\r\n", 1, 1, "1:/-/-", 0, 0},
        {"the quotation by row number, wherever pasted", Quotation, 2, 50,
         "3:1200/3/unmarked/standard 5:-7/11/marked/standard 8://marked/standard", 0, 0},
        {"a quotation without its blank line or totals", "番号\t単価\t数量\t金額\t小計対象\n2\t5\t6\t30\t\n", 1, 9,
         "2:5/6/unmarked/standard", 0, 0},
        {"quotation lines naming no row",
         "番号\t単価\t数量\t金額\t小計対象\n0\t1\t1\t1\t\n101\t1\t1\t1\t\nx\t1\t1\t1\t\n"
         "\t1\t1\t1\t\n１００\t1\t1\t1\t\n",
         1, 1, "100:1/1/unmarked/standard", 4, 0},
        {"a quotation behind a byte-order mark", "\xEF\xBB\xBF番号\t単価\t数量\t金額\t小計対象\n6\t1\t2\t2\t\n", 1, 1,
         "6:1/2/unmarked/standard", 0, 0},
        {"a quotation written back as CSV", "番号,単価,数量,金額,小計対象\r\n4,\"1,200\",2,2400,*\r\n", 1, 1,
         "4:1,200/2/marked/standard", 0, 0},
        {"columns named by a table's captions", "品名\t数量\t単価\r\nりんご\t3\t120\r\nみかん\t\t\r\n", 1, 10,
         "10:120/3/- 11://-", 0, 0},
        {"only the quantity named", "数量\n4\n5", 1, 2, "2:-/4/- 3:-/5/-", 0, 0},
        {"named columns below the last row", " 単価 ,数量\n1,2\n3,4", 1, 100, "100:1/2/-", 1, 0},
        {"the quotation's rates and its lines by rate", QuotationWithRates, 1, 1,
         "3:1200/3/unmarked/reduced 5:-7/11/marked/standard 8://unmarked/standard", 0, 0},
        {"a named rate column", "単価\t軽減税率\n100\t※\n200\t\n", 1, 4, "4:100/-/-/reduced 5:200/-/-/standard", 0, 0},
    };
    for (const auto& c : cases) {
        // The text is decoded from UTF-8 so the Japanese headers and full-width characters in the
        // cases reach the reader intact.
        const TPastedBlock block = ReadPastedBlock(QString::fromUtf8(c.Text), c.Col, c.Row, 101);
        EXPECT_EQ(Shown(block), c.Rows) << c.What;
        EXPECT_EQ(block.LeftOut, c.LeftOut) << c.What;
        EXPECT_EQ(block.Unplaced, c.Unplaced) << c.What;
    }
}

// Ten mebibytes on one line, or in a million lines: the lines taken are read, the rest only counted.
TEST(PastedBlock, AHugeTextIsReadOnlyAsFarAsItIsTaken) {
    // 2^20 lines of two fields each; only the first 100 become rows 1 to 100, and every other line
    // is only counted in LeftOut.
    const QString manyLines = QStringLiteral("1234\t5\r\n").repeated(1 << 20);
    const TPastedBlock lines = ReadPastedBlock(manyLines, 1, 1, 101);
    EXPECT_EQ(lines.Rows.size(), 100u);
    EXPECT_EQ(lines.LeftOut, (1u << 20) - 100);

    // A single ten-mebibyte field is still taken whole as the price of row 1, since a line that is
    // taken is read to its end.
    const QString oneLine(10 << 20, QLatin1Char('9'));
    const TPastedBlock line = ReadPastedBlock(oneLine, 1, 1, 101);
    ASSERT_EQ(line.Rows.size(), 1u);
    EXPECT_EQ(line.Rows[0].Price->size(), std::size_t{10} << 20);
    EXPECT_EQ(line.LeftOut, 0u);

    // With the quotation header first, each line is placed by its row number, and 1234 is beyond
    // the last row, so every line is left out and none becomes a row.
    const QString quotation = QString::fromUtf8("番号\t単価\t数量\t金額\t小計対象\n") + manyLines;
    const TPastedBlock named = ReadPastedBlock(quotation, 1, 1, 101);
    EXPECT_EQ(named.Rows.size(), 0u) << "1234 is no row";
    EXPECT_EQ(named.LeftOut, 1u << 20);
}

} // namespace
