#include "app/FR0010MN.h"

#include "platform/Exceptions.h"
#include "platform/QtText.h"
#include "tax/TaxSettings.h"
#include "ui/MsgDlg.h"

#include <QActionGroup>
#include <QLabel>
#include <QMenu>

#include <array>
#include <cstddef>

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

// Kept only once saved, so that the next start shows the same figures; otherwise the old choice stays.
void TFrmFR0010MN::MnuRoundingClick(TTaxRounding Rounding) {
    try {
        SaveTaxRounding(Rounding);
        FTaxRounding = Rounding;
    } catch (const Exception& failure) {
        MsgWarning(this, failure.Message());
    }
    RecalcTotals();
    ShowTaxRate();
    ShowFileCaption();
}

// The rate and rounding in force, in the status bar and as the checked choice of the menu. The section
// is read out by its text, so a screen reader hears of a change, and only of a change.
void TFrmFR0010MN::ShowTaxRate() {
    if (const QString text = ToQString(TaxRateStatusText(FTaxRate, FTaxRounding)); StbTaxRate->text() != text) {
        StbTaxRate->setText(text);
    }
    MnuRounding->actions()[static_cast<qsizetype>(FTaxRounding)]->setChecked(true);
}
