#include "support/AccessibilityProbe.h"
#include "support/ModalDriver.h"
#include "support/SheetFixture.h"

#include "platform/QtText.h"
#include "tax/FR0020TX.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

namespace {

// A window at the rate 0.08 with 12,345 entered: its exact tax is 987.6.
class TaxRoundingTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        Reopen(Settings);
        Enter(1, 1, QStringLiteral("12345"));
        Enter(2, 1, QStringLiteral("1"));
    }

    QString IniPath() const { return Dir.filePath(QStringLiteral("kalnor.ini")); }
    QByteArray IniBytes() const {
        QFile file(IniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Option > 端数処理 and the item's letter, from the keyboard.
    AnsiString StatusRate() const { return FromQString(Form->StbTaxRate->text()); }
    // The menu item that shows as chosen, by its place in the menu.
    std::ptrdiff_t CheckedItem() const {
        const QList<QAction*> items = Form->MnuRounding->actions();
        return std::ranges::find_if(items, [](const QAction* item) { return item->isChecked(); }) - items.begin();
    }

    const QByteArray Settings = "; ours\r\n[TAX]\r\nRATE=0.08\r\n[VIEW]\r\nZOOM=2\r\n";
};

// State: the rate 0.08 and no rounding stored. Action: each rounding chosen from the keyboard, and the
// window opened again. Expected: the tax and grand total in whole yen by the rule (or as today for
// 小数4桁まで), the status bar and the menu say which, the settings file gains only the one entry, the
// copied quotation carries the figures shown, and the choice survives the new start.
TEST_F(TaxRoundingTest, EachRoundingShowsItsFiguresAndIsKeptInTheSettingsFile) {
    ASSERT_EQ(Fields(), (std::array<AnsiString, 4>{"12,345", "987.6", "13,332.6", ""}));
    EXPECT_EQ(StatusRate(), "税率 8%");
    EXPECT_EQ(CheckedItem(), 0);
    const struct {
        Qt::Key Letter;
        const char* Stored;
        const char* Tax;
        const char* Grand;
        const char* Status;
    } cases[] = {
        {Qt::Key_D, "down", "987", "13,332", "税率 8%（切り捨て）"},
        {Qt::Key_R, "half-up", "988", "13,333", "税率 8%（四捨五入）"},
        {Qt::Key_U, "up", "988", "13,333", "税率 8%（切り上げ）"},
        {Qt::Key_4, "none", "987.6", "13,332.6", "税率 8%"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.Stored);
        ChooseRounding(c.Letter);
        EXPECT_EQ(Fields(), (std::array<AnsiString, 4>{"12,345", c.Tax, c.Grand, ""}));
        EXPECT_EQ(StatusRate(), c.Status);
        EXPECT_EQ(CheckedItem(), static_cast<std::ptrdiff_t>((i + 1) % 4));
        EXPECT_EQ(IniBytes(),
                  "; ours\r\n[TAX]\r\nRATE=0.08\r\nROUNDING=" + QByteArray(c.Stored) + "\r\n[VIEW]\r\nZOOM=2\r\n");
        Press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QString figures =
            QStringLiteral("\r\n12345\t%1\t%2\t\r\n")
                .arg(ToQString(c.Tax).remove(QLatin1Char(',')), ToQString(c.Grand).remove(QLatin1Char(',')));
        EXPECT_TRUE(QApplication::clipboard()->text().endsWith(figures))
            << QApplication::clipboard()->text().toStdString();
    }

    ChooseRounding(Qt::Key_D);
    Reopen(IniBytes());
    EXPECT_EQ(Form->FTaxRounding, TTaxRounding::Down);
    EXPECT_EQ(StatusRate(), "税率 8%（切り捨て）");
    EXPECT_EQ(CheckedItem(), 1);
    Enter(1, 1, QStringLiteral("12345"));
    Enter(2, 1, QStringLiteral("1"));
    EXPECT_EQ(Fields(), (std::array<AnsiString, 4>{"12,345", "987", "13,332", ""}));
}

// State: 切り捨て chosen. Action: the tax-rate dialog closed with OK at 0.0825, then with Cancel.
// Expected: the status bar follows the new rate, and a screen reader is told; Cancel changes nothing.
TEST_F(TaxRoundingTest, TheRateInViewFollowsTheTaxRateDialog) {
    ChooseRounding(Qt::Key_D);
    Application->CreateForm(FrmFR0020TX);
    AccessibilityProbe probe;
    QAccessibleInterface* section = QAccessible::queryAccessibleInterface(Form->StbTaxRate);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(AccessibleName(section), QStringLiteral("税率 8%（切り捨て）"));
    EXPECT_EQ(section->parent()->role(), QAccessible::StatusBar);

    for (const bool ok : {true, false}) {
        AnswerNextModal([ok](QWidget*) {
            FrmFR0020TX->EdtZeiritu->selectAll();
            QTest::keyClicks(FrmFR0020TX->EdtZeiritu, QStringLiteral(".0825"));
            QTest::mouseClick(ok ? FrmFR0020TX->BtnOK : FrmFR0020TX->BtnCancel, Qt::LeftButton);
        });
        Press(Qt::Key_O, Qt::AltModifier);
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_T);
        EXPECT_EQ(StatusRate(), "税率 8.25%（切り捨て）") << ok;
        EXPECT_EQ(AccessibleName(section), QStringLiteral("税率 8.25%（切り捨て）")) << ok;
        EXPECT_EQ(Fields(), (std::array<AnsiString, 4>{"12,345", "1,018", "13,363", ""})) << ok;
    }
    const std::vector<QString> told = probe.NamesOf(QAccessible::NameChanged);
    EXPECT_EQ(std::ranges::count(told, QStringLiteral("税率 8.25%（切り捨て）")), 1);
    delete FrmFR0020TX;
}

// State: 切り捨て chosen, then the settings file made read-only. Action: 四捨五入 chosen. Expected: the
// usual message naming the file; the old choice, its figures and the file stay.
TEST_F(TaxRoundingTest, AChoiceThatCannotBeSavedIsNotTaken) {
    ChooseRounding(Qt::Key_D);
    const QByteArray saved = IniBytes();
    ASSERT_EQ(chmod(QFile::encodeName(IniPath()).constData(), 0444), 0);
    QString said;
    AnswerNextModal([&said](QWidget* modal) {
        for (const QLabel* label : modal->findChildren<QLabel*>()) {
            said += label->text();
        }
        QTest::keyClick(modal, Qt::Key_Return);
    });
    ChooseRounding(Qt::Key_R);
    EXPECT_TRUE(said.contains(IniPath() + QStringLiteral(" に書き込めません"))) << said.toStdString();
    EXPECT_EQ(Form->FTaxRounding, TTaxRounding::Down);
    EXPECT_EQ(CheckedItem(), 1);
    EXPECT_EQ(StatusRate(), "税率 8%（切り捨て）");
    EXPECT_EQ(Fields(), (std::array<AnsiString, 4>{"12,345", "987", "13,332", ""}));
    EXPECT_EQ(IniBytes(), saved);
}

} // namespace
