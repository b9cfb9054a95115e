/*
 * Tests the accessibility layer that presents a string grid to a screen reader as a table. The
 * data cells form the table body and the fixed row and column become its column and row headers.
 * Every grid cell, fixed ones included, is also a child object indexed row by row, and an open
 * in-place editor is added as one extra child after them. The fixture shows a window holding the
 * grid and a line edit and gives the grid focus, so each test starts with cell 1,1 current and
 * focused. Tests that check what a reader hears create an AccessibilityProbe first and read the
 * names it collected for each event type.
 */
#include "platform/GridAccessible.h"
#include "platform/Grids.h"
#include "platform/InplaceEdit.h"
#include "support/AccessibilityProbe.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A 4 × 30 grid with headers A, B, C over the data columns and the row numbers as labels; its owner shows
// data cells in brackets, so what a reader hears is the shown text, not the stored one. Beside it, a line
// edit to take the focus away.
class GridAccessibleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(Window.get());
        Grid = new TStringGrid;
        Grid->setFixedSize(300, 200);
        Other = new QLineEdit;
        layout->addWidget(Grid);
        layout->addWidget(Other);
        Grid->SetColCount(4);
        Grid->SetRowCount(30);
        Grid->SetDefaultColWidth(60);
        Grid->SetDefaultRowHeight(18);
        Grid->Options |= goEditing;
        const char* headers[] = {"", "A", "B", "C"};
        for (int c = 0; c < 4; ++c) {
            Grid->Cells[c][0] = headers[c];
        }
        for (int r = 1; r < 30; ++r) {
            Grid->Cells[0][r] = std::to_string(r);
        }
        // Only cells at or past the fixed column and row are bracketed. For example, Cells[2][5] =
        // "x" is read as "[x]", while header "B" and row label "5" are read as stored.
        Grid->OnGetDisplayText = [this](TObject*, int c, int r, AnsiString& value) {
            if (c >= Grid->FixedCols() && r >= Grid->FixedRows()) {
                value = "[" + value + "]";
            }
        };
        // The window must be active before setFocus, or the grid would not hold keyboard focus,
        // and the focused states and Focus events the tests expect would not appear.
        Window->show();
        QApplication::setActiveWindow(Window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        Grid->setFocus();
    }

    // The interface is queried on each call. The tests compare these pointers to check that a cell
    // keeps its identity.
    QAccessibleInterface* Table() const { return QAccessible::queryAccessibleInterface(Grid); }
    QAccessibleTableInterface* Cells() const { return Table()->tableInterface(); }
    // Maps a grid position to its child index, counting fixed cells: col 2, row 5 of the 4-column
    // grid is 5 × 4 + 2 = 22.
    QAccessibleInterface* Child(int col, int row) const { return Table()->child(row * Grid->ColCount() + col); }

    std::unique_ptr<QWidget> Window;
    TStringGrid* Grid = nullptr;
    QLineEdit* Other = nullptr;
};

// The table is 29 × 3 because row 0 and column 0 are headers. Table indices are grid indices minus
// one, so cellAt(4, 1) is grid cell 2,5.
TEST_F(GridAccessibleTest, IsATableOfTheDataCellsWithTheFixedOnesAsHeaders) {
    ASSERT_NE(Cells(), nullptr);
    EXPECT_EQ(Table()->role(), QAccessible::Table);
    EXPECT_EQ(Cells()->rowCount(), 29);
    EXPECT_EQ(Cells()->columnCount(), 3);
    EXPECT_EQ(Cells()->columnDescription(0), QStringLiteral("A"));
    EXPECT_EQ(Cells()->columnDescription(2), QStringLiteral("C"));
    EXPECT_EQ(Cells()->rowDescription(0), QStringLiteral("1"));
    EXPECT_EQ(Cells()->rowDescription(28), QStringLiteral("29"));

    Grid->Cells[2][5] = "x";
    QAccessibleInterface* cell = Cells()->cellAt(4, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->role(), QAccessible::Cell);
    EXPECT_EQ(AccessibleName(cell), QStringLiteral("[x]"));
    // The table cell and the child reached by grid index are the same object, not two interfaces
    // for one cell.
    EXPECT_EQ(cell, Child(2, 5));
    QAccessibleTableCellInterface* position = cell->tableCellInterface();
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->rowIndex(), 4);
    EXPECT_EQ(position->columnIndex(), 1);
    EXPECT_EQ(position->table(), Table());

    const QList<QAccessibleInterface*> columnHeaders = position->columnHeaderCells();
    ASSERT_EQ(columnHeaders.size(), 1);
    EXPECT_EQ(columnHeaders[0], Child(2, 0));
    EXPECT_EQ(columnHeaders[0]->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(AccessibleName(columnHeaders[0]), QStringLiteral("B"));
    // A header is its own child but not a table cell, so it has no position within the body.
    EXPECT_EQ(columnHeaders[0]->tableCellInterface(), nullptr);
    const QList<QAccessibleInterface*> rowHeaders = position->rowHeaderCells();
    ASSERT_EQ(rowHeaders.size(), 1);
    EXPECT_EQ(rowHeaders[0]->role(), QAccessible::RowHeader);
    EXPECT_EQ(AccessibleName(rowHeaders[0]), QStringLiteral("5"));

    // Each pair is just past the body's last row or column, or negative, and must give no cell.
    for (const auto& [row, col] : {std::pair{29, 0}, {0, 3}, {-1, 0}, {0, -1}}) {
        EXPECT_EQ(Cells()->cellAt(row, col), nullptr) << row << "," << col;
    }
}

TEST_F(GridAccessibleTest, EveryCellIsAChildByItsIndexAndStaysTheSameObject) {
    const int cells = 4 * 30;
    // 4 columns × 30 rows = 120 children, headers and labels included, with no editor open.
    EXPECT_EQ(Table()->childCount(), cells);
    for (int index : {0, 1, 4, 5, 57, cells - 1}) {
        QAccessibleInterface* child = Table()->child(index);
        ASSERT_NE(child, nullptr) << index;
        // A second request returns the same pointer, so the interface is kept per cell rather than
        // made anew.
        EXPECT_EQ(Table()->child(index), child) << index;
        EXPECT_EQ(Table()->indexOfChild(child), index);
        EXPECT_EQ(child->parent(), Table());
    }
    EXPECT_EQ(Table()->child(cells), nullptr);
    EXPECT_EQ(Table()->child(-1), nullptr);

    // A cell of another grid is never found among this grid's children.
    TStringGrid stranger;
    EXPECT_EQ(Table()->indexOfChild(QAccessible::queryAccessibleInterface(&stranger)->child(5)), -1);
}

// A cell outlives neither its place in the grid nor the grid itself: shrinking the rows marks it
// invalid, and destroying the grid unregisters it, so its id resolves to null.
TEST_F(GridAccessibleTest, CellsGoWithTheirGrid) {
    auto grid = std::make_unique<TStringGrid>();
    QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(grid.get())->child(6);
    const QAccessible::Id id = QAccessible::uniqueId(cell);
    grid->SetRowCount(1);
    EXPECT_FALSE(cell->isValid()); // the grid lost its row
    EXPECT_TRUE(cell->state().invalid);
    grid.reset();
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
}

TEST_F(GridAccessibleTest, StatesFollowTheCurrentCellTheFocusAndTheOptions) {
    const struct {
        int Col, Row;
        bool Focusable, Focused, Selected, Editable;
    } cases[] = {
        {1, 1, true, true, true, true},     // the current cell of the focused grid
        {2, 1, true, false, false, true},   // another data cell
        {0, 1, false, false, false, false}, // a row label
        {1, 0, false, false, false, false}, // a header
    };
    // States are checked cell by cell. Only data cells are focusable and editable, and only the
    // current cell of the focused grid is focused and selected.
    for (const auto& c : cases) {
        const QAccessible::State state = Child(c.Col, c.Row)->state();
        EXPECT_EQ(bool(state.focusable), c.Focusable) << c.Col << "," << c.Row;
        EXPECT_EQ(bool(state.focused), c.Focused) << c.Col << "," << c.Row;
        EXPECT_EQ(bool(state.selected), c.Selected) << c.Col << "," << c.Row;
        EXPECT_EQ(bool(state.editable), c.Editable) << c.Col << "," << c.Row;
    }
    // With the grid focused, its focus child is the current cell.
    EXPECT_EQ(Table()->focusChild(), Child(1, 1));

    // With focus on the line edit, the current cell stays selected but is no longer focused, and
    // the table has no focus child.
    Other->setFocus();
    EXPECT_FALSE(Child(1, 1)->state().focused);
    EXPECT_TRUE(Child(1, 1)->state().selected);
    EXPECT_EQ(Table()->focusChild(), nullptr);

    // Editable follows the grid's options when queried, with no other call needed.
    Grid->Options &= ~goEditing;
    EXPECT_FALSE(Child(2, 1)->state().editable);
}

// A cell's rect is its CellRect in viewport coordinates mapped to the screen, and childAt with
// screen coordinates finds the cell there.
TEST_F(GridAccessibleTest, ACellIsWhereItIsDrawnOrOffScreen) {
    const TRect drawn = Grid->CellRect(2, 3);
    const QRect expected(Grid->viewport()->mapToGlobal(QPoint(drawn.Left, drawn.Top)),
                         QSize(drawn.Right - drawn.Left, drawn.Bottom - drawn.Top));
    EXPECT_EQ(Child(2, 3)->rect(), expected);
    EXPECT_FALSE(Child(2, 3)->state().offscreen);
    EXPECT_EQ(Table()->childAt(expected.center().x(), expected.center().y()), Child(2, 3));

    // CellRect of a row outside the view is degenerate (Right equals Left). Its accessible rect is
    // then empty and it reports offscreen and invisible.
    ASSERT_EQ(Grid->CellRect(2, 29).Right, Grid->CellRect(2, 29).Left); // below the rows in view
    EXPECT_TRUE(Child(2, 29)->rect().isEmpty());
    EXPECT_TRUE(Child(2, 29)->state().offscreen);
    EXPECT_TRUE(Child(2, 29)->state().invisible);
}

TEST_F(GridAccessibleTest, TheOpenEditorIsTheLastChildAndHasTheFocus) {
    // Keys go to whichever widget holds focus: the grid here, and the editor once it is open.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(Grid->EditorMode());
    QAccessibleInterface* editor = QAccessible::queryAccessibleInterface(Grid->InplaceEditor());
    // The open editor is child 120, one past the last cell, and it takes over as focus child.
    EXPECT_EQ(Table()->childCount(), 4 * 30 + 1);
    EXPECT_EQ(Table()->child(4 * 30), editor);
    EXPECT_EQ(Table()->indexOfChild(editor), 4 * 30);
    EXPECT_EQ(Table()->focusChild(), editor);
    EXPECT_EQ(editor->parent(), Table());
    EXPECT_EQ(editor->role(), QAccessible::EditableText);

    // A second Return reaches the editor and closes it. The editor then leaves the children, and
    // focus goes back to cell 1,1.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_FALSE(Grid->EditorMode());
    EXPECT_EQ(Table()->childCount(), 4 * 30);
    EXPECT_EQ(Table()->indexOfChild(editor), -1);
    EXPECT_EQ(Table()->focusChild(), Child(1, 1));
}

// The owner's double-click handler sees the cell under the last press, as a mouse user's would.
TEST_F(GridAccessibleTest, ARowLabelOffersTheOwnersActionAsADoubleClickOnIt) {
    // Records the cell under the last press so the test can see which cell a double-click was
    // aimed at.
    std::vector<TGridCoord> doubleClicked;
    TGridCoord pressed;
    Grid->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) { pressed = Grid->MouseCoord(x, y); };
    Grid->OnDblClick = [&](TObject*) { doubleClicked.push_back(pressed); };
    // Row labels offer no action while RowLabelAction is unset.
    EXPECT_EQ(Child(0, 5)->actionInterface(), nullptr) << "no action until the owner names one";

    Grid->RowLabelAction = "Toggle";
    // A data cell, the corner cell and a column header get no action, even with an action name
    // set.
    for (const auto& [col, row] : {std::pair{1, 5}, {0, 0}, {2, 0}}) {
        EXPECT_EQ(Child(col, row)->actionInterface(), nullptr) << col << "," << row << " is no row label";
    }
    // A data row's label offers one action, under the owner's name, with the same name localized.
    QAccessibleActionInterface* action = Child(0, 5)->actionInterface();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->actionNames(), QStringList{QStringLiteral("Toggle")});
    EXPECT_EQ(action->localizedActionName(QStringLiteral("Toggle")), QStringLiteral("Toggle"));

    // An action name the cell does not offer does nothing.
    action->doAction(QStringLiteral("Press"));
    EXPECT_TRUE(doubleClicked.empty()) << "an action the cell does not offer";
    // The action reports a press on the label and then a double-click, so the owner's handler sees
    // cell 0,5.
    action->doAction(QStringLiteral("Toggle"));
    EXPECT_EQ(doubleClicked, std::vector<TGridCoord>({{0, 5}}));

    // Below the rows in view: brought into view first, while the current cell stays where it was.
    ASSERT_EQ(Grid->CellRect(0, 29).Right, Grid->CellRect(0, 29).Left);
    // Row 29 is first scrolled into view, so that a press at its position maps back to it. The
    // current cell stays at 1,1.
    Child(0, 29)->actionInterface()->doAction(QStringLiteral("Toggle"));
    EXPECT_EQ(doubleClicked.back(), (TGridCoord{0, 29}));
    EXPECT_GT(Grid->CellRect(0, 29).Right, Grid->CellRect(0, 29).Left);
    EXPECT_EQ((TGridCoord{Grid->Col(), Grid->Row()}), (TGridCoord{1, 1}));
}

// Typing "42" opens an editor and reports each keystroke ("4", "42"). The row label action then
// closes the editor with a last report of "42", as a press on the grid would, and the cell keeps
// the text.
TEST_F(GridAccessibleTest, TheRowLabelActionEndsAnOpenEditAsAPressOnTheGridDoes) {
    std::vector<AnsiString> reports;
    Grid->OnSetEditText = [&](TObject*, int, int, const AnsiString& value) { reports.push_back(value); };
    Grid->RowLabelAction = "Toggle";
    QTest::keyClicks(Grid, QStringLiteral("42"));
    ASSERT_TRUE(Grid->EditorMode());

    Child(0, 3)->actionInterface()->doAction(QStringLiteral("Toggle"));
    EXPECT_FALSE(Grid->EditorMode());
    EXPECT_EQ(reports, (std::vector<AnsiString>{"4", "42", "42"})) << "two keys, then the close report";
    EXPECT_EQ(AnsiString(Grid->Cells[1][1]), "42");
}

TEST_F(GridAccessibleTest, ACellsDescriptionIsTheOwnersAndChangesWithItsText) {
    // Only a row label whose text starts with '*' gets the description "marked". Other cells get
    // none.
    Grid->OnGetCellDescription = [this](TObject*, int c, int r, AnsiString& value) {
        if (c == 0 && AnsiString(Grid->Cells[0][r]).starts_with("*")) {
            value = "marked";
        }
    };
    EXPECT_EQ(Child(0, 3)->text(QAccessible::Description), QString());
    // The probe is created after the handler is set and before the label changes, so it collects
    // only that change's events.
    AccessibilityProbe probe;
    // One write to the label raises both a name change and a description change, each naming the
    // cell. The name has no brackets because column 0 is fixed.
    Grid->Cells[0][3] = "*3";
    EXPECT_EQ(Child(0, 3)->text(QAccessible::Description), QStringLiteral("marked"));
    EXPECT_EQ(Child(0, 3)->text(QAccessible::Name), QStringLiteral("*3"));
    EXPECT_EQ(probe.NamesOf(QAccessible::NameChanged), std::vector<QString>{QStringLiteral("*3")});
    EXPECT_EQ(probe.NamesOf(QAccessible::DescriptionChanged), std::vector<QString>{QStringLiteral("*3")});
}

TEST_F(GridAccessibleTest, AReaderHearsTheCurrentCellMoveAndEveryCellChange) {
    // Written before the probe exists, so this write's events are not collected.
    Grid->Cells[1][2] = "7";
    AccessibilityProbe probe;

    // Down moves the current cell to 1,2, which is announced both as focus and as selection, under
    // its shown text "[7]".
    QTest::keyClick(Grid, Qt::Key_Down);
    ASSERT_EQ(Grid->Row(), 2);
    EXPECT_EQ(probe.NamesOf(QAccessible::Focus), std::vector<QString>{QStringLiteral("[7]")});
    EXPECT_EQ(probe.NamesOf(QAccessible::Selection), std::vector<QString>{QStringLiteral("[7]")});

    probe.Events.clear();
    // Writing the same text twice raises one name change. The fixed label "*3" is reported
    // unbracketed.
    Grid->Cells[2][3] = "12";
    Grid->Cells[2][3] = "12"; // the same text again is no change
    Grid->Cells[0][3] = "*3";
    EXPECT_EQ(probe.NamesOf(QAccessible::NameChanged),
              (std::vector<QString>{QStringLiteral("[12]"), QStringLiteral("*3")}));

    probe.Events.clear();
    // Typing opens the editor, whose name joins the column header and row label of its cell:
    // column 1 is "A" and row 2 is labelled "2", which gives "A 2".
    QTest::keyClicks(Grid, QStringLiteral("5"));
    EXPECT_EQ(probe.NamesOf(QAccessible::Focus).back(), QStringLiteral("A 2")) << "the editor, by header and label";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Pending events are processed before the events of closing the editor are checked.
    QApplication::processEvents();
    EXPECT_EQ(probe.NamesOf(QAccessible::NameChanged),
              (std::vector<QString>{QStringLiteral("A 2"), QStringLiteral("[5]")})); // the editor named, the cell
    EXPECT_EQ(probe.NamesOf(QAccessible::Focus).back(), QStringLiteral("[5]"));      // back on the cell

    probe.Events.clear();
    // Focus leaving the grid and coming back announces the current cell again.
    Other->setFocus();
    Grid->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(probe.NamesOf(QAccessible::Focus).back(), QStringLiteral("[5]"));
}

} // namespace
