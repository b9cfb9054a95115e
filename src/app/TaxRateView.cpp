#include "app/FR0010MN.h"

#include "platform/Exceptions.h"
#include "platform/FieldPanel.h"
#include "platform/QtText.h"
#include "tax/FR0020TX.h"
#include "tax/TaxSettings.h"
#include "ui/MsgDlg.h"

#include <QActionGroup>
#include <QLabel>
#include <QMenu>

#include <array>
#include <cstddef>

namespace {

QString PartText(const TRatePart& Part) {
    return ToQString(Part.Rate + "対象 " + Part.Base + " 消費税 " + Part.Tax);
}

} // namespace

void TFrmFR0010MN::CreateRoundingMenu() {
    MnuRounding = MnuOption->addMenu(ToQString("端数処理(&R)"));
    auto* choices = new QActionGroup(MnuRounding);
    const std::array<const char*, 4> captions = {"小数4桁まで(&4)", "切り捨て(&D)", "四捨五入(&R)", "切り上げ(&U)"};
    for (std::size_t i = 0; i < captions.size(); ++i) {
        QAction* item = choices->addAction(MnuRounding->addAction(ToQString(captions[i])));
        item->setCheckable(true);
        const auto rounding = static_cast<TTaxRounding>(i);
        connect(item, &QAction::triggered, this, [this, rounding] { MnuRoundingClick(rounding); });
    }
}

// The totals are recomputed however the dialog closes; a file's saved figures may no longer be the sheet's.
void TFrmFR0010MN::MnuTaxClick(TObject*) {
    FrmFR0020TX->ShowModal();
    AfterTaxChange();
}

void TFrmFR0010MN::MnuKeigenTaxClick(TObject*) {
    FrmFR0020TXKeigen->ShowModal();
    AfterTaxChange();
}

// Kept only once saved, so that the next start shows the same figures; otherwise the old choice stays.
void TFrmFR0010MN::MnuRoundingClick(TTaxRounding Rounding) {
    try {
        SaveTaxRounding(Rounding);
        FTaxRounding = Rounding;
    } catch (const Exception& failure) {
        MsgWarning(this, failure.Message());
    }
    AfterTaxChange();
}

void TFrmFR0010MN::AfterTaxChange() {
    RecalcTotals();
    ShowTaxRate();
    ShowFileCaption();
}

// The rate and rounding in force, in the status bar and as the checked choice of the menu; the reduced rate
// too while a row is at it. The section is read out by its text, so a screen reader hears of a change, and
// only of a change.
void TFrmFR0010MN::ShowTaxRate() {
    const std::optional<Fixed4> reduced = FTotals.Rates.empty() ? std::nullopt : std::optional(FReducedRate);
    if (const QString text = ToQString(TaxRateStatusText(FTaxRate, FTaxRounding, reduced));
        StbTaxRate->text() != text) {
        StbTaxRate->setText(text);
    }
    MnuRounding->actions()[static_cast<qsizetype>(FTaxRounding)]->setChecked(true);
}

// Each rate's base and tax, as invoices state them, while a row is at the reduced rate: two lines under
// the fields, whose height the sheet gives up while they show.
void TFrmFR0010MN::ShowRateParts(const std::vector<TRatePart>& Parts) {
    const bool shown = !Parts.empty();
    if (shown) {
        LblStandardPart->setText(PartText(Parts[0]));
        LblReducedPart->setText(PartText(Parts[1]));
    }
    if (shown == LblStandardPart->isHidden()) {
        LblStandardPart->setVisible(shown);
        LblReducedPart->setVisible(shown);
        LayOut();
    }
    ShowTaxRate();
}
