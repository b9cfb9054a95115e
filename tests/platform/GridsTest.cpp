/*
 * Tests the string grid's in-place editing, key navigation, mouse handling, scrolling and painting
 * as its owner sees them through the event handlers. The fixture shows a 4 × 30 grid with editing
 * and column sizing on, and each handler appends a line to Log. OnSelectCell refuses column 3, and
 * GetEditTextReplacement lets a test change the text loaded into the editor. Tests send keys to
 * whichever widget has focus, then compare TakeLog with the expected events. TakeLog empties the
 * log, so each check sees only the events since the last take.
 */
#include "platform/Grids.h"

#include "platform/InplaceEdit.h"
#include "platform/QtText.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// A 4 × 30 grid whose events are written to a log, as "get 1,2 'text'", "set 1,2 'text'",
// "select 1,2", "down 10,20", "dbl"; the amount-like column 3 refuses selection.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        Grid = std::make_unique<TStringGrid>();
        Grid->resize(300, 200);
        Grid->SetColCount(4);
        Grid->SetRowCount(30);
        Grid->SetDefaultColWidth(60);
        Grid->SetDefaultRowHeight(18);
        Grid->Options |= goEditing | goColSizing;
        // Logs the text offered for loading, then replaces it only when a test has set
        // GetEditTextReplacement.
        Grid->OnGetEditText = [this](TObject*, int c, int r, AnsiString& value) {
            Log.push_back("get " + Where(c, r) + " '" + value + "'");
            value = GetEditTextReplacement.value_or(value);
        };
        // " hidden" marks a report made after the editor closed, and " (cell differs)" a report
        // made before the cell holds the value. Together they show the order of copy, report and
        // hide.
        Grid->OnSetEditText = [this](TObject*, int c, int r, const AnsiString& value) {
            Log.push_back("set " + Where(c, r) + " '" + value + "'" + (Grid->EditorMode() ? "" : " hidden") +
                          (Grid->Cells[c][r] == value ? "" : " (cell differs)"));
        };
        Grid->OnSelectCell = [this](TObject*, int c, int r, bool& canSelect) {
            Log.push_back("select " + Where(c, r));
            // Column 3 can never become current.
            canSelect = c != 3;
        };
        // Logs the point and the current cell at the moment of the report, so tests can see
        // whether the current cell moved before the mouse down was raised.
        Grid->OnMouseDown = [this](TObject*, TMouseButton, TShiftState shift, int x, int y) {
            Log.push_back("down " + Where(x, y) + ((shift & ssDouble) ? " double" : "") + " at cell " +
                          Where(Grid->Col(), Grid->Row()));
        };
        Grid->OnDblClick = [this](TObject*) { Log.push_back("dbl"); };
        Grid->show();
        QApplication::setActiveWindow(Grid.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Grid.get()));
        Grid->setFocus();
    }

    static AnsiString Where(int a, int b) { return std::to_string(a) + "," + std::to_string(b); }

    // Centre of the cell in viewport coordinates, halved with integer division.
    QPoint Center(int col, int row) const {
        const TRect rect = Grid->CellRect(col, row);
        return QPoint((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2);
    }

    // Sends to focusWidget so that keys reach the editor once it is open, not the grid under it.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    void Type(const char* text) { QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text)); }

    AnsiString Cell(int col, int row) const { return Grid->Cells[col][row]; }
    // Returns the log and leaves it empty.
    std::vector<AnsiString> TakeLog() { return std::exchange(Log, {}); }

    std::unique_ptr<TStringGrid> Grid;
    std::vector<AnsiString> Log;
    std::optional<AnsiString> GetEditTextReplacement;
};

using Events = std::vector<AnsiString>;

// F2 loads the cell: the handler sees "abc" and substitutes "xyz". The editor shows the
// substitute, but neither a report nor the cell records it.
TEST_F(GridTest, EditorLoadShowsTheTextTheHandlerLeavesWithoutReportingIt) {
    Grid->Cells[1][1] = "abc";
    GetEditTextReplacement = "xyz";
    Key(Qt::Key_F2);
    EXPECT_EQ(TakeLog(), (Events{"get 1,1 'abc'"}));
    EXPECT_EQ(Grid->InplaceEditor()->text(), QStringLiteral("xyz"));
    EXPECT_EQ(Cell(1, 1), "abc");
}

// Each edit is copied and then reported: "a", "ab", and "a" after Backspace. Return repeats the
// last text as a close report. No "(cell differs)" appears, so the cell always holds the reported
// value first.
TEST_F(GridTest, EveryChangeIsCopiedToTheCellAndReportedThenTheCloseRepeatsIt) {
    Key(Qt::Key_F2);
    TakeLog();
    Type("ab");
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Return);
    EXPECT_EQ(TakeLog(), (Events{"set 1,1 'a'", "set 1,1 'ab'", "set 1,1 'a'", "set 1,1 'a'"}));
    EXPECT_FALSE(Grid->EditorMode());
    EXPECT_EQ(Cell(1, 1), "a");
}

// A printable key loads the cell and then replaces its text, so the first report is "7", not
// "old7".
TEST_F(GridTest, TypingACharacterStartsAnEditThatReplacesTheText) {
    Grid->Cells[1][1] = "old";
    Type("7");
    EXPECT_EQ(TakeLog(), (Events{"get 1,1 'old'", "set 1,1 '7'"}));
    EXPECT_TRUE(Grid->EditorMode());
}

// Return both opens and closes the editor: one load and one close report, with nothing typed in
// between.
TEST_F(GridTest, EnterOpensAndClosesTheEditorWithOneReport) {
    Key(Qt::Key_Return);
    EXPECT_TRUE(Grid->EditorMode());
    Key(Qt::Key_Return);
    EXPECT_FALSE(Grid->EditorMode());
    EXPECT_EQ(TakeLog(), (Events{"get 1,1 ''", "set 1,1 ''"}));
}

// A program write to the cell under the editor reloads the editor without a change report. A write
// to another cell causes no events.
TEST_F(GridTest, WritingTheEditedCellReloadsTheEditorWithoutAReport) {
    Key(Qt::Key_F2);
    Type("12");
    TakeLog();
    Grid->Cells[1][1] = "new";
    EXPECT_EQ(TakeLog(), (Events{"get 1,1 'new'"}));
    EXPECT_EQ(Grid->InplaceEditor()->text(), QStringLiteral("new"));
    Grid->Cells[2][1] = "other";
    EXPECT_EQ(TakeLog(), Events{});
}

// The handler rewrites the cell only when it gets the same value twice, which is the close report.
// "set '5'" comes from the keystroke and the second from Return. Neither is "hidden", so the
// editor was still open during the close report. The rewrite to "05" then reloads the editor ("get
// 1,1 '05'"), and the cell keeps "05".
TEST_F(GridTest, TheCloseReportComesBeforeTheEditorIsHiddenAndAWriteThenReloads) {
    AnsiString last;
    Grid->OnSetEditText = [this, &last](TObject*, int c, int r, const AnsiString& value) {
        Log.push_back("set '" + value + "'" + (Grid->EditorMode() ? "" : " hidden"));
        if (value == last) {
            Grid->Cells[c][r] = "0" + value; // a commit rewriting the cell under the closing editor
        }
        last = value;
    };
    Key(Qt::Key_F2);
    Type("5");
    Key(Qt::Key_Return);
    EXPECT_EQ(TakeLog(), (Events{"get 1,1 ''", "set '5'", "set '5'", "get 1,1 '05'"}));
    EXPECT_EQ(Cell(1, 1), "05");
    EXPECT_FALSE(Grid->EditorMode());
}

TEST_F(GridTest, ARefusedMoveLeavesTheCurrentCellAndTheEditor) {
    Grid->SetCol(2);
    Key(Qt::Key_F2);
    Type("9");
    TakeLog();
    // Moving right asks about 3,1, is refused, and closes nothing.
    Key(Qt::Key_Right);
    EXPECT_EQ(TakeLog(), (Events{"select 3,1"}));
    EXPECT_EQ(Grid->Col(), 2);
    EXPECT_TRUE(Grid->EditorMode());
    // A move made by the program meets the same refusal.
    Grid->SetCol(3);
    EXPECT_EQ(Grid->Col(), 2);
    EXPECT_TRUE(Grid->EditorMode());
}

TEST_F(GridTest, TheEditorFollowsTheCurrentCell) {
    Key(Qt::Key_F2);
    Type("4");
    TakeLog();
    // The new cell is asked about first, then the old cell gets its close report, then the new
    // cell is loaded. The editor stays open.
    Key(Qt::Key_Down);
    EXPECT_EQ(TakeLog(), (Events{"select 1,2", "set 1,1 '4'", "get 1,2 ''"}));
    EXPECT_TRUE(Grid->EditorMode());
    EXPECT_EQ(Grid->Row(), 2);
}

// The editor covers its cell, but never the grid's frame or scroll bars: a row cut off at the bottom of
// the view is edited in what is left of it, and a row scrolled away takes the editor out of sight.
TEST_F(GridTest, TheEditorCoversWhatIsInViewOfItsCell) {
    // A cell's rectangle in grid coordinates, cut to the viewport's geometry, which leaves out the
    // frame and scroll bars.
    const auto viewed = [this](int col, int row) {
        const TRect cell = Grid->CellRect(col, row);
        return QRect(Grid->viewport()->pos() + QPoint(cell.Left, cell.Top),
                     QSize(cell.Right - cell.Left, cell.Bottom - cell.Top)) &
               Grid->viewport()->geometry();
    };
    Grid->SetRow(12);
    Key(Qt::Key_F2);
    ASSERT_TRUE(Grid->EditorMode());
    EXPECT_EQ(Grid->InplaceEditor()->geometry(), viewed(1, 12));
    EXPECT_EQ(Grid->InplaceEditor()->height(), 18);

    // Row 12 becomes the one cut off at the bottom.
    Grid->verticalScrollBar()->setValue(12 - (Grid->viewport()->height() - 19) / 19 - Grid->FixedRows());
    const QRect cutOff = viewed(1, 12);
    ASSERT_FALSE(cutOff.isEmpty());
    ASSERT_LT(cutOff.height(), 18);
    EXPECT_EQ(Grid->InplaceEditor()->geometry(), cutOff);

    // With row 12 scrolled out of view, the editor stays open but is moved wholly outside the
    // viewport.
    Grid->verticalScrollBar()->setValue(Grid->verticalScrollBar()->maximum());
    ASSERT_TRUE(Grid->EditorMode());
    EXPECT_FALSE(Grid->InplaceEditor()->geometry().intersects(Grid->viewport()->geometry()));
}

TEST_F(GridTest, KeysMoveTheCurrentCellWithinTheSelectableCells) {
    const struct {
        const char* Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        int Col;
        int Row;
    } cases[] = {
        {"down", Qt::Key_Down, Qt::NoModifier, 1, 2},
        {"right", Qt::Key_Right, Qt::NoModifier, 2, 2},
        {"right into the refused column", Qt::Key_Right, Qt::NoModifier, 2, 2},
        {"ctrl+home", Qt::Key_Home, Qt::ControlModifier, 1, 1},
        {"up at the top stays", Qt::Key_Up, Qt::NoModifier, 1, 1},
        {"left never reaches the fixed column", Qt::Key_Left, Qt::NoModifier, 1, 1},
        {"end goes to the last column, which refuses", Qt::Key_End, Qt::NoModifier, 1, 1},
        {"ctrl+end refused too", Qt::Key_End, Qt::ControlModifier, 1, 1},
    };
    // The cases run in sequence, each from where the last one left the current cell. A move onto
    // column 3 is refused and leaves the cell where it was.
    for (const auto& c : cases) {
        Key(c.Key, c.Modifiers);
        EXPECT_EQ(Grid->Col(), c.Col) << c.Name;
        EXPECT_EQ(Grid->Row(), c.Row) << c.Name;
    }
}

TEST_F(GridTest, PageDownAndPageUpMoveByTheRowsInView) {
    // page is the number of rows the first PageDown moved from row 1. It must exceed 5, and later
    // pages move by the same count.
    Key(Qt::Key_PageDown);
    const int page = Grid->Row() - 1;
    EXPECT_GT(page, 5);
    EXPECT_NE(Grid->CellRect(1, Grid->Row()), TRect{}) << "scrolled into view";
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Grid->Row(), 1 + 2 * page);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(Grid->Row(), 1 + page);
}

TEST_F(GridTest, APressClosesTheEditorMovesAndThenReportsTheMouseDown) {
    Key(Qt::Key_F2);
    Type("8");
    TakeLog();
    const QPoint target = Center(2, 3);
    // The press closes the editor with its report, asks to select the new cell, and then reports
    // the mouse down with 2,3 already current.
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, Qt::NoModifier, target);
    EXPECT_EQ(TakeLog(),
              (Events{"set 1,1 '8'", "select 2,3", "down " + Where(target.x(), target.y()) + " at cell 2,3"}));
    EXPECT_FALSE(Grid->EditorMode());
}

TEST_F(GridTest, APressOnARefusedCellStillClosesTheEditor) {
    Key(Qt::Key_F2);
    Type("8");
    TakeLog();
    const QPoint target = Center(3, 1);
    // The press is refused as a move but still closes the editor, and the mouse down is reported
    // at the old current cell 1,1.
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, Qt::NoModifier, target);
    EXPECT_EQ(TakeLog(),
              (Events{"set 1,1 '8'", "select 3,1", "down " + Where(target.x(), target.y()) + " at cell 1,1"}));
}

TEST_F(GridTest, DoubleClickIsRaisedBeforeTheSecondPress) {
    const QPoint target = Center(0, 4);
    // Pressing a fixed label does not move the current cell. The log shows the double-click raised
    // between the two presses, and the second press carries ssDouble.
    DoubleClick(Grid->viewport(), target);
    const AnsiString at = Where(target.x(), target.y());
    EXPECT_EQ(TakeLog(), (Events{"down " + at + " at cell 1,1", "dbl", "down " + at + " double at cell 1,1"}));
}

TEST_F(GridTest, ADoubleClickInTheEditorIsTheGridsDoubleClick) {
    Key(Qt::Key_F2);
    TakeLog();
    // A double-click in the editor raises only the grid's double-click, without mouse downs, and
    // leaves the editor open.
    DoubleClick(Grid->InplaceEditor(), QPoint(3, 3));
    EXPECT_EQ(TakeLog(), (Events{"dbl"}));
    EXPECT_TRUE(Grid->EditorMode());
}

TEST_F(GridTest, MouseCoordMapsPointsToCellsAndMissesToMinusOne) {
    const TRect cell = Grid->CellRect(2, 3);
    // A cell covers its Left and Top edges but not Right and Bottom, so Right − 1, Bottom − 1 is
    // its last point.
    EXPECT_EQ(Grid->MouseCoord(cell.Left, cell.Top), (TGridCoord{2, 3}));
    EXPECT_EQ(Grid->MouseCoord(cell.Right - 1, cell.Bottom - 1), (TGridCoord{2, 3}));
    // Point 1,1 falls in the fixed corner cell.
    EXPECT_EQ(Grid->MouseCoord(1, 1), (TGridCoord{0, 0}));
    const TRect last = Grid->CellRect(3, 1);
    // A point right of the last column, or at a negative coordinate, hits no cell and maps to
    // -1,-1.
    EXPECT_EQ(Grid->MouseCoord(last.Right + 5, cell.Top), (TGridCoord{-1, -1}));
    EXPECT_EQ(Grid->MouseCoord(-1, 5), (TGridCoord{-1, -1}));
}

// Escape puts back the text of the last load and reports it as a change and then as a close, so that
// the owner sees the cell come back; a write by the program in between is a new load.
TEST_F(GridTest, EscapeReportsTheTextOfTheLastLoadAsAChangeAndAClose) {
    const struct {
        const char* Name;
        bool RewriteWhileEditing;
        Events Expected;
        const char* Cell;
    } cases[] = {
        {"typed since opening", false, {"set 1,1 'keep'", "set 1,1 'keep'"}, "keep"},
        {"typed since the program rewrote the cell", true, {"set 1,1 'new'", "set 1,1 'new'"}, "new"},
    };
    // Escape closes each case's editor and returns focus to the grid, so the next case starts
    // fresh from cell 1,1.
    for (const auto& c : cases) {
        Grid->Cells[1][1] = "keep";
        Key(Qt::Key_F2);
        Type("xy");
        // The write reloads the editor with "new", which becomes the text that Escape brings back.
        if (c.RewriteWhileEditing) {
            Grid->Cells[1][1] = "new";
            Type("z");
        }
        TakeLog();
        Key(Qt::Key_Escape);
        EXPECT_EQ(TakeLog(), c.Expected) << c.Name;
        EXPECT_FALSE(Grid->EditorMode()) << c.Name;
        EXPECT_EQ(Cell(1, 1), c.Cell) << c.Name;
        EXPECT_EQ(QApplication::focusWidget(), Grid.get()) << c.Name;
    }
}

TEST_F(GridTest, EscapeWithNothingTypedSinceTheLoadMakesOnlyTheCloseReport) {
    Grid->Cells[1][1] = "keep";
    Key(Qt::Key_F2);
    Type("x");
    // After the reload the editor already shows "new", so Escape has nothing to put back and only
    // reports the close.
    Grid->Cells[1][1] = "new"; // reloads the editor
    TakeLog();
    Key(Qt::Key_Escape);
    EXPECT_EQ(TakeLog(), (Events{"set 1,1 'new'"}));
    EXPECT_EQ(Cell(1, 1), "new");
}

// A keystroke or a paste that puts the same text over a selection is one change, reported once.
TEST_F(GridTest, ReplacingASelectionWithTheSameTextIsReportedOnce) {
    const struct {
        const char* Name;
        std::function<void()> Replace;
    } cases[] = {
        {"typed", [this] { Type("5"); }},
        {"pasted",
         [this] {
             QApplication::clipboard()->setText(QStringLiteral("5"));
             Key(Qt::Key_V, Qt::ControlModifier);
         }},
    };
    // Each case ends with Escape. Its reports stay in the log until the next case's TakeLog
    // discards them.
    for (const auto& c : cases) {
        Grid->Cells[1][1] = "5";
        Key(Qt::Key_Return); // opens with the whole text selected
        TakeLog();
        c.Replace();
        EXPECT_EQ(TakeLog(), (Events{"set 1,1 '5'"})) << c.Name;
        EXPECT_TRUE(Grid->EditorMode()) << c.Name;
        Key(Qt::Key_Escape);
    }
}

TEST_F(GridTest, WheelAndScrollBarScrollTheRowsUnderTheFixedRow) {
    // One notch of the wheel down (angle delta −120), sent straight to the viewport.
    QWheelEvent wheel(QPointF(50, 50), Grid->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Grid->viewport(), &wheel);
    // One notch scrolled the rows from 1 to 4. Row 0 stays in place as the fixed header, and row 1
    // is now out of view with an empty rect.
    EXPECT_EQ(Grid->TopRow(), 4);
    EXPECT_EQ(Grid->MouseCoord(Center(1, 0).x(), Center(1, 0).y()), (TGridCoord{1, 0}));
    EXPECT_EQ(Grid->MouseCoord(Center(1, 4).x(), Center(1, 4).y()), (TGridCoord{1, 4}));
    EXPECT_EQ(Grid->CellRect(1, 1), TRect{});
    // Scrolling to the end brings row 29 wholly into view but leaves the current cell at row 1.
    Grid->verticalScrollBar()->setValue(Grid->verticalScrollBar()->maximum());
    EXPECT_EQ(Grid->CellRect(1, 29).Bottom <= Grid->viewport()->height(), true);
    EXPECT_EQ(Grid->Row(), 1) << "scrolling does not move the current cell";
}

TEST_F(GridTest, MovingTheCurrentCellOutOfViewScrollsIt) {
    // Moving the current cell to a row out of view scrolls it in, so its rect is no longer empty.
    Grid->SetRow(25);
    EXPECT_NE(Grid->CellRect(1, 25), TRect{});
    EXPECT_GT(Grid->TopRow(), 1);
}

TEST_F(GridTest, DraggingAHeaderLineWidensTheColumn) {
    const TRect header = Grid->CellRect(1, 0);
    // A point on the right border of column 1's header, where dragging resizes.
    const QPoint line(header.Right, (header.Top + header.Bottom) / 2);
    QTest::mousePress(Grid->viewport(), Qt::LeftButton, Qt::NoModifier, line);
    // The drag is sent as a move event with the left button held, 25 pixels to the right.
    QMouseEvent move(QEvent::MouseMove, QPointF(line + QPoint(25, 0)),
                     Grid->viewport()->mapToGlobal(QPointF(line + QPoint(25, 0))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(Grid->viewport(), &move);
    QTest::mouseRelease(Grid->viewport(), Qt::LeftButton, Qt::NoModifier, line + QPoint(25, 0));
    // Only the dragged column grows, from 60 to 60 + 25 = 85.
    EXPECT_EQ(Grid->ColWidths(1), 85);
    EXPECT_EQ(Grid->ColWidths(2), 60);
}

TEST_F(GridTest, TabEndsTheEditAndLeavesTheGrid) {
    QWidget window;
    // The grid joins a window with a line edit after it, so that Tab has a widget to move to.
    Grid->setParent(&window);
    auto* next = new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Grid->setFocus();
    Key(Qt::Key_F2);
    Type("3");
    TakeLog();
    Key(Qt::Key_Tab);
    // Tab closes the edit with one close report and takes focus out of the grid.
    EXPECT_EQ(TakeLog(), (Events{"set 1,1 '3'"}));
    EXPECT_FALSE(Grid->EditorMode());
    EXPECT_EQ(QApplication::focusWidget(), next);
    // Taking the grid back out of the window before the window is destroyed keeps the window from
    // deleting the widget the unique_ptr still owns.
    Grid->setParent(nullptr);
}

// What the draw handler found for a cell: its state and the brush and font colours the grid set on
// the canvas beforehand.
struct DrawnCell {
    TGridDrawState State;
    TColor Brush;
    TColor FontColor;
    bool operator==(const DrawnCell&) const = default;
};

TEST_F(GridTest, RepaintPreparesTheCanvasForEachCellBeforeTheHandler) {
    std::map<std::pair<int, int>, DrawnCell> drawn;
    // The canvas colours are read inside the handler, so they show what the grid prepared for that
    // cell.
    Grid->OnDrawCell = [&](TObject*, int c, int r, TRect, TGridDrawState state) {
        drawn[{c, r}] = DrawnCell{state, Grid->Canvas->Brush.Color, Grid->Canvas->Font.Color};
    };
    const TColor text = Grid->Font().Color;
    Grid->Repaint();
    // The focused current cell is drawn like a plain data cell (window brush, normal text) with
    // the selected and focused flags. Fixed cells get the button-face brush.
    EXPECT_EQ(drawn.at({1, 1}), (DrawnCell{gdSelected | gdFocused, clWindow, text})) << "current cell, focused";
    EXPECT_EQ(drawn.at({2, 2}), (DrawnCell{0, clWindow, text}));
    EXPECT_EQ(drawn.at({0, 2}), (DrawnCell{gdFixed, clBtnFace, text}));
    EXPECT_EQ(drawn.at({2, 0}), (DrawnCell{gdFixed, clBtnFace, text}));

    drawn.clear();
    // Without focus, the current cell is drawn in the highlight colours.
    Grid->clearFocus();
    Grid->Repaint();
    EXPECT_EQ(drawn.at({1, 1}), (DrawnCell{gdSelected, clHighlight, clHighlightText})) << "current cell, not focused";

    drawn.clear();
    Grid->setFocus();
    Key(Qt::Key_F2);
    Grid->Repaint();
    // While the editor is open, its cell is left out of painting, and the other cells are still
    // drawn.
    EXPECT_FALSE(drawn.contains({1, 1})) << "the cell under the editor is not painted";
    EXPECT_TRUE(drawn.contains({2, 1}));
}

} // namespace
