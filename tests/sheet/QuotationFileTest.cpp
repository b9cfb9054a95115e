/*
 * Checks the file form of a quotation. QuotationFileBytes wraps the tab-separated text that
 * QuotationText builds, and ReadQuotationFile turns bytes back into a TPastedBlock or gives an
 * empty optional. IsQuotationFileAsWritten accepts only the program's own output. Each test builds
 * its bytes in memory, so no file is touched.
 */
#include "sheet/QuotationFile.h"

#include "platform/QtText.h"
#include "sheet/Quotation.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(QuotationFile, IsTheCopiedTextInUtf8AfterAByteOrderMark) {
    const std::vector<TQuotationRow> rows{{2, "1200", "3", "3600", true}};
    const QString text = QuotationText(rows, {"3,600", "180", "3,780", "3,600"});
    const std::string bytes = QuotationFileBytes(text);
    const QByteArray utf8 = text.toUtf8();
    // The file is exactly the byte-order mark followed by the UTF-8 of the copied text, with
    // nothing added or changed.
    EXPECT_EQ(bytes, "\xEF\xBB\xBF"s + std::string(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    // A marked row ends with "*" and each line ends with CRLF.
    EXPECT_NE(bytes.find("\t1200\t3\t3600\t*\r\n"), std::string::npos);
}

// What it wrote it reads back to the same rows; a block named by its captions is a file too; anything
// else is none.
TEST(QuotationFile, ReadsAQuotationOrANamedBlockAndNothingElse) {
    const std::vector<TQuotationRow> rows{{1, "1200", "3", "3600", false}, {5, "", "", "", true}};
    const std::string written = QuotationFileBytes(QuotationText(rows, {"3,600", "180", "3,780", ""}));
    // Row 5 has no price, quantity or amount, yet it must come back with its row number and its
    // mark.
    const std::optional<TPastedBlock> back = ReadQuotationFile(written, 101);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->Rows.size(), 2u);
    EXPECT_EQ(back->Rows[0].Row, 1);
    EXPECT_EQ(back->Rows[0].Price, AnsiString("1200"));
    EXPECT_EQ(back->Rows[0].Quantity, AnsiString("3"));
    EXPECT_EQ(back->Rows[0].Marked, false);
    EXPECT_EQ(back->Rows[1].Row, 5);
    EXPECT_EQ(back->Rows[1].Marked, true);

    // There is no byte-order mark, and the captions are comma-separated and start with 品名. The
    // first data line still reads as row 1.
    const std::optional<TPastedBlock> named =
        ReadQuotationFile(FromQString(ToQString("品名,単価,数量\n")) + "A,100,2\n", 101);
    ASSERT_TRUE(named);
    ASSERT_EQ(named->Rows.size(), 1u);
    EXPECT_EQ(named->Rows[0].Row, 1);
    EXPECT_EQ(named->Rows[0].Price, AnsiString("100"));

    const struct {
        const char* Name;
        std::string Bytes;
    } refused[] = {
        {"nothing", ""},
        {"plain numbers", "1200\t3\r\n100\t2\r\n"},
        {"a settings file", "[TAX]\r\nRATE=0.08\r\n"},
        {"binary bytes", "\x7F"
                         "ELF\x02\x01\x01\0\0\0"s},
        {"Shift_JIS after UTF-8's byte-order mark", "\xEF\xBB\xBF\x94\xD4\x8D\x86\t\x92\x50\x89\xBF\r\n"},
        {"neither UTF-8 nor Shift_JIS", "\x92\x50\x89\xBF\x81\x7F\r\n1\r\n"},
        {"UTF-8 with a broken character in it", written.substr(0, 5) + "\xC3" + written.substr(5)},
    };
    // Each case must give an empty optional, and a failure names the case. The last case splices a
    // stray 0xC3 byte five bytes into a valid file, so the rest no longer decodes.
    for (const auto& c : refused) {
        EXPECT_FALSE(ReadQuotationFile(c.Bytes, 101)) << c.Name;
    }
}

// Only what the program itself writes is saved over: a save would drop another form's columns.
TEST(QuotationFile, IsAsWrittenOnlyInTheProgramsOwnForm) {
    const std::string written = QuotationFileBytes(QuotationText({{1, "5", "2", "10", false}}, {"10", "", "", ""}));
    EXPECT_TRUE(IsQuotationFileAsWritten(written));
    EXPECT_TRUE(IsQuotationFileAsWritten(QuotationFileBytes(QuotationText({{1, "5", "2", "10", false, true}}, {}))))
        << "with the column of rates";
    // The rejected inputs are: the own form without its byte-order mark, a 10-byte prefix of it,
    // captions in the wrong order with commas, a spreadsheet's named captions, and nothing at all.
    for (const std::string& other :
         {written.substr(3), written.substr(0, 10), std::string("\xEF\xBB\xBF番号,単価,数量,金額,小計対象\r\n"),
          std::string("\xEF\xBB\xBF品名\t単価\t数量\r\n"), std::string()}) {
        EXPECT_FALSE(IsQuotationFileAsWritten(other)) << other;
    }
}

// Excel writes CSV in Windows' Shift_JIS and 「Unicode テキスト」 in UTF-16 with a byte-order mark.
TEST(QuotationFile, ReadsWhatJapaneseSpreadsheetsWrite) {
    const QString table = QString::fromUtf8("品名\t単価\t数量\r\n①茶～\t1,200\t3\r\n");
    // The size is passed explicitly so that the zero bytes in UTF-16 survive the copy.
    const auto bytes = [](const QByteArray& encoded) { return std::string(encoded.constData(), encoded.size()); };
    const struct {
        const char* Name;
        std::string Bytes;
    } files[] = {
        {"CP932 CSV", "\x95\x69\x96\xBC,\x92\x50\x89\xBF,\x90\x94\x97\xCA\r\n"
                      "\x87\x40\x92\x83\x81\x60,\"1,200\",3\r\n"},
        {"UTF-16 LE", "\xFF\xFE"s + bytes(QStringEncoder(QStringEncoder::Utf16LE).encode(table))},
        {"UTF-16 BE", "\xFE\xFF"s + bytes(QStringEncoder(QStringEncoder::Utf16BE).encode(table))},
        {"UTF-8 without a byte-order mark", bytes(table.toUtf8())},
    };
    for (const auto& c : files) {
        const std::optional<TPastedBlock> block = ReadQuotationFile(c.Bytes, 101);
        ASSERT_TRUE(block) << c.Name;
        ASSERT_EQ(block->Rows.size(), 1u) << c.Name;
        EXPECT_EQ(block->Rows[0].Row, 1) << c.Name;
        // The price keeps its thousands separator as written, and the CSV quotes around it are
        // gone.
        EXPECT_EQ(block->Rows[0].Price, AnsiString("1,200")) << c.Name;
        EXPECT_EQ(block->Rows[0].Quantity, AnsiString("3")) << c.Name;
    }
}

} // namespace
