#include "support/SheetFixture.h"

#include "platform/InplaceEdit.h"
#include "platform/QtText.h"
#include "platform/SysUtils.h"
#include "support/AccessibilityProbe.h"
#include "support/ModalDriver.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

using FieldTexts = std::array<AnsiString, 4>;

TEST_F(SheetTest, StartsWithHeadersLabelsAndEmptyCellsAndFields) {
    EXPECT_EQ(Grid()->ColCount(), 4);
    EXPECT_EQ(Grid()->RowCount(), 101);
    EXPECT_EQ(Cell(0, 0), "");
    EXPECT_EQ(Cell(1, 0), "単価");
    EXPECT_EQ(Cell(2, 0), "数量");
    EXPECT_EQ(Cell(3, 0), "金額");
    EXPECT_EQ(Cell(0, 1), "1");
    EXPECT_EQ(Cell(0, 100), "100");
    EXPECT_EQ(Cell(1, 50), "");
    EXPECT_EQ(Fields(), (FieldTexts{"", "", "", ""}));
}

// State: row 3 empty, rate 0.05. Action: quantity 3, then unit price 1200, each closed with Enter.
// Expected: the amount 3600 and the fields 3,600 / 180 / 3,780 with an empty subtotal.
TEST_F(SheetTest, TypicalEditOfRowThreeFillsAmountAndTotals) {
    Enter(1, 3, QStringLiteral("1200"));
    EXPECT_EQ(Cell(1, 3), "1200");
    EXPECT_EQ(Cell(3, 3), "");
    EXPECT_EQ(Fields(), (FieldTexts{"", "", "", ""}));

    Enter(2, 3, QStringLiteral("3"));
    EXPECT_EQ(Cell(3, 3), "3600");
    EXPECT_EQ(Fields(), (FieldTexts{"3,600", "180", "3,780", ""}));
}

TEST_F(SheetTest, UnitPriceEntriesAreStoredAsCanonicalText) {
    const struct {
        const char* Typed;
        const char* Stored;
    } cases[] = {
        {" 0012", "12"},
        {"+5", "5"},
        {"-5", "-5"},
        {"x1F", "31"},
        {"$ff", "255"},
        {"0x10", "16"},
        {"0", ""},
        {"12.5", ""},
        {"- 5", ""},
        {"abc", ""},
        {"2147483648", ""},
        {"-2147483648", "-2147483648"},
        {"$FFFFFFFF", "-1"},
        // As a Japanese user types and as the sheet itself shows numbers:
        {"１２", "12"},
        {"１，２００", "1200"},
        {"1,200", "1200"},
        {"-1,234", "-1234"},
        {"12 ", "12"},
        {"　９００　", "900"},
        {"¥1,200", "1200"},
        {"￥５００", "500"},
        {"1,2,3", ""},
        {"12,34", ""},
    };
    int row = 1;
    for (const auto& c : cases) {
        Enter(1, row, QString::fromUtf8(c.Typed));
        EXPECT_EQ(Cell(1, row), c.Stored) << "typed '" << c.Typed << "'";
        ++row;
    }
}

// State: row 5 holds the quantity 3. Action: "abc" typed as its price, then "１２ｘ" as its quantity.
// Expected: each cell emptied as before, and the status bar saying which text in which cell could not be
// read, shown to a screen reader as a notification; a readable entry after it leaves the message alone.
TEST_F(SheetTest, AnUnreadableEntryEmptiesItsCellAndTheStatusBarSaysSo) {
    AccessibilityProbe probe;
    Enter(2, 5, QStringLiteral("3"));
    EXPECT_TRUE(StatusMessage().isEmpty());
    const struct {
        int Col;
        const char* Typed;
        const char* Message;
    } cases[] = {
        {1, "abc", "'abc' は数値として読めません（5行目の単価）"},
        {2, "１２ｘ", "'１２ｘ' は数値として読めません（5行目の数量）"},
        {1, "%2 and a text too long to show whole", "'%2 and a text to…' は数値として読めません（5行目の単価）"},
    };
    for (const auto& c : cases) {
        probe.Events.clear();
        Enter(c.Col, 5, QString::fromUtf8(c.Typed));
        EXPECT_EQ(Cell(c.Col, 5), "") << c.Typed;
        EXPECT_EQ(Cell(3, 5), "") << c.Typed;
        EXPECT_EQ(StatusMessage(), QString::fromUtf8(c.Message));
        const bool announced = std::any_of(probe.Events.begin(), probe.Events.end(), [&](const auto& heard) {
            return heard.Type == QAccessible::ObjectShow && heard.Role == QAccessible::Notification &&
                   heard.Name == QString::fromUtf8(c.Message);
        });
        EXPECT_TRUE(announced) << c.Typed;
    }
    Enter(2, 5, QStringLiteral("4"));
    EXPECT_FALSE(StatusMessage().isEmpty()) << "the message stays its few seconds";
    EXPECT_TRUE(QTest::qWaitFor([&] { return StatusMessage().isEmpty(); }, 8000));
}

TEST_F(SheetTest, AmountIsTheExactProductOfPriceAndQuantity) {
    const struct {
        const char* Price;
        const char* Quantity;
        const char* Amount;
    } cases[] = {
        {"100000", "100000", "10000000000"},
        {"-2147483648", "-2147483648", "4611686018427387904"},
        {"2147483647", "-2147483648", "-4611686016279904256"},
        {"250", "-4", "-1000"},
        {"250", "0", ""},
    };
    int row = 1;
    for (const auto& c : cases) {
        Enter(1, row, QString::fromLatin1(c.Price));
        Enter(2, row, QString::fromLatin1(c.Quantity));
        EXPECT_EQ(Cell(3, row), c.Amount) << c.Price << " x " << c.Quantity;
        ++row;
    }
}

TEST_F(SheetTest, PriceOfOneHundredThousandTimesAsManyTotalsTenBillion) {
    Enter(1, 1, QStringLiteral("100000"));
    Enter(2, 1, QStringLiteral("100000"));
    EXPECT_EQ(Cell(3, 1), "10000000000");
    EXPECT_EQ(Form->EdtGokei->text(), QStringLiteral("10,000,000,000"));
}

// State: both input cells hold text the program wrote without normalising it.
// Action: a commit in one column. Expected: both columns are rewritten in canonical form.
TEST_F(SheetTest, CommitInEitherColumnNormalisesBothInputCells) {
    for (int editedCol : {1, 2}) {
        const int row = editedCol + 5;
        Grid()->Cells[1][row] = "007";
        Grid()->Cells[2][row] = "$a";
        Enter(editedCol, row, editedCol == 1 ? QStringLiteral("8") : QStringLiteral("10"));
        const AnsiString other = Cell(editedCol == 1 ? 2 : 1, row);
        EXPECT_EQ(other, editedCol == 1 ? "10" : "7") << "commit in column " << editedCol;
        EXPECT_EQ(Cell(3, row), editedCol == 1 ? "80" : "70") << "commit in column " << editedCol;
    }
}

TEST_F(SheetTest, EditorOpenedAndClosedUnchangedCommitsNothing) {
    Grid()->Cells[1][2] = "007";
    Grid()->Cells[2][2] = "2";
    ClickCell(1, 2);
    for (Qt::Key open : {Qt::Key_F2, Qt::Key_Return}) {
        Press(open);
        ASSERT_TRUE(Grid()->EditorMode());
        Press(Qt::Key_Return);
        ASSERT_FALSE(Grid()->EditorMode());
        EXPECT_EQ(Cell(1, 2), "007");
        EXPECT_EQ(Cell(3, 2), "");
        EXPECT_EQ(Fields(), (FieldTexts{"", "", "", ""}));
    }
}

// State: row 4 holds 12 and 3 written without a commit. Action: Enter opens the price with its text
// selected, and a paste puts the same text over it. Expected: one report, only remembered; Enter commits.
TEST_F(SheetTest, TheSameTextOverASelectionRightAfterOpeningIsOneReportAndNoCommit) {
    Grid()->Cells[1][4] = "12";
    Grid()->Cells[2][4] = "3";
    ClickCell(1, 4);
    Press(Qt::Key_Return);
    QApplication::clipboard()->setText(QStringLiteral("12"));
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(Grid()->EditorMode());
    EXPECT_EQ(Form->FEditText, "12");
    EXPECT_EQ(Cell(3, 4), "");
    Press(Qt::Key_Return);
    EXPECT_EQ(Cell(3, 4), "36");
}

// State: row 1 holds 12 × 3. Action: in either input cell, type 5, Ctrl+A, type 5: the same text over a
// selection repeats the last report and commits at once, with the editor still open. Then Escape.
// Expected: the committed 5 stays, and the row and fields agree with it.
TEST_F(SheetTest, TheSameTextAfterAChangeCommitsAndEscapeKeepsWhatWasCommitted) {
    const struct {
        int Col;
        const char* Price;
        const char* Quantity;
        const char* Amount;
        FieldTexts Fields;
    } cases[] = {
        {1, "5", "3", "15", {"15", "0.75", "15.75", ""}},
        {2, "12", "5", "60", {"60", "3", "63", ""}},
    };
    for (const auto& c : cases) {
        Enter(1, 1, QStringLiteral("12"));
        Enter(2, 1, QStringLiteral("3"));
        ClickCell(c.Col, 1);
        Press(Qt::Key_Return);
        Type(QStringLiteral("5"));
        Press(Qt::Key_A, Qt::ControlModifier);
        Type(QStringLiteral("5"));
        EXPECT_TRUE(Grid()->EditorMode()) << "column " << c.Col;
        EXPECT_EQ(Cell(3, 1), c.Amount) << "column " << c.Col;
        EXPECT_EQ(Fields(), c.Fields) << "column " << c.Col;
        Press(Qt::Key_Escape);
        EXPECT_FALSE(Grid()->EditorMode());
        EXPECT_EQ(Cell(1, 1), c.Price) << "column " << c.Col;
        EXPECT_EQ(Cell(2, 1), c.Quantity) << "column " << c.Col;
        EXPECT_EQ(Cell(3, 1), c.Amount) << "column " << c.Col;
        EXPECT_EQ(Fields(), c.Fields) << "column " << c.Col;
    }
}

// State: row 1 committed as 5 × 3 by a click on its amount cell. Action: Escape, then F2, type 7, Escape.
// Expected: nothing to abandon at first, then the 7 abandoned; 5 × 3 = 15 throughout.
TEST_F(SheetTest, EscapeAfterACommitByClickingAnAmountCellKeepsTheCommittedRow) {
    Enter(1, 1, QStringLiteral("12"));
    Enter(2, 1, QStringLiteral("3"));
    ClickCell(1, 1);
    Type(QStringLiteral("5"));
    ClickCell(3, 1);
    ASSERT_EQ(Cell(3, 1), "15");
    Press(Qt::Key_Escape);
    EXPECT_EQ(Cell(1, 1), "5");
    Press(Qt::Key_F2);
    Type(QStringLiteral("7"));
    EXPECT_EQ(Cell(1, 1), "57");
    Press(Qt::Key_Escape);
    EXPECT_FALSE(Grid()->EditorMode());
    EXPECT_EQ(Cell(1, 1), "5");
    EXPECT_EQ(Cell(3, 1), "15");
    EXPECT_EQ(Fields(), (FieldTexts{"15", "0.75", "15.75", ""}));
}

// State: row 1 committed as 40 × 2, its price being edited to 400. Action: Edit > Clear answered Yes,
// then Escape, then a quantity for row 1. Expected: the sheet stays empty; nothing brings 40 back.
TEST_F(SheetTest, EscapeAfterClearingTheSheetPutsNothingBack) {
    Enter(1, 1, QStringLiteral("40"));
    Enter(2, 1, QStringLiteral("2"));
    ClickCell(1, 1);
    Press(Qt::Key_F2);
    Type(QStringLiteral("0"));
    AnswerNextModal([](QWidget* modal) {
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("Yes")), Qt::LeftButton);
    });
    Press(Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(Cell(1, 1), "");
    Press(Qt::Key_Escape);
    EXPECT_FALSE(Grid()->EditorMode());
    EXPECT_EQ(Cell(1, 1), "");
    EXPECT_EQ(Fields(), (FieldTexts{"", "", "", ""}));
    Enter(2, 1, QStringLiteral("3"));
    EXPECT_EQ(Cell(1, 1), "");
    EXPECT_EQ(Cell(3, 1), "");
    EXPECT_EQ(Fields(), (FieldTexts{"", "", "", ""}));
}

TEST_F(SheetTest, ClickingAnAmountCellWhileEditingCommitsWithoutMoving) {
    Grid()->Cells[2][2] = "2";
    ClickCell(1, 2);
    Type(QStringLiteral("12"));
    ASSERT_TRUE(Grid()->EditorMode());
    ClickCell(3, 2);
    EXPECT_FALSE(Grid()->EditorMode());
    EXPECT_EQ(Cell(3, 2), "24");
    EXPECT_EQ(Grid()->Col(), 1);
    EXPECT_EQ(Grid()->Row(), 2);
    EXPECT_EQ(Form->EdtGokei->text(), QStringLiteral("24"));
}

TEST_F(SheetTest, MovingIntoTheAmountColumnByKeyboardKeepsTheEditOpen) {
    Grid()->Cells[1][2] = "4";
    ClickCell(2, 2);
    Type(QStringLiteral("5"));
    Press(Qt::Key_Right);
    EXPECT_TRUE(Grid()->EditorMode());
    EXPECT_EQ(Grid()->Col(), 2);
    EXPECT_EQ(Cell(3, 2), "");
    Press(Qt::Key_End);
    EXPECT_EQ(Grid()->Col(), 2);
    Press(Qt::Key_Return);
    EXPECT_EQ(Cell(3, 2), "20");
}

TEST_F(SheetTest, MovingTheCurrentCellWhileEditingCommitsTheRowLeft) {
    Grid()->Cells[2][6] = "3";
    ClickCell(1, 6);
    Type(QStringLiteral("7"));
    Press(Qt::Key_Down);
    EXPECT_EQ(Cell(3, 6), "21");
    EXPECT_EQ(Grid()->Row(), 7);
    EXPECT_TRUE(Grid()->EditorMode()) << "the editor follows the current cell";
}

TEST_F(SheetTest, EscapeAbandonsTheEditAndRestoresTheCell) {
    Enter(1, 5, QStringLiteral("12"));
    Enter(2, 5, QStringLiteral("2"));
    ClickCell(1, 5);
    Press(Qt::Key_F2);
    Type(QStringLiteral("34"));
    EXPECT_EQ(Cell(1, 5), "1234") << "the grid copies every change into the cell";
    Press(Qt::Key_Escape);
    EXPECT_FALSE(Grid()->EditorMode());
    EXPECT_EQ(Cell(1, 5), "12");
    EXPECT_EQ(Cell(3, 5), "24");
    EXPECT_EQ(Fields(), (FieldTexts{"24", "1.2", "25.2", ""}));
    Press(Qt::Key_Return);
    Press(Qt::Key_Return);
    EXPECT_EQ(Cell(1, 5), "12");
}

TEST_F(SheetTest, LeavingTheGridForAnotherControlCommits) {
    Grid()->Cells[2][3] = "2";
    ClickCell(1, 3);
    Type(QStringLiteral("9"));
    QTest::mouseClick(Form->EdtGokei, Qt::LeftButton);
    EXPECT_FALSE(Grid()->EditorMode());
    EXPECT_EQ(Cell(3, 3), "18");
}

// State: row 5 unmarked with an amount. Action: a double-click on its label, or Ctrl+T in the row, twice.
// Expected: '* 5' with the subtotal, then '5' again without it.
TEST_F(SheetTest, ADoubleClickOnALabelOrCtrlTInTheRowTogglesTheMark) {
    Enter(1, 5, QStringLiteral("100"));
    Enter(2, 5, QStringLiteral("2"));
    const struct {
        const char* Way;
        std::function<void()> Toggle;
    } ways[] = {
        {"double-click", [this] { DoubleClickCell(0, 5); }},
        {"Ctrl+T", [this] { Press(Qt::Key_T, Qt::ControlModifier); }},
    };
    for (const auto& way : ways) {
        way.Toggle();
        EXPECT_EQ(Cell(0, 5), "* 5") << way.Way;
        EXPECT_EQ(Fields(), (FieldTexts{"200", "10", "210", "200"})) << way.Way;
        way.Toggle();
        EXPECT_EQ(Cell(0, 5), "5") << way.Way;
        EXPECT_EQ(Fields(), (FieldTexts{"200", "10", "210", ""})) << way.Way;
    }
}

// State: an edit open on row 6, uncommitted. Action: Ctrl+T, then Enter. Expected: the row is marked
// with the editor still open and its text uncommitted; Enter then commits into the marked row.
TEST_F(SheetTest, CtrlTLeavesAnOpenEditOpenAndUncommitted) {
    Enter(1, 6, QStringLiteral("30"));
    ClickCell(2, 6);
    Type(QStringLiteral("4"));
    Press(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(Cell(0, 6), "* 6");
    EXPECT_TRUE(Grid()->EditorMode());
    EXPECT_EQ(Cell(3, 6), "");
    Press(Qt::Key_Return);
    EXPECT_EQ(Fields(), (FieldTexts{"120", "6", "126", "120"}));
}

// On the last row, and cleared again by Ctrl+Q.
TEST_F(SheetTest, CtrlTMarksTheLastRowAndCtrlQClearsIt) {
    Enter(1, 100, QStringLiteral("7"));
    Enter(2, 100, QStringLiteral("3"));
    Press(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(Cell(0, 100), "* 100");
    EXPECT_EQ(Form->EdtSyokei->text(), QStringLiteral("21"));
    Press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(Cell(0, 100), "100");
    EXPECT_EQ(Form->EdtSyokei->text(), QString());
}

TEST_F(SheetTest, DoubleClickingElsewhereChangesNoLabelButRecalculates) {
    const struct {
        const char* Name;
        QPoint Where;
    } places[] = {
        {"header row", CellCenter(1, 0)},
        {"top-left corner", CellCenter(0, 0)},
        {"data cell", CellCenter(2, 4)},
        {"amount cell", CellCenter(3, 4)},
        {"empty area right of the columns", QPoint(Grid()->viewport()->width() - 3, CellCenter(1, 4).y())},
    };
    for (const auto& place : places) {
        Grid()->Cells[3][4] = "100"; // written without a recalculation
        Form->EdtGokei->clear();
        DoubleClick(Grid()->viewport(), place.Where);
        for (int r = 1; r < Grid()->RowCount(); ++r) {
            ASSERT_EQ(Cell(0, r), IntToStr(r)) << place.Name;
        }
        EXPECT_EQ(Form->EdtGokei->text(), QStringLiteral("100")) << place.Name;
    }
}

TEST_F(SheetTest, DoubleClickInsideTheEditorTogglesTheLabelOfTheLastPressOnTheGrid) {
    ClickCell(0, 7); // a single press on a label: recorded, no toggle
    EXPECT_EQ(Cell(0, 7), "7");
    Press(Qt::Key_F2);
    ASSERT_TRUE(Grid()->EditorMode());
    DoubleClick(Grid()->InplaceEditor(), QPoint(5, 5));
    EXPECT_EQ(Cell(0, 7), "* 7");
    EXPECT_TRUE(Grid()->EditorMode());
}

TEST_F(SheetTest, ClearMarksUnmarksEveryRowAndKeepsTheNumbers) {
    Enter(1, 2, QStringLiteral("10"));
    Enter(2, 2, QStringLiteral("3"));
    DoubleClickCell(0, 2);
    DoubleClickCell(0, 4);
    ASSERT_EQ(Form->EdtSyokei->text(), QStringLiteral("30"));
    Form->ClearMarks();
    EXPECT_EQ(Cell(0, 2), "2");
    EXPECT_EQ(Cell(0, 4), "4");
    EXPECT_EQ(Cell(3, 2), "30");
    EXPECT_EQ(Fields(), (FieldTexts{"30", "1.5", "31.5", ""}));
}

TEST_F(SheetTest, ClearMarksWithNoMarkStillRecalculates) {
    Grid()->Cells[3][9] = "5"; // written without a recalculation
    Form->ClearMarks();
    EXPECT_EQ(Form->EdtGokei->text(), QStringLiteral("5"));
}

// State: rows filled, a mark set, an editor open on row 5 with uncommitted text.
// Action: ClearSheet. Expected: everything empty, current cell (1,1), the text never committed.
TEST_F(SheetTest, ClearSheetWithAnEditorOpenNeverCommitsItsText) {
    Enter(1, 2, QStringLiteral("10"));
    Enter(2, 2, QStringLiteral("3"));
    DoubleClickCell(0, 2);
    Grid()->Cells[1][5] = "4";
    ClickCell(2, 5);
    Type(QStringLiteral("99"));
    ASSERT_TRUE(Grid()->EditorMode());

    Form->ClearSheet();

    for (int r = 1; r < Grid()->RowCount(); ++r) {
        ASSERT_EQ(Cell(0, r), IntToStr(r));
        for (int c = 1; c < Grid()->ColCount(); ++c) {
            ASSERT_EQ(Cell(c, r), "") << c << "," << r;
        }
    }
    EXPECT_EQ(Grid()->Col(), 1);
    EXPECT_EQ(Grid()->Row(), 1);
    EXPECT_EQ(Fields(), (FieldTexts{"", "", "", ""}));
    Press(Qt::Key_Return);
    EXPECT_EQ(Cell(2, 5), "");
    EXPECT_EQ(Cell(3, 5), "");
    EXPECT_EQ(Fields(), (FieldTexts{"", "", "", ""}));
}

TEST_F(SheetTest, PastingAHugeOrForeignTextCommitsAsAnEmptyCell) {
    const QString texts[] = {
        QString(1 << 20, QLatin1Char('9')), QString::fromUtf8("漢字とカタカナ"), QString::fromUtf8("مرحبا"),
        QString::fromUtf8("😀12"),           QString(1 << 20, QChar(0x3042)),
    };
    Grid()->Cells[2][8] = "3";
    for (const QString& text : texts) {
        ClickCell(1, 8);
        Press(Qt::Key_F2);
        QApplication::clipboard()->setText(text);
        Press(Qt::Key_V, Qt::ControlModifier);
        Press(Qt::Key_Return);
        EXPECT_EQ(Cell(1, 8), "") << text.left(8).toStdString();
        EXPECT_EQ(Cell(3, 8), "");
    }
}

TEST_F(SheetTest, TypingAJapaneseCompositionStartsAnEdit) {
    ClickCell(1, 9);
    QInputMethodEvent composition(QString(), {});
    composition.setCommitString(QStringLiteral("１"));
    QApplication::sendEvent(QApplication::focusWidget(), &composition);
    ASSERT_TRUE(Grid()->EditorMode());
    EXPECT_EQ(Cell(1, 9), "１");
    Press(Qt::Key_Return);
    EXPECT_EQ(Cell(1, 9), "1") << "full-width digits read as the digits they are";
}

} // namespace
