#include "sheet/PastedBlock.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::vector<AnsiString>>;

TEST(PastedBlock, SplitsLinesAndFieldsAsSpreadsheetsAndTextsWriteThem) {
    const struct {
        const char* What;
        const char* Text;
        std::size_t MaxLines, MaxFields;
        Lines Expected;
        std::size_t LeftOut;
    } cases[] = {
        {"tabs, CR LF", "1200\t3\r\n45\t6\r\n", 10, 2, {{"1200", "3"}, {"45", "6"}}, 0},
        {"LF and CR ends", "1\t2\n3\t4\r5\t6", 10, 2, {{"1", "2"}, {"3", "4"}, {"5", "6"}}, 0},
        {"commas", "1200,3\n45,6", 10, 2, {{"1200", "3"}, {"45", "6"}}, 0},
        {"tabs win over commas", "1,200\t3", 10, 2, {{"1,200", "3"}}, 0},
        {"quoted commas", "\"1,200\",3\n\"a\"\"b\",", 10, 2, {{"1,200", "3"}, {"a\"b", ""}}, 0},
        {"fields beyond are left out", "1\t2\t3\t4", 10, 2, {{"1", "2"}}, 0},
        {"one field wanted", "1\t2\n3", 10, 1, {{"1"}, {"3"}}, 0},
        {"a single column", "7\n8\n", 10, 2, {{"7"}, {"8"}}, 0},
        {"empty cells and lines", "\t5\n\n9\t", 10, 2, {{"", "5"}, {""}, {"9", ""}}, 0},
        {"lines beyond are counted", "1\n2\n3\n4\n5\r\n", 2, 2, {{"1"}, {"2"}}, 3},
        {"nothing", "", 10, 2, {}, 0},
        {"a lone line end", "\r\n", 10, 2, {{""}}, 0},
        {"no line taken", "1\n2", 0, 2, {}, 2},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.Text);
        const TPastedBlock block = ReadPastedBlock(text, c.MaxLines, c.MaxFields);
        EXPECT_EQ(block.Lines, c.Expected) << c.What;
        EXPECT_EQ(block.LeftOut, c.LeftOut) << c.What;
    }
}

// Ten mebibytes on one line, or in a million lines: the lines taken are read, the rest only counted.
TEST(PastedBlock, AHugeTextIsReadOnlyAsFarAsItIsTaken) {
    const QString manyLines = QStringLiteral("1234\t5\r\n").repeated(1 << 20);
    const TPastedBlock lines = ReadPastedBlock(manyLines, 100, 2);
    EXPECT_EQ(lines.Lines.size(), 100u);
    EXPECT_EQ(lines.LeftOut, (1u << 20) - 100);

    const QString oneLine(10 << 20, QLatin1Char('9'));
    const TPastedBlock line = ReadPastedBlock(oneLine, 100, 2);
    ASSERT_EQ(line.Lines.size(), 1u);
    EXPECT_EQ(line.Lines[0][0].size(), std::size_t{10} << 20);
    EXPECT_EQ(line.LeftOut, 0u);
}

} // namespace
