#include "support/AccessibilityProbe.h"
#include "support/ModalDriver.h"
#include "support/SheetFixture.h"

#include "platform/FieldPanel.h"
#include "platform/GridAccessible.h"
#include "platform/QtText.h"
#include "tax/FR0020TX.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <array>

namespace {

using FieldTexts = std::array<AnsiString, 4>;

// At 10 % and 8 %, in whole yen by 切り捨て: row 1 is 12 × 1,000 and row 2 is 2 × 1,500.
class ReducedRateTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        Reopen(Settings);
        Enter(1, 1, QStringLiteral("1000"));
        Enter(2, 1, QStringLiteral("12"));
        Enter(1, 2, QStringLiteral("1500"));
        Enter(2, 2, QStringLiteral("2"));
    }

    QByteArray IniBytes() const {
        QFile file(Dir.filePath(QStringLiteral("kalnor.ini")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    AnsiString StatusRate() const { return FromQString(Form->StbTaxRate->text()); }
    // The two lines of the breakdown by rate; empty while they are hidden.
    std::array<AnsiString, 2> Parts() const {
        if (Form->LblStandardPart->isHidden()) {
            EXPECT_TRUE(Form->LblReducedPart->isHidden());
            return {};
        }
        return {FromQString(Form->LblStandardPart->text()), FromQString(Form->LblReducedPart->text())};
    }
    QString LabelDescription(int row) const {
        auto* grid = static_cast<TGridAccessible*>(QAccessible::queryAccessibleInterface(Grid()));
        return grid->Cell(0, row)->text(QAccessible::Description);
    }
    void SwitchRow(int row) {
        ClickCell(1, row);
        Press(Qt::Key_R, Qt::ControlModifier);
    }

    const QByteArray Settings = "; ours\r\n[TAX]\r\nRATE=0.1\r\nROUNDING=down\r\n[VIEW]\r\nZOOM=2\r\n";
    const FieldTexts OneRate{"15,000", "1,500", "16,500", ""};
    const FieldTexts TwoRates{"15,000", "1,440", "16,440", ""};
    const std::array<AnsiString, 2> TwoParts{"10%対象 12,000 消費税 1,200", "8%対象 3,000 消費税 240"};
};

// State: two rows at the standard rate. Action: Ctrl+R on row 2, undone and redone. Expected: the row
// shows its sign beside a label left as it was and is read out as reduced; each rate's base and tax show
// under the fields, the tax is their sum and the status bar names both rates; undo and redo take the
// switch back and give it again by its name.
TEST_F(ReducedRateTest, CtrlRSwitchesTheRowAndEachRateIsShownAndAddedUp) {
    ASSERT_EQ(Fields(), OneRate);
    EXPECT_EQ(Parts(), (std::array<AnsiString, 2>{}));
    EXPECT_EQ(StatusRate(), "税率 10%（切り捨て）");

    AccessibilityProbe probe;
    SwitchRow(2);
    EXPECT_EQ(Cell(0, 2), "2");
    EXPECT_EQ(LabelDescription(2), QStringLiteral("軽減税率"));
    EXPECT_EQ(probe.NamesOf(QAccessible::DescriptionChanged).back(), QStringLiteral("2"));
    EXPECT_EQ(Fields(), TwoRates);
    EXPECT_EQ(Parts(), TwoParts);
    EXPECT_EQ(StatusRate(), "税率 10%・軽減 8%（切り捨て）");
    EXPECT_EQ(FromQString(Form->MnuUndo->text()), "元に戻す: 2行目の軽減税率(&U)");

    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(LabelDescription(2), QString());
    EXPECT_EQ(Fields(), OneRate);
    EXPECT_EQ(Parts(), (std::array<AnsiString, 2>{}));
    EXPECT_EQ(StatusRate(), "税率 10%（切り捨て）");
    EXPECT_EQ(StatusMessage(), QStringLiteral("元に戻しました: 2行目の軽減税率"));
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Fields(), TwoRates);
    EXPECT_EQ(Parts(), TwoParts);

    DoubleClickCell(0, 2);
    EXPECT_EQ(LabelDescription(2), QStringLiteral("小計対象 軽減税率"));
    EXPECT_EQ(Fields(), (FieldTexts{"15,000", "1,440", "16,440", "3,000"}));
}

// The breakdown takes its lines from the sheet, never from the fields, and gives them back when it goes.
TEST_F(ReducedRateTest, TheBreakdownCoversNeitherTheFieldsNorTheSheet) {
    const QRect sheet = Grid()->geometry();
    SwitchRow(2);
    const QRect panel = Form->PnlTop->geometry();
    for (const QLabel* part : {Form->LblStandardPart, Form->LblReducedPart}) {
        ASSERT_TRUE(part->isVisible());
        EXPECT_TRUE(panel.contains(part->geometry().translated(panel.topLeft())));
        for (const QLineEdit* field : {Form->EdtGokei, Form->EdtZeiKei, Form->EdtSouKei, Form->EdtSyokei}) {
            EXPECT_FALSE(part->geometry().intersects(field->geometry()));
        }
        EXPECT_GE(part->width(), part->sizeHint().width()) << "the line is shown whole";
    }
    EXPECT_EQ(Grid()->geometry().top(), panel.bottom() + 1);
    EXPECT_EQ(Grid()->geometry().bottom(), sheet.bottom());
    EXPECT_EQ(Form->size(), Form->minimumSize()) << "the window keeps its size";
    SwitchRow(2);
    EXPECT_EQ(Grid()->geometry(), sheet);
}

// State: row 2 reduced, a quantity being typed in row 3. Action: Ctrl+R, Enter, then Edit >
// 軽減税率の切替 from the keyboard. Expected: Ctrl+R leaves the cell open with its typing; the menu switches
// the current row back.
TEST_F(ReducedRateTest, CtrlRLeavesAnOpenCellAloneAndTheMenuSwitchesTheRowToo) {
    SwitchRow(2);
    Enter(1, 3, QStringLiteral("700"));
    ClickCell(2, 3);
    Type(QStringLiteral("2"));
    Press(Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(Grid()->EditorMode());
    EXPECT_EQ(LabelDescription(3), QStringLiteral("軽減税率"));
    EXPECT_EQ(Fields(), TwoRates) << "an empty reduced row adds nothing";
    Press(Qt::Key_Return);
    EXPECT_EQ(Fields(), (FieldTexts{"16,400", "1,552", "17,952", ""}));
    EXPECT_EQ(Parts(), (std::array<AnsiString, 2>{"10%対象 12,000 消費税 1,200", "8%対象 4,400 消費税 352"}));

    Press(Qt::Key_E, Qt::AltModifier);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_K);
    EXPECT_EQ(LabelDescription(3), QString());
    EXPECT_EQ(Fields(), (FieldTexts{"16,400", "1,580", "17,980", ""}));
    EXPECT_EQ(Parts(), (std::array<AnsiString, 2>{"10%対象 13,400 消費税 1,340", "8%対象 3,000 消費税 240"}));
}

// Clear makes every row standard again; clearing the marks leaves the rates.
TEST_F(ReducedRateTest, ClearMakesEveryRowStandardAndClearingMarksKeepsRates) {
    SwitchRow(2);
    DoubleClickCell(0, 2);
    Press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(LabelDescription(2), QStringLiteral("軽減税率"));
    EXPECT_EQ(Parts(), TwoParts);
    AnswerClear("Yes");
    EXPECT_EQ(LabelDescription(2), QString());
    EXPECT_EQ(Parts(), (std::array<AnsiString, 2>{}));
    EXPECT_EQ(StatusRate(), "税率 10%（切り捨て）");
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(LabelDescription(2), QStringLiteral("軽減税率"));
    EXPECT_EQ(Fields(), TwoRates);
}

// State: row 2 reduced. Action: 見積をコピー, Clear, Ctrl+V on the first price. Expected: the text marks
// the reduced row and gives each rate's figures, which add up to the tax; the paste gives back the rows,
// their rates and the fields. A quotation without the column makes the rows it gives standard.
TEST_F(ReducedRateTest, TheCopiedQuotationCarriesTheRatesAndPastesBack) {
    SwitchRow(2);
    Press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QString copied = QApplication::clipboard()->text();
    EXPECT_EQ(copied, QString::fromUtf8("番号\t単価\t数量\t金額\t小計対象\t軽減税率\r\n"
                                        "1\t1000\t12\t12000\t\t\r\n"
                                        "2\t1500\t2\t3000\t\t※\r\n"
                                        "\r\n"
                                        "合計\t税額\t総計\t小計\r\n"
                                        "15000\t1440\t16440\t\r\n"
                                        "\r\n"
                                        "税率\t対象額\t消費税\r\n"
                                        "10%\t12000\t1200\r\n"
                                        "8%\t3000\t240\r\n"));
    const std::vector<AnsiString> rows = ItemRows();

    AnswerClear("Yes");
    ClickCell(1, 1);
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ItemRows(), rows);
    EXPECT_EQ(LabelDescription(2), QStringLiteral("軽減税率"));
    EXPECT_EQ(Fields(), TwoRates);
    EXPECT_EQ(Parts(), TwoParts);
    EXPECT_EQ(StatusMessage(), QStringLiteral("2行を貼り付けました"));

    QApplication::clipboard()->setText(QString::fromUtf8("番号\t単価\t数量\t金額\t小計対象\r\n2\t1500\t2\t3000\t\r\n"));
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(LabelDescription(2), QString());
    EXPECT_EQ(Fields(), OneRate);
}

// State: REDUCED_RATE absent (0.08). Action: オプション > 軽減税率設定, .05 typed, OK; then the dialog
// again with Cancel. Expected: the dialog made like 税率設定 shows the rate; OK writes only its line and
// the figures follow at once; Cancel changes nothing.
TEST_F(ReducedRateTest, TheReducedRateDialogSavesOnlyItsLineAndTheFiguresFollow) {
    Application->CreateForm(FrmFR0020TXKeigen, ReducedRateSetting);
    SwitchRow(2);
    for (const bool ok : {true, false}) {
        AnswerNextModal([ok](QWidget* modal) {
            EXPECT_EQ(modal, FrmFR0020TXKeigen);
            EXPECT_EQ(FromQString(modal->windowTitle()), "軽減税率設定");
            EXPECT_EQ(FromQString(FrmFR0020TXKeigen->Label1->text()), "軽減税率");
            EXPECT_GE(FrmFR0020TXKeigen->Label1->width(), FrmFR0020TXKeigen->Label1->sizeHint().width());
            EXPECT_LE(FrmFR0020TXKeigen->Label1->geometry().right(), FrmFR0020TXKeigen->EdtZeiritu->x());
            EXPECT_EQ(FromQString(FrmFR0020TXKeigen->EdtZeiritu->text()), ok ? "0.08" : "0.05");
            FrmFR0020TXKeigen->EdtZeiritu->selectAll();
            QTest::keyClicks(FrmFR0020TXKeigen->EdtZeiritu, QStringLiteral(".05"));
            QTest::mouseClick(ok ? FrmFR0020TXKeigen->BtnOK : FrmFR0020TXKeigen->BtnCancel, Qt::LeftButton);
        });
        Press(Qt::Key_O, Qt::AltModifier);
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_K);
        EXPECT_EQ(Form->FReducedRate, 500);
        EXPECT_EQ(IniBytes(),
                  "; ours\r\n[TAX]\r\nRATE=0.1\r\nROUNDING=down\r\nREDUCED_RATE=.05\r\n[VIEW]\r\nZOOM=2\r\n");
        EXPECT_EQ(Fields(), (FieldTexts{"15,000", "1,350", "16,350", ""}));
        EXPECT_EQ(Parts(), (std::array<AnsiString, 2>{"10%対象 12,000 消費税 1,200", "5%対象 3,000 消費税 150"}));
        EXPECT_EQ(StatusRate(), "税率 10%・軽減 5%（切り捨て）");
    }
    Reopen(IniBytes());
    EXPECT_EQ(Form->FReducedRate, 500);
    EXPECT_EQ(Form->FTaxRate, 1000);
    delete FrmFR0020TXKeigen;
}

} // namespace
