#include "app/FR0010MN.h"

#include "platform/QtText.h"
#include "platform/SysUtils.h"
#include "sheet/CellNumbers.h"
#include "sheet/UserNumber.h"

#include <QLineEdit>

bool GivesARow(const TPastedRow& Pasted) {
    return Pasted.Marked.value_or(false) || Pasted.Reduced.value_or(false) ||
           (Pasted.Price && IsUserNumber(*Pasted.Price)) || (Pasted.Quantity && IsUserNumber(*Pasted.Quantity));
}

namespace {

bool IsUnread(const std::optional<AnsiString>& Value) {
    return Value && !ReadUserNumber(*Value).Read;
}

} // namespace

// Each row the block gives something is committed as a typed entry; the totals are the caller's. What
// cannot be read leaves its cell as it was, and a row given nothing is left whole, its mark included.
TPastedCount TFrmFR0010MN::ApplyPastedRows(const TPastedBlock& Block) {
    std::vector<bool> filled(static_cast<std::size_t>(SGMain->RowCount()));
    TPastedCount count;
    for (const TPastedRow& pasted : Block.Rows) {
        count.Unread += (IsUnread(pasted.Price) ? 1 : 0) + (IsUnread(pasted.Quantity) ? 1 : 0);
        if (!GivesARow(pasted)) {
            continue;
        }
        if (pasted.Price && !IsUnread(pasted.Price)) {
            SGMain->Cells[PriceCol][pasted.Row] = *pasted.Price;
        }
        if (pasted.Quantity && !IsUnread(pasted.Quantity)) {
            SGMain->Cells[QuantityCol][pasted.Row] = *pasted.Quantity;
        }
        if (pasted.Marked) {
            SGMain->Cells[LabelCol][pasted.Row] =
                *pasted.Marked ? SubtotalMark + IntToStr(pasted.Row) : IntToStr(pasted.Row);
        }
        if (pasted.Reduced) {
            SetReduced(pasted.Row, *pasted.Reduced);
        }
        CommitRow(pasted.Row); // finds nothing unread: only values read were written
        if (!filled[static_cast<std::size_t>(pasted.Row)]) {
            filled[static_cast<std::size_t>(pasted.Row)] = true;
            ++count.Filled;
        }
    }
    return count;
}

// The block's rows on an emptied sheet, its totals worked out; an open edit is dropped with the sheet it
// was on. The caller makes it a step, or the start.
TPastedCount TFrmFR0010MN::LoadQuotation(const TPastedBlock& Block) {
    SGMain->HideEditor();
    for (int r = 1; r < SGMain->RowCount(); ++r) {
        SGMain->Cells[LabelCol][r] = IntToStr(r);
        for (const int col : {PriceCol, QuantityCol, AmountCol}) {
            SGMain->Cells[col][r] = AnsiString();
        }
        SetReduced(r, false);
    }
    const TPastedCount count = ApplyPastedRows(Block);
    SGMain->SetCol(PriceCol);
    SGMain->SetRow(1);
    RecalcTotals();
    return count;
}

// The sheet as it is now is where the session starts: no step leads to it, so no undo takes it away.
void TFrmFR0010MN::KeepAsStart() {
    for (int r = 1; r < SGMain->RowCount(); ++r) {
        FCommitted[static_cast<std::size_t>(r)] = SheetRow(r);
    }
}

// Each filled or marked row as the last step left it, so that an edit still open is not part of it.
std::vector<TQuotationRow> TFrmFR0010MN::CommittedQuotationRows() const {
    std::vector<TQuotationRow> rows;
    for (const TSheetRow& row : FCommitted) {
        const bool marked = IsMarkedLabel(row.Label);
        // A marked row without values too, so that its mark travels with the quotation; its rate likewise.
        if (row.Row > 0 &&
            (!row.Price.empty() || !row.Quantity.empty() || !row.Amount.empty() || marked || row.Reduced)) {
            rows.push_back({row.Row, row.Price, row.Quantity, row.Amount, marked, row.Reduced});
        }
    }
    return rows;
}

TTotalsTexts TFrmFR0010MN::ShownTotals() const {
    return FTotals;
}
