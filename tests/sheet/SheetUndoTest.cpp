#include "support/SheetFixture.h"

#include "platform/InplaceEdit.h"
#include "platform/QtText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <QUndoStack>

#include <functional>
#include <string>
#include <vector>

namespace {

// Every item row's label, price, quantity and amount, and the four fields.
struct Snapshot {
    std::vector<AnsiString> Cells;
    std::array<AnsiString, 4> Fields;
    bool operator==(const Snapshot&) const = default;
};

void PrintTo(const Snapshot& snapshot, std::ostream* out) {
    for (std::size_t i = 0; i < snapshot.Cells.size(); i += 4) {
        if (!snapshot.Cells[i + 1].empty() || !snapshot.Cells[i + 2].empty() || snapshot.Cells[i].starts_with("*")) {
            *out << "[" << snapshot.Cells[i] << " " << snapshot.Cells[i + 1] << "x" << snapshot.Cells[i + 2] << "="
                 << snapshot.Cells[i + 3] << "] ";
        }
    }
    *out << "fields " << snapshot.Fields[0] << " / " << snapshot.Fields[1] << " / " << snapshot.Fields[2] << " / "
         << snapshot.Fields[3];
}

class UndoTest : public SheetTest {
protected:
    Snapshot Sheet() const { return {ItemRows(), Fields()}; }
    // Rows 2 to 4 filled, row 3 marked, and the current cell at row 1's price.
    void Fill() {
        Enter(1, 2, QStringLiteral("1200"));
        Enter(2, 2, QStringLiteral("3"));
        Enter(1, 3, QStringLiteral("-7"));
        Enter(2, 3, QStringLiteral("11"));
        Enter(1, 4, QStringLiteral("5"));
        DoubleClickCell(0, 3);
        ClickCell(1, 1);
    }
    QString Caption(const QAction* item) const { return item->text(); }
    int Steps() const { return Form->FSteps->index(); } // the steps that can be undone
};

// State: a filled sheet with a mark. Action: each kind of change a user makes, by keys, mouse or a
// screen reader, then Ctrl+Z, Ctrl+Y, Ctrl+Z and Ctrl+Shift+Z. Expected: undo gives back exactly the sheet
// and fields before the change, redo those after it, each change one step named in the Edit menu.
TEST_F(UndoTest, EveryKindOfChangeUndoesAndRedoesExactly) {
    const struct {
        const char* What;
        std::function<void()> Change;
        const char* Step;
    } changes[] = {
        {"a price typed over another", [this] { Enter(1, 2, QStringLiteral("１，５００")); }, "2行目の入力"},
        {"a quantity emptied", [this] { Enter(2, 3, QStringLiteral("abc")); }, "3行目の入力"},
        {"a pasted block",
         [this] {
             ClickCell(1, 3);
             QApplication::clipboard()->setText(QStringLiteral("8\t9\n10\t11\n12\n"));
             Press(Qt::Key_V, Qt::ControlModifier);
         },
         "3行の貼り付け"},
        {"Clear answered Yes", [this] { AnswerClear("Yes"); }, "クリア"},
        {"Ctrl+Q", [this] { Press(Qt::Key_Q, Qt::ControlModifier); }, "小計対象クリア"},
        {"Ctrl+T",
         [this] {
             ClickCell(2, 4);
             Press(Qt::Key_T, Qt::ControlModifier);
         },
         "4行目の小計対象の切替"},
        {"a double-click on a label", [this] { DoubleClickCell(0, 3); }, "3行目の小計対象の切替"},
        {"the label's action for screen readers", [this] { Grid()->DblClickCell(0, 2); }, "2行目の小計対象の切替"},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.What);
        Reopen(QByteArray());
        Fill();
        const Snapshot before = Sheet();
        const int steps = Steps();
        c.Change();
        const Snapshot after = Sheet();
        ASSERT_NE(after, before);
        EXPECT_EQ(Steps(), steps + 1) << "one step";
        EXPECT_EQ(Caption(Form->MnuUndo).toStdString(), "元に戻す: " + std::string(c.Step) + "(&U)");

        Press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Sheet(), before);
        EXPECT_EQ(StatusMessage().toStdString(), "元に戻しました: " + std::string(c.Step));
        EXPECT_EQ(Caption(Form->MnuRedo).toStdString(), "やり直し: " + std::string(c.Step) + "(&R)");
        Press(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(Sheet(), after);
        EXPECT_EQ(StatusMessage().toStdString(), "やり直しました: " + std::string(c.Step));
        Press(Qt::Key_Z, Qt::ControlModifier);
        Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(Sheet(), after);
    }
}

// State: 100 rows filled, every other one marked. Action: Clear, Ctrl+Z; a paste of 100 lines, Ctrl+Z.
// Expected: the whole sheet back each time, from one step.
TEST_F(UndoTest, ClearAndAHundredRowPasteAreOneStepEach) {
    QApplication::clipboard()->setText(QStringLiteral("%1\t3\n").repeated(100).arg(QStringLiteral("7")));
    Press(Qt::Key_V, Qt::ControlModifier);
    for (int r = 1; r <= 100; r += 2) {
        Grid()->DblClickCell(0, r);
    }
    const Snapshot full = Sheet();
    ASSERT_EQ(Cell(3, 100), "21");
    ASSERT_EQ(Cell(0, 99), "* 99");

    AnswerClear("Yes");
    ASSERT_EQ(Cell(3, 100), "");
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Sheet(), full);

    const int steps = Steps();
    ClickCell(2, 1);
    QApplication::clipboard()->setText(QStringLiteral("5\n").repeated(100));
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(Caption(Form->MnuUndo).toStdString(), "元に戻す: 100行の貼り付け(&U)");
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Sheet(), full);
}

// Undo and redo show the first row they changed, scrolled into view, as the current cell.
TEST_F(UndoTest, UndoMovesToTheFirstRowItChanged) {
    Enter(2, 80, QStringLiteral("4"));
    ClickCell(1, 1);
    ASSERT_EQ(Grid()->TopRow(), 1);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Grid()->Row(), 80);
    EXPECT_NE(Grid()->CellRect(1, 80), TRect()) << "row 80 in view";
    EXPECT_EQ(Cell(2, 80), "");
}

// What changes nothing makes no step: a commit of the same values, Escape, Clear answered No, Ctrl+Q with
// no mark, a paste of a note, a change of the tax rate. Before anything the items are disabled.
TEST_F(UndoTest, WhatChangesNothingIsNoStep) {
    EXPECT_FALSE(Form->MnuUndo->isEnabled());
    EXPECT_FALSE(Form->MnuRedo->isEnabled());
    EXPECT_EQ(Caption(Form->MnuUndo), QString::fromUtf8("元に戻す(&U)"));
    EXPECT_EQ(Caption(Form->MnuRedo), QString::fromUtf8("やり直し(&R)"));
    Enter(1, 5, QStringLiteral("12"));
    ASSERT_EQ(Steps(), 1);
    EXPECT_TRUE(Form->MnuUndo->isEnabled());

    Enter(1, 5, QStringLiteral("0012")); // the same value
    ClickCell(2, 5);
    Type(QStringLiteral("9"));
    Press(Qt::Key_Escape);
    AnswerClear("No");
    Press(Qt::Key_Q, Qt::ControlModifier);
    QApplication::clipboard()->setText(QString::fromUtf8("メモ"));
    Press(Qt::Key_V, Qt::ControlModifier);
    Press(Qt::Key_F2);
    Press(Qt::Key_Return);
    EXPECT_EQ(Steps(), 1);
}

// State: a step undone. Action: a new change. Expected: the undone step can no longer be redone.
TEST_F(UndoTest, ANewChangeAfterAnUndoDropsTheRedo) {
    Enter(1, 5, QStringLiteral("12"));
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Form->MnuRedo->isEnabled());
    Enter(1, 6, QStringLiteral("7"));
    EXPECT_FALSE(Form->MnuRedo->isEnabled());
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Cell(1, 5), "");
    EXPECT_EQ(Cell(1, 6), "7");
}

// In an open cell Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z act on its text; Edit > 元に戻す from the keyboard
// commits the edit as Enter would, a step of its own, and undoes it.
TEST_F(UndoTest, AnOpenCellUndoesItsTextAndTheMenuCommitsItFirst) {
    Enter(1, 5, QStringLiteral("12"));
    ClickCell(1, 6);
    Type(QStringLiteral("34"));
    ASSERT_TRUE(Grid()->EditorMode());
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Grid()->EditorMode());
    EXPECT_EQ(Grid()->InplaceEditor()->text(), QString()) << "the typing undone in the text";
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Grid()->InplaceEditor()->text(), QStringLiteral("34"));
    Press(Qt::Key_Z, Qt::ControlModifier);
    Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Grid()->InplaceEditor()->text(), QStringLiteral("34"));
    EXPECT_EQ(Cell(1, 5), "12") << "the sheet untouched";

    Press(Qt::Key_E, Qt::AltModifier);
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_EQ(menu, Form->MnuEdit);
    QTest::keyClick(menu, Qt::Key_U);
    EXPECT_FALSE(Grid()->EditorMode());
    EXPECT_EQ(Cell(1, 6), "") << "the committed 34 undone";
    EXPECT_EQ(Cell(1, 5), "12");
    EXPECT_EQ(Caption(Form->MnuRedo), QString::fromUtf8("やり直し: 6行目の入力(&R)"));
}

// As users type: a number, an arrow key, which leaves the next cell open, and then the undo and redo keys.
// With nothing typed in the open cell they act on the sheet; with typing of its own they act on that first,
// and the sheet's redo waits, as committing the cell would start a new history.
TEST_F(UndoTest, InTheTypingFlowTheKeysUndoAndRedoTheSheet) {
    ClickCell(1, 9);
    Type(QStringLiteral("327800"));
    Press(Qt::Key_Right);
    ASSERT_TRUE(Grid()->EditorMode()) << "the arrow leaves the next cell open";
    const struct {
        Qt::KeyboardModifiers Modifiers;
        Qt::Key Key;
        const char* Price;
    } keys[] = {
        {Qt::ControlModifier, Qt::Key_Z, ""},
        {Qt::ControlModifier, Qt::Key_Y, "327800"},
        {Qt::ControlModifier, Qt::Key_Z, ""},
        {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z, "327800"},
    };
    for (const auto& k : keys) {
        Press(k.Key, k.Modifiers);
        EXPECT_EQ(Cell(1, 9), k.Price) << "after the key that should give " << k.Price;
    }
    Press(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(Cell(1, 9), "");

    // Typing of the cell's own comes first, and holds the sheet's redo back until it is undone.
    ClickCell(2, 9);
    Type(QStringLiteral("5"));
    EXPECT_FALSE(Form->MnuRedo->isEnabled());
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Grid()->InplaceEditor()->text(), QStringLiteral("5"));
    EXPECT_EQ(Cell(1, 9), "");
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Grid()->InplaceEditor()->text(), QString());
    EXPECT_TRUE(Form->MnuRedo->isEnabled());
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Grid()->InplaceEditor()->text(), QStringLiteral("5")) << "the typing's own redo first";
    Press(Qt::Key_Z, Qt::ControlModifier);
    Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Grid()->InplaceEditor()->text(), QStringLiteral("5"));
    Press(Qt::Key_Z, Qt::ControlModifier);
    Press(Qt::Key_Down);
    ASSERT_TRUE(Grid()->EditorMode());
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Cell(1, 9), "327800") << "a freshly opened cell passes the redo to the sheet";
    EXPECT_EQ(Cell(2, 9), "");
}

} // namespace
