/*
 * Keeps a table of texts in one flat vector indexed row * ColCount + col, with a width per column
 * and one shared row height, and shows it in a scroll area whose fixed rows and columns stay at
 * the top and left. The scroll bar values set FTopRow and FLeftCol, and ColumnX, RowY, CellRect
 * and MouseCoord map cells to viewport pixels and back from those two fields. The current cell
 * moves only through MoveCurrent, which asks OnSelectCell, scrolls, repaints and announces. The
 * in-place editor opens on F2, Enter or typing, writes each edit straight into its cell, and is
 * closed by HideEditor or CancelEditor. A left press in the fixed rows near a column edge starts
 * column sizing instead of selecting.
 */
#include "platform/Grids.h"

#include "platform/GridAccessible.h"
#include "platform/InplaceEdit.h"
#include "platform/QtText.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QInputMethod>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <limits>

namespace {

// SizingMargin is the number of pixels on either side of a column's right edge that grab for
// sizing; MinColWidth is the narrowest a drag can make a column; WheelRows is the number of rows
// one wheel notch scrolls.
constexpr int SizingMargin = 2;
constexpr int MinColWidth = 2;
constexpr int WheelRows = 3;

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier) {
        shift |= ssShift;
    }
    if (modifiers & Qt::AltModifier) {
        shift |= ssAlt;
    }
    if (modifiers & Qt::ControlModifier) {
        shift |= ssCtrl;
    }
    if (buttons & Qt::LeftButton) {
        shift |= ssLeft;
    }
    if (buttons & Qt::RightButton) {
        shift |= ssRight;
    }
    if (buttons & Qt::MiddleButton) {
        shift |= ssMiddle;
    }
    return shift;
}

// Any other button, such as a side button, is reported as mbLeft.
TMouseButton MouseButtonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::RightButton:
        return TMouseButton::mbRight;
    case Qt::MiddleButton:
        return TMouseButton::mbMiddle;
    default:
        return TMouseButton::mbLeft;
    }
}

} // namespace

// Goes through SetCellText, so an assignment repaints, announces and reloads an open editor on
// that cell.
TGridCell& TGridCell::operator=(const AnsiString& text) {
    FGrid.SetCellText(FCol, FRow, text);
    return *this;
}

TStringGrid::TStringGrid(QWidget* parent)
    : QAbstractScrollArea(parent), Canvas(new TCanvas(this)), FEditor(new TInplaceEdit(this)) {
    // StrongFocus takes focus on click and Tab, and WA_InputMethodEnabled lets composed text reach
    // inputMethodEvent, which opens the editor.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Tracking lets mouseMoveEvent run with no button held, so the sizing cursor can follow the
    // pointer.
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Base);
    FEditor->hide();
    connect(FEditor, &QLineEdit::textEdited, this, &TStringGrid::EditorTextEdited);
    FCells.resize(static_cast<size_t>(FColCount * FRowCount));
    FColWidths.assign(static_cast<size_t>(FColCount), FDefaultColWidth);
    // The scroll position is read from the scroll bar values in scrollContentsBy, so a change made
    // in code with setValue moves the grid too.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { scrollContentsBy(0, 0); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { scrollContentsBy(0, 0); });
}

// The editor goes first: it calls back into the grid, and the owner's handlers may be gone already.
TStringGrid::~TStringGrid() {
    // With the flag cleared first, EditorTextEdited and EditorLostFocus return at once if the
    // editor calls back while it is being destroyed.
    FEditorShown = false;
    delete FEditor;
    delete Canvas;
}

// Invalid cells are ignored, and unchanged text returns before any repaint or announcement. It
// never reloads the editor, so the editor's own edits pass through here without resetting its text
// or caret.
void TStringGrid::StoreCell(int col, int row, const AnsiString& text) {
    if (!ValidCell(col, row)) {
        return;
    }
    AnsiString& cell = FCells[static_cast<size_t>(row * FColCount + col)];
    if (cell == text) {
        return; // nothing to repaint or announce
    }
    cell = text;
    InvalidateCell(col, row);
    AnnounceCellText(*this, col, row);
}

// The stored text is left as it is; only the returned copy is changed by OnGetDisplayText.
AnsiString TStringGrid::DisplayText(int col, int row) {
    AnsiString text = CellText(col, row);
    if (OnGetDisplayText) {
        OnGetDisplayText(this, col, row, text);
    }
    return text;
}

void TStringGrid::SetCellText(int col, int row, const AnsiString& text) {
    StoreCell(col, row, text);
    // A program change to the cell being edited is shown in the editor. LoadEditor uses setText,
    // which does not emit textEdited, so this does not loop back into EditorTextEdited.
    if (FEditorShown && col == FEditCol && row == FEditRow) {
        LoadEditor();
    }
}

// The flat layout depends on FColCount, so each row's first min(old, new) texts are moved to their
// new index. For example, with 3 columns cut to 2, cell (1, 1) moves from index 4 to index 3, and
// the third column is dropped.
void TStringGrid::SetColCount(int count) {
    count = std::max(count, 1);
    std::vector<AnsiString> cells(static_cast<size_t>(count * FRowCount));
    for (int row = 0; row < FRowCount; ++row) {
        for (int col = 0; col < std::min(count, FColCount); ++col) {
            cells[static_cast<size_t>(row * count + col)] =
                std::move(FCells[static_cast<size_t>(row * FColCount + col)]);
        }
    }
    FCells = std::move(cells);
    FColWidths.resize(static_cast<size_t>(count), FDefaultColWidth);
    FColCount = count;
    // At least one non-fixed column is kept, and the current and left columns are clamped into the
    // scrolling part.
    FFixedCols = std::min(FFixedCols, count - 1);
    FCol = std::clamp(FCol, FFixedCols, count - 1);
    FLeftCol = std::clamp(FLeftCol, FFixedCols, count - 1);
    UpdateScrollBars();
    viewport()->update();
}

void TStringGrid::SetRowCount(int count) {
    count = std::max(count, 1);
    // Rows sit one after another at the end of the vector, so resizing keeps the surviving rows in
    // place and new rows start empty.
    FCells.resize(static_cast<size_t>(FColCount * count));
    FRowCount = count;
    FFixedRows = std::min(FFixedRows, count - 1);
    FRow = std::clamp(FRow, FFixedRows, count - 1);
    FTopRow = std::clamp(FTopRow, FFixedRows, count - 1);
    UpdateScrollBars();
    viewport()->update();
}

void TStringGrid::SetDefaultColWidth(int width) {
    FDefaultColWidth = width;
    // Every column, including one sized by hand, is reset to the new width.
    FColWidths.assign(static_cast<size_t>(FColCount), width);
    UpdateScrollBars();
    PlaceEditor();
    viewport()->update();
}

void TStringGrid::SetDefaultRowHeight(int height) {
    FDefaultRowHeight = height;
    UpdateScrollBars();
    PlaceEditor();
    viewport()->update();
}

int TStringGrid::ColWidths(int col) const {
    // An out-of-range column reads as width 0.
    return col >= 0 && col < FColCount ? FColWidths[static_cast<size_t>(col)] : 0;
}

void TStringGrid::SetColWidths(int col, int width) {
    if (col >= 0 && col < FColCount) {
        FColWidths[static_cast<size_t>(col)] = width;
        UpdateScrollBars();
        PlaceEditor();
        viewport()->update();
    }
}

void TStringGrid::SetFont(const TFont& font) {
    ::SetFont(this, font);
}

// Fixed columns come first, then the columns from FLeftCol, each taking its width plus one grid
// line. A scrolled-off column gives -1, while a column to the right of the view still gets an x
// beyond the viewport. For example, with 1 fixed column, FLeftCol 3, widths 64 and a line width of
// 1, column 4 starts at 65 + 65 = 130.
int TStringGrid::ColumnX(int col) const {
    if (col < 0 || col >= FColCount || (col >= FFixedCols && col < FLeftCol)) {
        return -1;
    }
    int x = 0;
    for (int c = 0; c < std::min(col, FFixedCols); ++c) {
        x += FColWidths[static_cast<size_t>(c)] + GridLineWidth;
    }
    for (int c = FLeftCol; c < col; ++c) {
        x += FColWidths[static_cast<size_t>(c)] + GridLineWidth;
    }
    return x;
}

int TStringGrid::RowY(int row) const {
    if (row < 0 || row >= FRowCount || (row >= FFixedRows && row < FTopRow)) {
        return -1;
    }
    // All rows share one height, so a multiply is enough. For example, with 1 fixed row, FTopRow
    // 5, height 24 and a line width of 1, row 7 has visible index 3 and y = 75.
    const int visibleIndex = row < FFixedRows ? row : FFixedRows + row - FTopRow;
    return visibleIndex * (FDefaultRowHeight + GridLineWidth);
}

// The rectangle leaves out the grid lines to its right and below. A cell that is scrolled away or
// starts past the viewport gives an empty TRect, which callers detect with Right <= Left. A partly
// visible cell keeps its full size.
TRect TStringGrid::CellRect(int col, int row) const {
    const int x = ColumnX(col);
    const int y = RowY(row);
    if (x < 0 || y < 0 || x >= viewport()->width() || y >= viewport()->height()) {
        return TRect{};
    }
    return TRect{x, y, x + FColWidths[static_cast<size_t>(col)], y + FDefaultRowHeight};
}

TGridCoord TStringGrid::MouseCoord(int X, int Y) const {
    TGridCoord coord;
    // Each visible column owns its width plus the line to its right, so a click on a line picks
    // the cell to its left.
    for (int col : ColumnsInView()) {
        const int x = ColumnX(col);
        if (X >= x && X < x + FColWidths[static_cast<size_t>(col)] + GridLineWidth) {
            coord.X = col;
        }
    }
    const int rowPitch = FDefaultRowHeight + GridLineWidth;
    if (Y >= 0 && rowPitch > 0) {
        const int visibleIndex = Y / rowPitch;
        const int row = visibleIndex < FFixedRows ? visibleIndex : FTopRow + visibleIndex - FFixedRows;
        if (row < FRowCount) {
            coord.Y = row;
        }
    }
    // A point below the last row, right of the last column or outside the viewport gives a default
    // TGridCoord.
    if (coord.X < 0 || coord.Y < 0 || X >= viewport()->width() || Y >= viewport()->height()) {
        return TGridCoord{};
    }
    return coord;
}

std::vector<int> TStringGrid::ColumnsInView() const {
    std::vector<int> cols;
    // The list stops at the first column whose left edge is at or past the viewport edge, so a
    // partly visible last column is included; RowsInView works the same way.
    const auto inView = [&](int col) { return ColumnX(col) < viewport()->width(); };
    for (int col = 0; col < FFixedCols && inView(col); ++col) {
        cols.push_back(col);
    }
    for (int col = FLeftCol; col < FColCount && inView(col); ++col) {
        cols.push_back(col);
    }
    return cols;
}

std::vector<int> TStringGrid::RowsInView() const {
    std::vector<int> rows;
    const auto inView = [&](int row) { return RowY(row) < viewport()->height(); };
    for (int row = 0; row < FFixedRows && inView(row); ++row) {
        rows.push_back(row);
    }
    for (int row = FTopRow; row < FRowCount && inView(row); ++row) {
        rows.push_back(row);
    }
    return rows;
}

int TStringGrid::VisibleRowCount() const {
    const int pitch = FDefaultRowHeight + GridLineWidth;
    // Counts the rows that fully fit below the fixed rows; the last row's bottom line may fall
    // outside. For example, height 200, 1 fixed row and a pitch of 25 give (200 - 25 + 1) / 25 =
    // 7. The result is never below 1.
    return std::max(1, (viewport()->height() - FFixedRows * pitch + GridLineWidth) / pitch);
}

// The result can be negative when the fixed columns are wider than the viewport.
int TStringGrid::ScrollingWidth() const {
    int width = viewport()->width();
    for (int c = 0; c < FFixedCols; ++c) {
        width -= FColWidths[static_cast<size_t>(c)] + GridLineWidth;
    }
    return width;
}

int TStringGrid::VisibleColCount() const {
    int available = ScrollingWidth();
    int count = 0;
    for (int c = FLeftCol; c < FColCount; ++c) {
        available -= FColWidths[static_cast<size_t>(c)] + GridLineWidth;
        if (available + GridLineWidth < 0) {
            break;
        }
        ++count;
    }
    return std::max(1, count);
}

void TStringGrid::UpdateScrollBars() {
    // The vertical value is the count of scrolled rows, and its maximum leaves the last row at the
    // bottom of the view.
    const int rowMax = std::max(0, FRowCount - FFixedRows - VisibleRowCount());
    verticalScrollBar()->setRange(0, rowMax);
    verticalScrollBar()->setPageStep(VisibleRowCount());

    // Walks back from the last column to find the leftmost FLeftCol that still shows the last
    // column fully. For example, with 200 pixels, widths 64 and a line width of 1, the remainder
    // goes 135, 70, 5, then -60, so lastLeft is the third column from the end.
    int available = ScrollingWidth();
    int lastLeft = FColCount - 1;
    for (int c = FColCount - 1; c >= FFixedCols; --c) {
        available -= FColWidths[static_cast<size_t>(c)] + GridLineWidth;
        if (available + GridLineWidth < 0) {
            break;
        }
        lastLeft = c;
    }
    horizontalScrollBar()->setRange(0, std::max(0, lastLeft - FFixedCols));
    horizontalScrollBar()->setPageStep(VisibleColCount());
}

// The pixel deltas are ignored; the grid scrolls by whole rows and columns taken from the scroll
// bar values.
void TStringGrid::scrollContentsBy(int, int) {
    FTopRow = FFixedRows + verticalScrollBar()->value();
    FLeftCol = FFixedCols + horizontalScrollBar()->value();
    PlaceEditor();
    viewport()->update();
}

void TStringGrid::ScrollInView(int col, int row) {
    // Fixed rows and columns are always on screen, so they never scroll. A row above the top
    // becomes the top row, and a row below becomes the last fully visible one.
    if (row >= FFixedRows) {
        if (row < FTopRow) {
            verticalScrollBar()->setValue(row - FFixedRows);
        } else if (row >= FTopRow + VisibleRowCount()) {
            verticalScrollBar()->setValue(row - VisibleRowCount() + 1 - FFixedRows);
        }
    }
    if (col >= FFixedCols) {
        if (col < FLeftCol) {
            horizontalScrollBar()->setValue(col - FFixedCols);
        }
        // Column widths differ, so the view steps one column at a time. Each setValue updates
        // FLeftCol through the valueChanged connection before the test runs again, and the scroll
        // bar maximum bounds the loop.
        while (col >= FLeftCol + VisibleColCount() &&
               horizontalScrollBar()->value() < horizontalScrollBar()->maximum()) {
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + 1);
        }
    }
}

void TStringGrid::InvalidateCell(int col, int row) {
    const TRect rect = CellRect(col, row);
    // A cell out of view has nothing to repaint.
    if (rect.Right > rect.Left) {
        viewport()->update(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
    }
}

bool TStringGrid::FocusCell(int col, int row) {
    // Fixed and out-of-range cells are refused, so callers cannot make a header cell current.
    if (col < FFixedCols || col >= FColCount || row < FFixedRows || row >= FRowCount) {
        return false;
    }
    return MoveCurrent(col, row);
}

bool TStringGrid::MoveCurrent(int col, int row) {
    // Moving to the cell that is already current only scrolls it into view; OnSelectCell is not
    // asked and nothing is announced.
    if (col == FCol && row == FRow) {
        ScrollInView(col, row);
        return true;
    }
    bool canSelect = true;
    if (OnSelectCell) {
        OnSelectCell(this, col, row, canSelect);
    }
    if (!canSelect) {
        return false;
    }
    // An open editor follows the current cell: closed on the old cell, loaded on the new one.
    const bool editing = FEditorShown;
    // The editor closes before FCol and FRow change, so its final report and repaint go to the old
    // cell. It then reopens on the new cell with all its text selected.
    if (editing) {
        HideEditor();
    }
    InvalidateCell(FCol, FRow);
    FCol = col;
    FRow = row;
    ScrollInView(col, row);
    InvalidateCell(FCol, FRow);
    if (editing) {
        ShowEditor(true);
    }
    AnnounceCurrentCell(*this);
    return true;
}

void TStringGrid::ShowEditor(bool selectAll) {
    // Nothing happens if the editor is already open, editing is off, or the current cell is fixed.
    if (FEditorShown || !(Options & goEditing) || FCol < FFixedCols || FRow < FFixedRows) {
        return;
    }
    FEditorShown = true;
    // The edited cell is stored apart from the current one, so PaintCell, SetCellText and the
    // editor's reports keep to that cell.
    FEditCol = FCol;
    FEditRow = FRow;
    NameEditor(*this, FEditCol, FEditRow);
    LoadEditor();
    PlaceEditor();
    FEditor->show();
    FEditor->setFocus(Qt::OtherFocusReason);
    if (selectAll) {
        FEditor->selectAll();
    } else {
        FEditor->end(false);
    }
    // PaintCell skips the edited cell from now on, so the editor covers it.
    InvalidateCell(FEditCol, FEditRow);
}

void TStringGrid::LoadEditor() {
    // The cell's own text, before OnGetEditText changes it, is kept so that CancelEditor can tell
    // whether typing changed the cell.
    FEditorLoadedText = CellText(FEditCol, FEditRow);
    AnsiString value = FEditorLoadedText;
    if (OnGetEditText) {
        OnGetEditText(this, FEditCol, FEditRow, value);
    }
    FEditor->setText(ToQString(value)); // a program's text is no user change: no report
}

void TStringGrid::EditorTextEdited() {
    if (!FEditorShown) {
        return;
    }
    // Each keystroke goes straight into the cell. OnSetEditText is called even when the cell
    // already holds the text, as in the repeated report sent on close.
    const AnsiString text = FromQString(FEditor->text());
    if (CellText(FEditCol, FEditRow) != text) {
        StoreCell(FEditCol, FEditRow, text);
    }
    if (OnSetEditText) {
        OnSetEditText(this, FEditCol, FEditRow, text);
    }
}

void TStringGrid::HideEditor() {
    if (!FEditorShown || FEditorClosing) {
        return;
    }
    // The flag stops a nested HideEditor, CancelEditor or EditorLostFocus from running while the
    // owner's OnSetEditText handler sees the close report.
    FEditorClosing = true;
    EditorTextEdited(); // the close report repeats the final text
    FEditorClosing = false;
    FEditorShown = false;
    // The focus comes back before the editor goes, so that Qt need not look for a widget to take it.
    if (FEditor->hasFocus()) {
        setFocus(Qt::OtherFocusReason);
    }
    FEditor->hide();
    InvalidateCell(FEditCol, FEditRow);
    // Cleared so that no cell matches the edited one any more.
    FEditCol = FEditRow = -1;
}

// Escape abandons what was typed since the editor was last loaded. The cell's text goes back as a change
// and then closes like any edit, so that the owner commits the row from what the cell shows.
void TStringGrid::CancelEditor() {
    if (!FEditorShown || FEditorClosing) {
        return;
    }
    // A restored text is reported as an edit, which StoreCell writes back into the cell before
    // HideEditor's final report.
    if (CellText(FEditCol, FEditRow) != FEditorLoadedText) {
        FEditor->setText(ToQString(FEditorLoadedText));
        EditorTextEdited();
    }
    HideEditor();
}

void TStringGrid::PlaceEditor() {
    if (!FEditorShown) {
        return;
    }
    const TRect rect = CellRect(FEditCol, FEditRow);
    // The editor is a child of the grid, not of the viewport, so the cell rectangle is shifted by
    // the viewport's position and clipped so that it never covers the scroll bars.
    const QRect inView =
        QRect(viewport()->pos() + QPoint(rect.Left, rect.Top), QSize(rect.Right - rect.Left, rect.Bottom - rect.Top)) &
        viewport()->geometry();
    if (!inView.isEmpty()) {
        FEditor->setGeometry(inView);
    } else {
        FEditor->move(-FEditor->width() - 1, -FEditor->height() - 1); // scrolled out of view, still editing
    }
}

// A double click in the editor reaches the owner as the grid's OnDblClick.
void TStringGrid::EditorDblClick() {
    if (OnDblClick) {
        OnDblClick(this);
    }
}

void TStringGrid::EditorLostFocus(Qt::FocusReason reason) {
    // Another window coming to the front does not end the edit; another control taking the focus does.
    if (!FEditorShown || FEditorClosing || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) {
        return;
    }
    // Focus coming back to the grid keeps the edit open, and focusInEvent then hands it to the
    // editor again.
    if (QApplication::focusWidget() != this) {
        HideEditor();
    }
}

// Computes a target and clamps it into the scrolling cells. For example, PageDown from row 5 with
// 7 visible rows and 10 rows goes to 12, clamped to 9. The key counts as handled even when
// OnSelectCell refuses the move.
bool TStringGrid::HandleNavigationKey(QKeyEvent* event) {
    int col = FCol;
    int row = FRow;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Up:
        --row;
        break;
    case Qt::Key_Down:
        ++row;
        break;
    case Qt::Key_Left:
        --col;
        break;
    case Qt::Key_Right:
        ++col;
        break;
    case Qt::Key_PageUp:
        row -= VisibleRowCount();
        break;
    case Qt::Key_PageDown:
        row += VisibleRowCount();
        break;
    case Qt::Key_Home:
        col = FFixedCols;
        row = ctrl ? FFixedRows : row;
        break;
    case Qt::Key_End:
        col = FColCount - 1;
        row = ctrl ? FRowCount - 1 : row;
        break;
    default:
        return false;
    }
    event->accept();
    col = std::clamp(col, FFixedCols, FColCount - 1);
    row = std::clamp(row, FFixedRows, FRowCount - 1);
    MoveCurrent(col, row);
    return true;
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
    if (HandleNavigationKey(event)) {
        return;
    }
    switch (event->key()) {
    // F2 opens the editor with the caret at the end, while Enter opens it with all text selected.
    case Qt::Key_F2:
        ShowEditor(false);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ShowEditor(true);
        return;
    default:
        break;
    }
    const QString text = event->text();
    const bool typed = !text.isEmpty() && text.at(0).isPrint() &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (typed && (Options & goEditing)) {
        // Typing into a cell replaces its text, as in a spreadsheet.
        ShowEditor(true);
        if (FEditorShown) {
            // The same key event is sent again to the editor, so the typed character replaces the
            // selected text.
            QCoreApplication::sendEvent(FEditor, event);
            return;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void TStringGrid::inputMethodEvent(QInputMethodEvent* event) {
    // Composed text opens the editor the same way typed text does.
    ShowEditor(true);
    if (FEditorShown) {
        QCoreApplication::sendEvent(FEditor, event);
    } else {
        QAbstractScrollArea::inputMethodEvent(event);
    }
}

int TStringGrid::SizingColumnAt(int x, int y) const {
    // Only the band of fixed rows, with goColSizing set, offers sizing. The first column whose
    // right edge lies within SizingMargin wins; for example, an edge at 64 grabs x from 62 to 66.
    // Scrolled-off columns are skipped.
    if (!(Options & goColSizing) || y < 0 || y >= FFixedRows * (FDefaultRowHeight + GridLineWidth)) {
        return -1;
    }
    for (int col = 0; col < FColCount; ++col) {
        const int left = ColumnX(col);
        if (left >= 0) {
            const int line = left + FColWidths[static_cast<size_t>(col)];
            if (x >= line - SizingMargin && x <= line + SizingMargin) {
                return col;
            }
        }
    }
    return -1;
}

void TStringGrid::Press(QMouseEvent* event, TShiftState extra) {
    const QPoint pos = event->position().toPoint();
    // A press anywhere on the grid outside the editor ends the edit, even where the cell may not be selected.
    HideEditor();
    // Within the left button, sizing wins over selecting, and a press on a fixed cell leaves the
    // current cell where it is.
    if (event->button() == Qt::LeftButton) {
        const int sizing = SizingColumnAt(pos.x(), pos.y());
        if (sizing >= 0) {
            FSizingCol = sizing;
            FSizingStartX = pos.x();
            FSizingStartWidth = FColWidths[static_cast<size_t>(sizing)];
        } else {
            const TGridCoord cell = MouseCoord(pos.x(), pos.y());
            if (cell.X >= FFixedCols && cell.Y >= FFixedRows) {
                MoveCurrent(cell.X, cell.Y);
            }
        }
    }
    // OnMouseDown runs for every button after any selection; extra adds ssDouble for the press of
    // a double click.
    if (OnMouseDown) {
        OnMouseDown(this, MouseButtonOf(event->button()), ShiftStateOf(event->modifiers(), event->buttons()) | extra,
                    pos.x(), pos.y());
    }
}

void TStringGrid::mousePressEvent(QMouseEvent* event) {
    Press(event, 0);
}

// Qt delivers a double click as press, release, double click, release, so Press runs a second time
// here with ssDouble added.
void TStringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && OnDblClick) {
        OnDblClick(this);
    }
    Press(event, ssDouble);
}

// Replays the event sequence of a real double click at the cell's centre, so that the same
// handlers run. The cell is scrolled into view first and skipped if it still has no rectangle.
void TStringGrid::DblClickCell(int col, int row) {
    if (!ValidCell(col, row)) {
        return;
    }
    ScrollInView(col, row);
    const TRect rect = CellRect(col, row);
    if (rect.Right <= rect.Left) {
        return;
    }
    const QPointF centre((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2);
    const QPointF global = viewport()->mapToGlobal(centre);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                    QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, centre, global, Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport(), &event);
    }
}

void TStringGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (FSizingCol >= 0) {
        // The width is the start width plus the drag distance, but never below MinColWidth; for
        // example, 64 dragged from x 100 to 80 gives 44.
        SetColWidths(FSizingCol, std::max(MinColWidth, FSizingStartWidth + pos.x() - FSizingStartX));
        return;
    }
    viewport()->setCursor(SizingColumnAt(pos.x(), pos.y()) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void TStringGrid::mouseReleaseEvent(QMouseEvent*) {
    // Any button release ends sizing.
    FSizingCol = -1;
}

void TStringGrid::wheelEvent(QWheelEvent* event) {
    // One notch is 120 units, and the integer division drops smaller deltas. A positive y delta
    // scrolls up by WheelRows rows, and x scrolls by one column per notch; setValue keeps the
    // values in range.
    const QPoint steps = event->angleDelta() / 120;
    verticalScrollBar()->setValue(verticalScrollBar()->value() - steps.y() * WheelRows);
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - steps.x());
    event->accept();
}

// Only the current cell shows the focus: the base classes would repaint the whole grid, frame and all.
void TStringGrid::focusInEvent(QFocusEvent* event) {
    // While editing, the focus is passed on so that typing continues in the editor.
    if (FEditorShown) {
        FEditor->setFocus(event->reason());
    } else {
        AnnounceFocusedCell(*this);
    }
    InvalidateCell(FCol, FRow);
}

void TStringGrid::focusOutEvent(QFocusEvent*) {
    // Repaints the current cell, so that it drops the focus frame and shows the highlight.
    InvalidateCell(FCol, FRow);
    // What the base class does besides repainting: the on-screen keyboard goes with the focus.
    if (qApp->autoSipEnabled() && testAttribute(Qt::WA_InputMethodEnabled)) {
        QGuiApplication::inputMethod()->hide();
    }
}

// A grid made smaller keeps its current cell in view.
void TStringGrid::resizeEvent(QResizeEvent* event) {
    // The base class resizes the viewport first, because the scroll ranges and visible counts
    // depend on its size.
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
    ScrollInView(FCol, FRow);
    PlaceEditor();
}

// The open editor counts as the grid having the focus, so the current cell still paints as focused
// while it is edited.
bool TStringGrid::IsFocused() const {
    const QWidget* active = window()->focusWidget();
    return active == this || active == FEditor;
}

void TStringGrid::Repaint() {
    // Paints at once, unlike update, which waits for the event loop.
    viewport()->repaint();
}

// Repaints and announces a cell when its state changes while its stored text stays the same;
// invalid cells are ignored.
void TStringGrid::CellStateChanged(int col, int row) {
    if (ValidCell(col, row)) {
        InvalidateCell(col, row);
        AnnounceCellText(*this, col, row);
    }
}

void TStringGrid::SetFocus() {
    setFocus(Qt::OtherFocusReason);
}
