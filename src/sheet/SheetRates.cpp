#include "app/FR0010MN.h"

#include "platform/QtText.h"
#include "sheet/CellNumbers.h"

// The current row's rate, switched as its mark is; an open editor stays as it is.
void TFrmFR0010MN::MnuKeigenToggleClick(TObject*) {
    const int row = SGMain->Row();
    ToggleReduced(row);
    RecalcTotals();
    RecordStep(ToQString("%1行目の軽減税率").arg(row), row, row, true);
}

void TFrmFR0010MN::ToggleReduced(int ARow) {
    SetReduced(ARow, !FReducedRows[static_cast<std::size_t>(ARow)]);
}

// The row's label shows the rate, beside its unchanged text.
void TFrmFR0010MN::SetReduced(int ARow, bool Reduced) {
    if (FReducedRows[static_cast<std::size_t>(ARow)] != Reduced) {
        FReducedRows[static_cast<std::size_t>(ARow)] = Reduced;
        SGMain->CellStateChanged(LabelCol, ARow);
    }
}
