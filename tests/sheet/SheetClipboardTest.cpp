#include "support/SheetFixture.h"

#include "platform/InplaceEdit.h"
#include "platform/QtText.h"
#include "platform/SysUtils.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QStatusBar>
#include <QTest>

#include <vector>

namespace {

using FieldTexts = std::array<AnsiString, 4>;

QString Clipboard() {
    return QApplication::clipboard()->text();
}

class ClipboardTest : public SheetTest {
protected:
    void GoTo(int col, int row) {
        ClickCell(col, row);
        ASSERT_EQ(Grid()->Col(), col);
        ASSERT_EQ(Grid()->Row(), row);
    }
    void Paste(const QString& text) {
        QApplication::clipboard()->setText(text);
        Press(Qt::Key_V, Qt::ControlModifier);
    }
    std::string Status() const { return StatusMessage().toStdString(); }
    // Every row's amount is its price × quantity and the cells are canonical.
    void ExpectRowsAddUp() const {
        for (int r = 1; r <= 100; ++r) {
            const AnsiString price = Cell(1, r), quantity = Cell(2, r), amount = Cell(3, r);
            const long long product =
                (price.empty() ? 0 : std::stoll(price)) * (quantity.empty() ? 0 : std::stoll(quantity));
            EXPECT_EQ(amount, product ? std::to_string(product) : "") << "row " << r;
        }
    }
};

TEST_F(ClipboardTest, TheQuotationGoesOutAsTextAndAsATable) {
    Enter(1, 3, QStringLiteral("1200"));
    Enter(2, 3, QStringLiteral("3"));
    Enter(1, 5, QStringLiteral("7"));
    Enter(2, 5, QStringLiteral("11"));
    DoubleClickCell(0, 5);
    ClickCell(1, 3);
    Type(QStringLiteral("1300")); // an open edit, committed by the copy
    Press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(Grid()->EditorMode());
    EXPECT_EQ(Cell(3, 3), "3900");
    EXPECT_EQ(Clipboard().toStdString(), "番号\t単価\t数量\t金額\t小計対象\r\n"
                                         "3\t1300\t3\t3900\t\r\n"
                                         "5\t7\t11\t77\t*\r\n"
                                         "\r\n"
                                         "合計\t税額\t総計\t小計\r\n"
                                         "3977\t198.85\t4175.85\t77\r\n");
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data->hasHtml());
    EXPECT_TRUE(data->html().contains(QStringLiteral("<td>5</td><td>7</td><td>11</td><td>77</td><td>*</td>")));
}

TEST_F(ClipboardTest, CtrlCCopiesTheCellAsShownOrInTheEditorWhatIsSelected) {
    Enter(1, 2, QStringLiteral("1234567"));
    GoTo(1, 2);
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), QStringLiteral("1,234,567"));
    EXPECT_FALSE(Grid()->EditorMode());

    Press(Qt::Key_F2);
    ASSERT_TRUE(Grid()->EditorMode());
    Grid()->InplaceEditor()->setSelection(0, 3);
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), QStringLiteral("123"));
}

TEST_F(ClipboardTest, ABlockFillsPricesAndQuantitiesDownwardsEachRowCommitted) {
    Enter(1, 6, QStringLiteral("5")); // overwritten
    GoTo(1, 5);
    Paste(QStringLiteral("1200\t3\r\n45\t6\r\n0010\tx\r\n"));
    EXPECT_FALSE(Grid()->EditorMode());
    const struct {
        int Row;
        const char *Price, *Quantity, *Amount;
    } rows[] = {{5, "1200", "3", "3600"}, {6, "45", "6", "270"}, {7, "10", "", ""}};
    for (const auto& r : rows) {
        EXPECT_EQ(Cell(1, r.Row), r.Price) << r.Row;
        EXPECT_EQ(Cell(2, r.Row), r.Quantity) << r.Row;
        EXPECT_EQ(Cell(3, r.Row), r.Amount) << r.Row;
    }
    EXPECT_EQ(Fields(), (FieldTexts{"3,870", "193.5", "4,063.5", ""}));
    EXPECT_EQ(Status(), "3行を貼り付けました（読めない値 1 個）");
    EXPECT_EQ((std::pair{Grid()->Col(), Grid()->Row()}), (std::pair{1, 5})) << "the current cell stays";
    ExpectRowsAddUp();
}

TEST_F(ClipboardTest, WhatLiesBelowTheLastRowOrRightOfTheQuantityIsLeftOut) {
    GoTo(1, 99);
    Paste(QStringLiteral("1,2,999\n3,4,999\n5,6\n7,8\n9,10\n"));
    EXPECT_EQ(Cell(1, 99), "1");
    EXPECT_EQ(Cell(2, 100), "4");
    EXPECT_EQ(Cell(3, 99), "2") << "the amount is the product, not the third field";
    EXPECT_EQ(Cell(3, 100), "12");
    EXPECT_EQ(Status(), "2行を貼り付けました（入りきらない値 2 個、入りきらない 3 行）");
    ExpectRowsAddUp();

    QLabel* ready = Form->StbInfo->findChild<QLabel*>();
    ASSERT_NE(ready, nullptr);
    EXPECT_FALSE(ready->isVisible()) << "the message stands in for ﾚﾃﾞｨ";
    EXPECT_TRUE(QTest::qWaitFor([&] { return Status().empty() && ready->isVisible(); }, 8000));
}

TEST_F(ClipboardTest, ASingleColumnFillsOnlyTheCurrentColumn) {
    Enter(1, 2, QStringLiteral("100"));
    Enter(1, 3, QStringLiteral("200"));
    GoTo(2, 2);
    Paste(QStringLiteral("4\n5\t6\t7\n"));
    EXPECT_EQ(Cell(1, 2), "100");
    EXPECT_EQ(Cell(2, 2), "4");
    EXPECT_EQ(Cell(3, 2), "400");
    EXPECT_EQ(Cell(1, 3), "200") << "a quantity paste never writes the price";
    EXPECT_EQ(Cell(2, 3), "5");
    EXPECT_EQ(Fields()[0], "1,400");

    GoTo(1, 2);
    Paste(QStringLiteral("9\n"));
    EXPECT_EQ(Cell(1, 2), "9");
    EXPECT_EQ(Cell(2, 2), "4") << "one column pasted at the price leaves the quantity";
    ExpectRowsAddUp();
}

// In an open cell, as an arrow key leaves one, a paste of words goes into its text as in any text box,
// and a block of rows or columns to the sheet, the typing committed first as a step of its own.
TEST_F(ClipboardTest, AnOpenCellTakesWordsAndTheSheetTakesBlocks) {
    GoTo(1, 4);
    Type(QStringLiteral("1"));
    Paste(QStringLiteral("23"));
    ASSERT_TRUE(Grid()->EditorMode());
    EXPECT_EQ(Grid()->InplaceEditor()->text(), QStringLiteral("123"));

    for (const QString& block : {QStringLiteral("500\t4"), QStringLiteral("500\r\n600"), QStringLiteral("500\n")}) {
        SCOPED_TRACE(block.toStdString());
        GoTo(1, 4);
        Type(QStringLiteral("9"));
        Paste(block);
        EXPECT_FALSE(Grid()->EditorMode());
        EXPECT_EQ(Cell(1, 4), "500");
        Press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Cell(1, 4), "9") << "the typing was a step of its own";
        Press(Qt::Key_Z, Qt::ControlModifier);
        ExpectRowsAddUp();
    }
    GoTo(1, 6);
    Type(QStringLiteral("3"));
    Press(Qt::Key_Down);
    ASSERT_TRUE(Grid()->EditorMode()) << "the arrow leaves the next cell open";
    Paste(QStringLiteral("700\t2"));
    EXPECT_EQ(Cell(1, 7), "700");
    EXPECT_EQ(Cell(3, 7), "1400");

    Paste(QString());
    EXPECT_EQ(Status(), "貼り付ける数値がありません");
}

// State: cells of every kind of value. Action: Ctrl+C on each, Ctrl+V on another cell of its column.
// Expected: the same value there, whatever thousands separators the copy was shown with.
TEST_F(ClipboardTest, ACellCopiedPastesBackAsTheSameValue) {
    const char* values[] = {"5", "1200", "-1234", "1234567", "2147483647", "-2147483648", ""};
    for (int col : {1, 2}) {
        int row = 1;
        for (const char* value : values) {
            Enter(col, row, QString::fromLatin1(value));
            Enter(col, row + 50, QStringLiteral("99")); // overwritten
            GoTo(col, row);
            Press(Qt::Key_C, Qt::ControlModifier);
            GoTo(col, row + 50);
            Press(Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(Cell(col, row + 50), value) << "copied as " << Clipboard().toStdString();
            EXPECT_EQ(Status(), "1行を貼り付けました");
            ++row;
        }
    }
    ExpectRowsAddUp();
}

// State: a sheet with marked rows (one holding no value), negative values and figures too large to show.
// Action: Edit > 見積をコピー, Clear, Ctrl+V at some other cell. Expected: the sheet that was copied, its
// labels and its four fields.
TEST_F(ClipboardTest, TheQuotationCopiedPastesBackAsTheSheetItWas) {
    Enter(1, 1, QStringLiteral("1200"));
    Enter(2, 1, QStringLiteral("3"));
    Enter(1, 2, QStringLiteral("-7"));
    Enter(2, 2, QStringLiteral("11"));
    Enter(1, 40, QStringLiteral("2147483647"));
    Enter(2, 40, QStringLiteral("2147483647")); // the tax and the grand total cannot be shown
    Enter(2, 99, QStringLiteral("-5"));
    for (int row : {2, 40, 60}) {
        DoubleClickCell(0, row);
    }
    const std::vector<AnsiString> copied = ItemRows();
    const std::array<AnsiString, 4> fields = Fields();
    ASSERT_EQ(fields[1], "桁あふれ");
    Press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Clipboard().contains(QStringLiteral("\r\n60\t\t\t\t*\r\n"))) << "the mark of a row with no value";

    AnswerClear("Yes");
    ASSERT_EQ(Cell(1, 1), "");
    GoTo(2, 70);
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ItemRows(), copied);
    EXPECT_EQ(Fields(), fields);
    EXPECT_EQ(Status(), "5行を貼り付けました");

    // Pasted over a filled sheet, only the rows it names change.
    Enter(1, 3, QStringLiteral("8"));
    DoubleClickCell(0, 1);
    GoTo(1, 1);
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Cell(1, 3), "8");
    EXPECT_EQ(Cell(0, 1), "1") << "row 1 was copied unmarked";
    ExpectRowsAddUp();
}

// Texts from spreadsheets, mail and input methods, pasted at row 2's price of a sheet whose rows 2 to 4
// hold 10 × 100, 20 × 100 and 30 × 100: what each row then holds, and what the status bar says.
TEST_F(ClipboardTest, PastedFormsFillTheSheetAsTheyReadAndTheMessageTellsWhatHappened) {
    const struct {
        const char* What;
        QString Text;
        std::array<const char*, 3> Rows; // rows 2 to 4 as "price×quantity"
        const char* Message;
    } cases[] = {
        {"full-width digits",
         QString::fromUtf8("１２００\t３\r\n"),
         {"1200×3", "20×100", "30×100"},
         "1行を貼り付けました"},
        {"formatted numbers",
         QString::fromUtf8("1,200\t3\n¥1,500\t 4 \n￥－２，０００\t5"),
         {"1200×3", "1500×4", "-2000×5"},
         "3行を貼り付けました"},
        {"one formatted column",
         QString::fromUtf8("1,200\n-1,234\n"),
         {"1200×100", "-1234×100", "30×100"},
         "2行を貼り付けました"},
        {"CR ends", QStringLiteral("1\t2\r3\t4\r"), {"1×2", "3×4", "30×100"}, "2行を貼り付けました"},
        {"quoted CSV",
         QStringLiteral("\"1,200\",3\n\"2,500\",\"4\""),
         {"1200×3", "2500×4", "30×100"},
         "2行を貼り付けました"},
        {"a table's named columns",
         QString::fromUtf8("品名\t数量\t単価\nりんご\t3\t120\nみかん\t5\t80\n"),
         {"120×3", "80×5", "30×100"},
         "2行を貼り付けました"},
        {"a note with no number",
         QString::fromUtf8("明日までに\n見積を\n送ること"),
         {"10×100", "20×100", "30×100"},
         "貼り付ける数値がありません"},
        {"numbers among words",
         QString::fromUtf8("abc\t2\nxyz\n"),
         {"10×2", "20×100", "30×100"},
         "1行を貼り付けました（読めない値 2 個）"},
        {"a note with one number",
         QString::fromUtf8("お見積番号\n20261213\n有効期限 30日"),
         {"10×100", "20261213×100", "30×100"},
         "1行を貼り付けました（読めない値 2 個）"},
        {"invalid UTF-8",
         QString::fromUtf8("\xff\xfe\n12\n"),
         {"10×100", "12×100", "30×100"},
         "1行を貼り付けました（読めない値 1 個）"},
        {"as Japanese accounts write them",
         QString::fromUtf8("1,200円\t３\nー５００\t2\n△500\t▲1"),
         {"1200×3", "-500×2", "-500×-1"},
         "3行を貼り付けました"},
        {"fields with nowhere to go",
         QStringLiteral("1\t2\t3\n4,5,6,7\n12,34"),
         {"1×2", "4×5", "12×34"},
         "3行を貼り付けました（入りきらない値 3 個）"},
        {"a quotation with no value to read",
         QString::fromUtf8("番号\t単価\t数量\t金額\t小計対象\r\n3\tx\t\t\t\r\n2\t\t\t\t\r\n"),
         {"10×100", "20×100", "30×100"},
         "貼り付ける数値がありません"},
        {"a quotation naming no row of the sheet",
         QString::fromUtf8("番号\t単価\t数量\t金額\t小計対象\r\n101\t5\t5\t25\t\r\n0\t6\t6\t36\t\r\n"),
         {"10×100", "20×100", "30×100"},
         "0行を貼り付けました（入りきらない 2 行）"},
        {"below the last row",
         QStringLiteral("1\n").repeated(120),
         {"1×100", "1×100", "1×100"},
         "99行を貼り付けました（入りきらない 21 行）"},
        {"ten mebibytes of lines",
         QStringLiteral("1200\t3\r\n").repeated(10 << 17),
         {"1200×3", "1200×3", "1200×3"},
         "99行を貼り付けました（入りきらない 1310621 行）"},
        {"ten mebibytes of one number too large",
         QString(10 << 20, QLatin1Char('7')),
         {"10×100", "20×100", "30×100"},
         "貼り付ける数値がありません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        AnswerClear("Yes");
        for (int row : {2, 3, 4}) {
            Grid()->Cells[1][row] = IntToStr((row - 1) * 10);
            Grid()->Cells[2][row] = "100";
            Form->CommitRow(row);
        }
        GoTo(1, 2);
        Paste(c.Text);
        for (int row : {2, 3, 4}) {
            EXPECT_EQ(Cell(1, row) + "×" + Cell(2, row), c.Rows[static_cast<std::size_t>(row - 2)]) << "row " << row;
        }
        EXPECT_EQ(Status(), c.Message);
        ExpectRowsAddUp();
    }
}

// A quotation row that gives nothing to read leaves its row whole: an empty 小計対象 is no value.
TEST_F(ClipboardTest, AQuotationRowWithNothingToReadKeepsItsMark) {
    Enter(1, 2, QStringLiteral("10"));
    DoubleClickCell(0, 2);
    ASSERT_EQ(Cell(0, 2), "* 2");
    GoTo(1, 5);
    Paste(QString::fromUtf8("番号\t単価\t数量\t金額\t小計対象\r\n2\t\t\t\t\r\n"));
    EXPECT_EQ(Cell(0, 2), "* 2");
    EXPECT_EQ(Cell(1, 2), "10");
    EXPECT_EQ(Status(), "貼り付ける数値がありません");

    Paste(QString::fromUtf8("番号\t単価\t数量\t金額\t小計対象\r\n2\t7\t\t\t\r\n"));
    EXPECT_EQ(Cell(0, 2), "2") << "a row that gives a value takes the quotation's mark";
    EXPECT_EQ(Cell(1, 2), "7");
}

// State: an open price cell holding "1". Action: Ctrl+V. Expected: the editor, and the cell it writes on
// every change, take the paste up to 256 characters in all; what fits is kept whole.
TEST_F(ClipboardTest, AnOpenCellTakesAPasteUpTo256Characters) {
    const QString line(10 << 20, QLatin1Char('7')); // 10 MiB without a break: no block
    const QString nines(255, QLatin1Char('9'));
    const struct {
        const char* What;
        QString Pasted;
        QString Held;
        const char* Said; // what the status bar says of a paste cut short; nothing new for the rest
    } cases[] = {
        {"10 MiB on one line", line, QLatin1Char('1') + line.left(255),
         "セルには 256 文字までしか入りません（10485505 文字を貼り付けませんでした）"},
        {"just enough to fill it", nines, QLatin1Char('1') + nines, ""},
        {"one more than that", nines + QLatin1Char('8'), QLatin1Char('1') + nines,
         "セルには 256 文字までしか入りません（1 文字を貼り付けませんでした）"},
        {"a full-width price", QString::fromUtf8("￥１，２００"), QString::fromUtf8("1￥１，２００"), ""},
    };
    for (const auto& c : cases) {
        GoTo(1, 4);
        Type(QStringLiteral("1"));
        QApplication::clipboard()->setText(c.Pasted);
        const std::string before = Status();
        Press(Qt::Key_V, Qt::ControlModifier);
        ASSERT_TRUE(Grid()->EditorMode()) << c.What;
        const QString held = Grid()->InplaceEditor()->text();
        ASSERT_EQ(held.size(), c.Held.size()) << c.What; // before a text too long to print
        EXPECT_EQ(held, c.Held) << c.What;
        EXPECT_EQ(Cell(1, 4), FromQString(c.Held)) << c.What;
        EXPECT_EQ(Status(), *c.Said ? std::string(c.Said) : before) << c.What;
        Press(Qt::Key_Escape);
    }
}

} // namespace
