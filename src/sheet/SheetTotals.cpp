/*
 * Sums the amount column, each row with its mark and rate, and turns the sums into field texts at
 * the form's rates and rounding. Only texts that differ are written to the fields. FTotals keeps
 * the last texts for ShownTotals and for the rate breakdown.
 */
#include "app/FR0010MN.h"

#include "platform/QtText.h"
#include "sheet/CellNumbers.h"
#include "sheet/Totals.h"

#include <QLineEdit>

namespace {

// A total that did not change is neither laid out nor repainted again.
void ShowTotal(QLineEdit* field, const AnsiString& text) {
    const QString shown = ToQString(text);
    if (field->text() != shown) {
        field->setText(shown);
    }
}

} // namespace

void TFrmFR0010MN::RecalcTotals() {
    TAmountSums sums;
    for (int r = 1; r < SGMain->RowCount(); ++r) {
        sums.Add(ReadAmount(SGMain->Cells[3][r]), IsMarkedLabel(SGMain->Cells[0][r]),
                 FReducedRows[static_cast<std::size_t>(r)]);
    }
    TTotalsTexts texts = TotalsTexts(sums, {FTaxRate, FReducedRate}, FTaxRounding);
    ShowTotal(EdtGokei, texts.Gokei);
    ShowTotal(EdtZeiKei, texts.ZeiKei);
    ShowTotal(EdtSouKei, texts.SouKei);
    ShowTotal(EdtSyokei, texts.Syokei);
    // Compared before FTotals is overwritten, so the breakdown is redrawn only when a part's text
    // differs, as when the first reduced-rate row makes the parts appear.
    const bool partsChanged = texts.Rates != FTotals.Rates;
    FTotals = std::move(texts);
    if (partsChanged) {
        ShowRateParts(FTotals.Rates);
    }
}
