#include "app/FR0010MN.h"

#include "platform/QtText.h"
#include "platform/StatusNote.h"
#include "sheet/CellNumbers.h"
#include "sheet/EntryMessages.h"
#include "sheet/UserNumber.h"

void TFrmFR0010MN::InitSheet() {
    SGMain->Cells[1][0] = "単価";
    SGMain->Cells[2][0] = "数量";
    SGMain->Cells[3][0] = "金額";
    FReducedRows.assign(static_cast<std::size_t>(SGMain->RowCount()), false);
    FCommitted.assign(static_cast<std::size_t>(SGMain->RowCount()), TSheetRow());
    for (int r = 1; r < SGMain->RowCount(); ++r) {
        SGMain->Cells[0][r] = IntToStr(r);
        FCommitted[static_cast<std::size_t>(r)] = SheetRow(r);
    }
}

void TFrmFR0010MN::SGMainGetEditText(TObject*, int, int, AnsiString&) {
    FEditText = EditSentinel;
}

// Every change of the editor is reported; the report that repeats the previous text is the
// one made as the editor closes, and commits the row.
void TFrmFR0010MN::SGMainSetEditText(TObject*, int, int ARow, const AnsiString& Value) {
    if (Value != FEditText) {
        FEditText = Value;
        return;
    }
    const std::vector<TUnreadValue> unread = CommitRow(ARow);
    RecalcTotals();
    static const QString entry = ToQString("行目の入力"); // converted once: this runs with every commit
    RecordStep(QString::number(ARow) + entry, ARow, ARow, false);
    if (!unread.empty()) {
        StbNote->Show(UnreadableMessage(ToQString(unread.front().Text), ARow, unread.front().Col));
    }
}

// The row's price and quantity read as a user writes numbers, written back canonical, and their amount.
// What cannot be read counts as 0 and is emptied, so that the row still adds up.
std::vector<TUnreadValue> TFrmFR0010MN::CommitRow(int ARow) {
    std::vector<TUnreadValue> unread;
    int values[3] = {};
    for (int col : {1, 2}) {
        const TUserNumber number = ReadUserNumber(SGMain->Cells[col][ARow]);
        if (!number.Read) {
            unread.push_back({col, SGMain->Cells[col][ARow]});
        }
        values[col] = number.Value;
        SGMain->Cells[col][ARow] = CellText(number.Value);
    }
    SGMain->Cells[3][ARow] = CellText(RowAmount(values[1], values[2]));
    return unread;
}

// The amount column is computed, never edited.
void TFrmFR0010MN::SGMainSelectCell(TObject*, int ACol, int, bool& CanSelect) {
    if (ACol == 3) {
        CanSelect = false;
    }
}

void TFrmFR0010MN::SGMainMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
    FMouseX = X;
    FMouseY = Y;
}

// Judged by the last press on the grid, so a double-click inside the editor counts where that press was.
void TFrmFR0010MN::SGMainDblClick(TObject*) {
    const TGridCoord cell = SGMain->MouseCoord(FMouseX, FMouseY);
    const bool onALabel = cell.Y > 0 && cell.X == 0;
    if (onALabel) {
        ToggleMark(cell.Y);
    }
    RecalcTotals();
    if (onALabel) {
        RecordMarkStep(cell.Y);
    }
}

void TFrmFR0010MN::RecordMarkStep(int ARow) {
    RecordStep(ToQString("%1行目の小計対象の切替").arg(ARow), ARow, ARow, true);
}

// The label is rebuilt from the row number when the mark goes, not by taking the prefix away.
void TFrmFR0010MN::ToggleMark(int ARow) {
    const AnsiString label = SGMain->Cells[0][ARow];
    SGMain->Cells[0][ARow] = IsMarkedLabel(label) ? IntToStr(ARow) : SubtotalMark + label;
    SGMain->Repaint();
}

void TFrmFR0010MN::ClearSheet() {
    for (int r = 1; r < SGMain->RowCount(); ++r) {
        SGMain->Cells[0][r] = IntToStr(r);
        for (int k = 1; k < SGMain->ColCount(); ++k) {
            SGMain->Cells[k][r] = AnsiString();
        }
        SetReduced(r, false);
    }
    SGMain->SetCol(1);
    SGMain->SetRow(1);
    SGMain->Repaint();
    RecalcTotals();
    RecordStep(ToQString("クリア"), 1, SGMain->RowCount() - 1, false);
    SGMain->SetFocus();
}

void TFrmFR0010MN::ClearMarks() {
    for (int r = 1; r < SGMain->RowCount(); ++r) {
        SGMain->Cells[0][r] = IntToStr(r);
    }
    SGMain->Repaint();
    RecalcTotals();
    RecordStep(ToQString("小計対象クリア"), 1, SGMain->RowCount() - 1, true);
}
