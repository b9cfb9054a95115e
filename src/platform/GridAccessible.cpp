/*
 * Exposes a string grid to accessibility clients as a table. As children, every cell, fixed or
 * not, is numbered row by row, and while the in-place editor is open it is one extra child after
 * the last cell. The table interface instead counts only non-fixed cells, offset by the fixed rows
 * and columns. Cell interfaces are created on first request, registered with Qt and remembered by
 * row and column, so a cell always yields the same interface until the grid's interface deletes
 * them. The free functions raise selection, focus, name and description events.
 */
#include "platform/GridAccessible.h"

#include "platform/Grids.h"
#include "platform/InplaceEdit.h"
#include "platform/QtText.h"

#include <QApplication>
#include <QWindow>

namespace {

int IndexOf(const TStringGrid& grid, int col, int row) {
    // With ColCount 5, column 2 of row 3 is child 17.
    return row * grid.ColCount() + col;
}

QRect OnScreen(const TStringGrid& grid, const TRect& rect) {
    // A rectangle with no width yields an empty QRect, which state() reports as invisible and
    // offscreen.
    if (rect.Right <= rect.Left) {
        return {};
    }
    // Accessibility clients expect screen coordinates, so the corner is mapped from the viewport
    // to global.
    const QPoint topLeft = grid.viewport()->mapToGlobal(QPoint(rect.Left, rect.Top));
    return {topLeft, QSize(rect.Right - rect.Left, rect.Bottom - rect.Top)};
}

// The shown texts of the fixed cells above a column and left of a row.
QStringList HeadersOf(TStringGrid& grid, int col) {
    QStringList headers;
    for (int row = 0; row < grid.FixedRows(); ++row) {
        headers << ToQString(grid.DisplayText(col, row));
    }
    return headers;
}

QStringList LabelsOf(TStringGrid& grid, int row) {
    QStringList labels;
    for (int col = 0; col < grid.FixedCols(); ++col) {
        labels << ToQString(grid.DisplayText(col, row));
    }
    return labels;
}

void Announce(TStringGrid& grid, int col, int row, QAccessible::Event type) {
    QAccessibleEvent event(&grid, type);
    event.setChild(IndexOf(grid, col, row));
    QAccessible::updateAccessibility(&event);
}

} // namespace

TGridAccessible::TGridAccessible(TStringGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}

TGridAccessible::~TGridAccessible() {
    // Each id was registered by Cell; unregistering deletes that cell's interface.
    for (const auto& [cell, id] : FCells) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

TStringGrid* TGridAccessible::Grid() const {
    return static_cast<TStringGrid*>(widget());
}

QAccessibleInterface* TGridAccessible::Editor() const {
    return Grid()->EditorMode() ? QAccessible::queryAccessibleInterface(Grid()->InplaceEditor()) : nullptr;
}

QAccessibleInterface* TGridAccessible::Cell(int col, int row) const {
    const TStringGrid* grid = Grid();
    if (col < 0 || col >= grid->ColCount() || row < 0 || row >= grid->RowCount()) {
        return nullptr;
    }
    // try_emplace adds a placeholder id only for an unseen row and column, so each cell is
    // registered once. Entries stay after the grid shrinks, and those cells then report themselves
    // invalid.
    auto [it, added] = FCells.try_emplace({row, col});
    if (added) {
        it->second = QAccessible::registerAccessibleInterface(new TGridCellAccessible(Grid(), col, row));
    }
    return QAccessible::accessibleInterface(it->second);
}

int TGridAccessible::childCount() const {
    // A 5 by 4 grid with the editor open has 21 children, and the editor is index 20.
    return Grid()->ColCount() * Grid()->RowCount() + (Grid()->EditorMode() ? 1 : 0);
}

QAccessibleInterface* TGridAccessible::child(int index) const {
    const int cells = Grid()->ColCount() * Grid()->RowCount();
    if (index < 0) {
        return nullptr;
    }
    if (index < cells) {
        // Index 17 with ColCount 5 is column 2, row 3.
        return Cell(index % Grid()->ColCount(), index / Grid()->ColCount());
    }
    return index == cells ? Editor() : nullptr;
}

int TGridAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (!child) {
        return -1;
    }
    if (child->object() && child->object() == Grid()->InplaceEditor()) {
        // The editor is recognised by its widget; while editing is off it is not a child.
        return Grid()->EditorMode() ? Grid()->ColCount() * Grid()->RowCount() : -1;
    }
    const auto* cell = dynamic_cast<const TGridCellAccessible*>(child);
    // Cells of another grid, or beyond the grid's current size, are not its children.
    if (!cell || cell->Grid() != Grid() || !cell->isValid()) {
        return -1;
    }
    return IndexOf(*Grid(), cell->Col(), cell->Row());
}

QAccessibleInterface* TGridAccessible::childAt(int x, int y) const {
    if (QAccessibleInterface* editor = Editor(); editor && editor->rect().contains(x, y)) {
        return editor;
    }
    const QPoint point = Grid()->viewport()->mapFromGlobal(QPoint(x, y));
    const TGridCoord cell = Grid()->MouseCoord(point.x(), point.y());
    // Cell checks the range, so a point that maps outside the cells gives null.
    return Cell(cell.X, cell.Y);
}

QAccessibleInterface* TGridAccessible::focusChild() const {
    if (QAccessibleInterface* editor = Editor(); editor && Grid()->InplaceEditor()->hasFocus()) {
        return editor;
    }
    // The current cell counts as focused only while the grid itself holds the focus.
    return Grid()->hasFocus() ? Cell(Grid()->Col(), Grid()->Row()) : nullptr;
}

void* TGridAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface) {
        return static_cast<QAccessibleTableInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface* TGridAccessible::cellAt(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) {
        return nullptr;
    }
    // Table coordinates leave out fixed cells: with one fixed row and one fixed column, cellAt(0,
    // 0) is grid cell (1, 1).
    return Cell(column + Grid()->FixedCols(), row + Grid()->FixedRows());
}

int TGridAccessible::selectedCellCount() const {
    return selectedCells().size();
}

QList<QAccessibleInterface*> TGridAccessible::selectedCells() const {
    const TStringGrid* grid = Grid();
    // The selection is at most the current cell; when that cell is fixed its table coordinates are
    // out of range and the list is empty.
    if (QAccessibleInterface* current = cellAt(grid->Row() - grid->FixedRows(), grid->Col() - grid->FixedCols())) {
        return {current};
    }
    return {};
}

// Several fixed rows make one description, a line each.
QString TGridAccessible::columnDescription(int column) const {
    return HeadersOf(*Grid(), column + Grid()->FixedCols()).join(QLatin1Char('\n'));
}

QString TGridAccessible::rowDescription(int row) const {
    return LabelsOf(*Grid(), row + Grid()->FixedRows()).join(QLatin1Char('\n'));
}

int TGridAccessible::columnCount() const {
    return Grid()->ColCount() - Grid()->FixedCols();
}

int TGridAccessible::rowCount() const {
    return Grid()->RowCount() - Grid()->FixedRows();
}

TGridCellAccessible::TGridCellAccessible(TStringGrid* grid, int col, int row) : FGrid(grid), FCol(col), FRow(row) {}

bool TGridCellAccessible::isValid() const {
    // Becomes invalid once the grid is gone or has shrunk past this cell.
    return FGrid && FCol < FGrid->ColCount() && FRow < FGrid->RowCount();
}

QWindow* TGridCellAccessible::window() const {
    return FGrid ? FGrid->window()->windowHandle() : nullptr;
}

QAccessibleInterface* TGridCellAccessible::parent() const {
    return QAccessible::queryAccessibleInterface(FGrid.data());
}

QString TGridCellAccessible::text(QAccessible::Text t) const {
    if (!isValid()) {
        return {};
    }
    if (t == QAccessible::Name) {
        return ToQString(FGrid->DisplayText(FCol, FRow));
    }
    // The description is asked of the grid's handler on each request; with no handler it is empty.
    if (t == QAccessible::Description && FGrid->OnGetCellDescription) {
        AnsiString description;
        FGrid->OnGetCellDescription(FGrid, FCol, FRow, description);
        return ToQString(description);
    }
    return {};
}

QRect TGridCellAccessible::rect() const {
    return isValid() ? OnScreen(*FGrid, FGrid->CellRect(FCol, FRow)) : QRect();
}

QAccessible::Role TGridCellAccessible::role() const {
    if (!isValid()) {
        return QAccessible::Cell;
    }
    // Fixed rows are tested first, so a corner cell that is both fixed row and fixed column is a
    // column header.
    if (FRow < FGrid->FixedRows()) {
        return QAccessible::ColumnHeader;
    }
    return FCol < FGrid->FixedCols() ? QAccessible::RowHeader : QAccessible::Cell;
}

QAccessible::State TGridCellAccessible::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    if (rect().isEmpty()) {
        state.invisible = true;
        state.offscreen = true;
    }
    // Fixed cells report only visibility; they are not focusable, selectable or editable.
    if (IsFixed()) {
        return state;
    }
    state.focusable = true;
    state.selectable = true;
    state.selected = IsCurrent();
    state.focused = IsCurrent() && FGrid->hasFocus();
    // Editable follows the grid's goEditing option bit.
    state.editable = (FGrid->Options & goEditing) != 0;
    return state;
}

void* TGridCellAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The table-cell interface is offered only for cells that have table coordinates, that is
    // non-fixed ones.
    if (type == QAccessible::TableCellInterface && isValid() && !IsFixed()) {
        return static_cast<QAccessibleTableCellInterface*>(this);
    }
    if (type == QAccessible::ActionInterface && !actionNames().isEmpty()) {
        return static_cast<QAccessibleActionInterface*>(this);
    }
    return nullptr;
}

bool TGridCellAccessible::isSelected() const {
    return isValid() && IsCurrent();
}

QList<QAccessibleInterface*> TGridCellAccessible::columnHeaderCells() const {
    QList<QAccessibleInterface*> headers;
    if (auto* grid = dynamic_cast<TGridAccessible*>(parent())) {
        for (int row = 0; row < FGrid->FixedRows(); ++row) {
            headers << grid->Cell(FCol, row);
        }
    }
    return headers;
}

QList<QAccessibleInterface*> TGridCellAccessible::rowHeaderCells() const {
    QList<QAccessibleInterface*> headers;
    if (auto* grid = dynamic_cast<TGridAccessible*>(parent())) {
        for (int col = 0; col < FGrid->FixedCols(); ++col) {
            headers << grid->Cell(col, FRow);
        }
    }
    return headers;
}

int TGridCellAccessible::columnIndex() const {
    return FGrid ? FCol - FGrid->FixedCols() : -1;
}

int TGridCellAccessible::rowIndex() const {
    return FGrid ? FRow - FGrid->FixedRows() : -1;
}

QStringList TGridCellAccessible::actionNames() const {
    // Only row labels, fixed column and non-fixed row, carry the grid's single named action.
    if (!isValid() || !IsRowLabel() || FGrid->RowLabelAction.empty()) {
        return {};
    }
    return {ToQString(FGrid->RowLabelAction)};
}

void TGridCellAccessible::doAction(const QString& name) {
    if (actionNames().contains(name) && !IsBlocked()) {
        // Runs the grid's double-click on the cell, as the mouse would.
        FGrid->DblClickCell(FCol, FRow);
    }
}

bool TGridCellAccessible::IsFixed() const {
    return FCol < FGrid->FixedCols() || FRow < FGrid->FixedRows();
}

bool TGridCellAccessible::IsRowLabel() const {
    return FCol < FGrid->FixedCols() && FRow >= FGrid->FixedRows();
}

bool TGridCellAccessible::IsCurrent() const {
    return FCol == FGrid->Col() && FRow == FGrid->Row();
}

// A modal window other than the grid's own stands over it: the grid takes no click then, nor a reader's action.
bool TGridCellAccessible::IsBlocked() const {
    // The grid's own window being modal does not block it; any other active modal window does.
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != FGrid->window();
}

void AnnounceCurrentCell(TStringGrid& grid) {
    // Building events is skipped when no accessibility client is active.
    if (!QAccessible::isActive()) {
        return;
    }
    // Selection is always announced, focus only while the grid holds the keyboard focus.
    Announce(grid, grid.Col(), grid.Row(), QAccessible::Selection);
    if (grid.hasFocus()) {
        Announce(grid, grid.Col(), grid.Row(), QAccessible::Focus);
    }
}

// Qt announces the grid itself once its focus-in is handled; the cell is to be heard after that.
void AnnounceFocusedCell(TStringGrid& grid) {
    if (!QAccessible::isActive()) {
        return;
    }
    // With the grid as context, Qt drops the queued call if the grid is destroyed first; the focus
    // and editor state are checked again when it runs.
    QMetaObject::invokeMethod(
        &grid,
        [&grid] {
            if (grid.hasFocus() && !grid.EditorMode()) {
                Announce(grid, grid.Col(), grid.Row(), QAccessible::Focus);
            }
        },
        Qt::QueuedConnection);
}

// The editor is read out under its cell's column header and row label, as the cell itself would be.
void NameEditor(TStringGrid& grid, int col, int row) {
    if (QAccessible::isActive()) {
        // A column header "Price" over a row label "Apples" names the editor "Price Apples";
        // several fixed rows or columns add one word each.
        grid.InplaceEditor()->setAccessibleName((HeadersOf(grid, col) + LabelsOf(grid, row)).join(QLatin1Char(' ')));
    }
}

// What a cell's description says may follow from its text.
void AnnounceCellText(TStringGrid& grid, int col, int row) {
    if (QAccessible::isActive()) {
        // The name always changes with the text; a description change is raised only when a
        // handler can supply one.
        Announce(grid, col, row, QAccessible::NameChanged);
        if (grid.OnGetCellDescription) {
            Announce(grid, col, row, QAccessible::DescriptionChanged);
        }
    }
}
