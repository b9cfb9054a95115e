#pragma once

// The tax-rate dialog: one box for the rate as a decimal fraction, saved to the settings file and
// taken over by the main window on OK. It always closes with Cancel as its modal result. The same dialog
// sets the reduced rate (軽減税率).

#include "platform/AnsiString.h"
#include "platform/Forms.h"
#include "sheet/Fixed4.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TFrmFR0010MN;

// Which of the main window's rates a dialog shows and sets, and how it keeps it.
struct TRateSetting {
    const char* Caption;
    const char* Label;
    int LabelLeft;
    Fixed4 TFrmFR0010MN::*Rate;
    Fixed4 (*Save)(const AnsiString& Text);
};

extern const TRateSetting StandardRateSetting; // 税率設定
extern const TRateSetting ReducedRateSetting;  // 軽減税率設定

class TFrmFR0020TX : public TForm {
    Q_OBJECT

public:
    explicit TFrmFR0020TX(QWidget* Owner = nullptr, const TRateSetting& Setting = StandardRateSetting);

    QLabel* Label1;
    QLineEdit* EdtZeiritu;
    QPushButton* BtnOK;
    QPushButton* BtnCancel;

    void FormShow(TObject* Sender);
    void BtnCancelClick(TObject* Sender);
    void BtnOKClick(TObject* Sender);
    void EdtZeirituEnter(TObject* Sender);
    void EdtZeirituChange(TObject* Sender);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void hideEvent(QHideEvent* event) override;

private:
    const TRateSetting& FSetting;
    // The box holds the dialog's focus: getting it back with the window is no new entry.
    bool FBoxEntered = false;
};

extern TFrmFR0020TX* FrmFR0020TX;
extern TFrmFR0020TX* FrmFR0020TXKeigen; // for the reduced rate
