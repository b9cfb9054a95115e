/*
 * Tests the tax rate dialog as the main window's menu shows it, driven by real input. The tests
 * cover its layout, where it opens and what its box shows, what OK, Cancel, the close box, Enter,
 * Escape and Space do, which characters the box refuses, its five-character typing limit, and the
 * warnings for an empty box or an unwritable settings file. Each test opens the dialog through
 * Open, whose action runs inside the modal loop and must close the dialog, while a 10 ms timer
 * fails the test on any unexpected message. The rate is checked both as FTaxRate in
 * ten-thousandths and as the bytes of the settings file.
 */
#include "tax/FR0020TX.h"

#include "support/ModalDriver.h"
#include "support/SheetFixture.h"

#include "platform/Graphics.h"
#include "platform/QtText.h"
#include "ui/EditFilter.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <string>

namespace {

// Joins the text of every label in the window in findChildren order. The result is used to find a
// warning's wording and to report unexpected messages.
AnsiString ModalText(QWidget* modal) {
    AnsiString text;
    for (const QLabel* label : modal->findChildren<QLabel*>()) {
        text += FromQString(label->text());
    }
    return text;
}

// The dialog as the main window's menu opens it: created once, shown modally as often as asked.
class TaxDialogTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        // LastEditText outlives a single test, so it is cleared here and each test starts with
        // nothing accepted yet.
        LastEditText.clear(); // as at program start
        Application->CreateForm(FrmFR0020TX);
        Dialog = FrmFR0020TX;
        // The dialog is created after the main window and must not have become the main form.
        ASSERT_NE(Application->MainForm(), Dialog);
    }
    void TearDown() override {
        delete Dialog;
        // The global pointer is cleared so nothing later can reach the deleted dialog.
        FrmFR0020TX = nullptr;
        SheetTest::TearDown();
    }

    // Shows the dialog modally; Action drives it from within its modal loop and is expected to close it.
    // A message nobody expects fails the test and is closed, rather than waiting for an answer forever.
    int Open(const std::function<void()>& Action) {
        QTimer guard;
        // The timer fires every 10 ms inside the modal loop. It leaves the dialog alone, and any
        // message while ExpectingMessage is set.
        QObject::connect(&guard, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!ExpectingMessage && modal && modal != Dialog && modal->isVisible()) {
                ADD_FAILURE() << "unexpected message: " << ModalText(modal);
                modal->close();
            }
        });
        guard.start(10);
        // This is registered before ShowModal so it runs once the dialog is shown modally. If the
        // action leaves the dialog open, the test fails and the dialog is closed so that ShowModal
        // returns.
        AnswerNextModal([this, Action](QWidget* modal) {
            EXPECT_EQ(modal, Dialog);
            Action();
            if (Dialog->ModalResult() == mrNone) {
                ADD_FAILURE() << "the dialog was left open";
                Dialog->Close();
            }
        });
        return Dialog->ShowModal();
    }
    // The text the box shows when the dialog is opened, closed again with Cancel.
    AnsiString OpeningText() {
        AnsiString shown;
        Open([&] {
            shown = Text(Dialog->EdtZeiritu);
            Click(Dialog->BtnCancel);
        });
        return shown;
    }
    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void ClickIntoBox() { QTest::mouseClick(Dialog->EdtZeiritu, Qt::LeftButton); }
    // Presses OK, expects a warning over the dialog and answers it; the dialog must stay open.
    void ExpectWarningOnOk(const AnsiString& Message) {
        bool warned = false;
        // Setting the flag before OK stops the guard from closing the warning before this answer
        // can check it.
        ExpectingMessage = true;
        AnswerNextModal([&](QWidget* modal) {
            warned = true;
            EXPECT_NE(modal, Dialog);
            EXPECT_EQ(FromQString(modal->windowTitle()), "Kalnor");
            EXPECT_NE(ModalText(modal).find(Message), AnsiString::npos) << ModalText(modal);
            const auto* box = static_cast<TForm*>(modal);
            // The warning must be centred over the dialog rather than the main window. Enter then
            // answers it.
            EXPECT_EQ(box->Left(), Dialog->Left() + (Dialog->Width() - box->Width()) / 2);
            EXPECT_EQ(box->Top(), Dialog->Top() + (Dialog->Height() - box->Height()) / 2);
            QTest::keyClick(modal, Qt::Key_Return);
        });
        Click(Dialog->BtnOK);
        ExpectingMessage = false;
        EXPECT_TRUE(warned);
        EXPECT_EQ(Dialog->ModalResult(), mrNone) << "the dialog stays open";
        EXPECT_TRUE(Dialog->isVisible());
    }
    QString IniPath() const { return Dir.filePath(QStringLiteral("kalnor.ini")); }
    QByteArray IniBytes() const {
        QFile ini(IniPath());
        return ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray("<none>");
    }

    TFrmFR0020TX* Dialog = nullptr;
    bool ExpectingMessage = false;
};

TEST_F(TaxDialogTest, IsLaidOutAsDesigned) {
    EXPECT_EQ(Dialog->Caption(), "税率設定");
    EXPECT_EQ(Dialog->Left(), 357);
    EXPECT_EQ(Dialog->Top(), 320);
    EXPECT_EQ(Dialog->size(), QSize(232, 93));
    EXPECT_EQ(Dialog->minimumSize(), Dialog->maximumSize()) << "the size is fixed";
    const Qt::WindowFlags flags = Dialog->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(Dialog->windowType(), Qt::Dialog);
    const QFont formFace = LayoutFont("ＭＳ Ｐゴシック", -12, clWindowText).Face;
    EXPECT_EQ(Dialog->font(), formFace);
    EXPECT_EQ(Dialog->Label1->font(), formFace) << "the caption takes the form's font";

    const struct {
        QWidget* Control;
        QRect Geometry;
        const char* Caption;
    } controls[] = {{Dialog->Label1, QRect(48, 28, 24, 12), "税率"},
                    {Dialog->EdtZeiritu, QRect(88, 24, 73, 20), ""},
                    {Dialog->BtnOK, QRect(40, 64, 89, 25), "OK"},
                    {Dialog->BtnCancel, QRect(136, 64, 91, 25), "キャンセル"}};
    for (const auto& control : controls) {
        EXPECT_EQ(control.Control->geometry(), control.Geometry) << control.Caption;
    }
    EXPECT_EQ(FromQString(Dialog->Label1->text()), "税率");
    EXPECT_EQ(Text(Dialog->EdtZeiritu), "");
    EXPECT_EQ(FromQString(Dialog->BtnOK->text()), "OK");
    EXPECT_EQ(FromQString(Dialog->BtnCancel->text()), "キャンセル");
    EXPECT_EQ(GetFont(Dialog->EdtZeiritu), LayoutFont("ＭＳ ゴシック", -12, clBlack));
    EXPECT_EQ(Dialog->EdtZeiritu->nextInFocusChain(), Dialog->BtnOK);
    EXPECT_EQ(Dialog->BtnOK->nextInFocusChain(), Dialog->BtnCancel);
}

// The main window moved away from its own centring, so that the dialog follows it and not the screen.
TEST_F(TaxDialogTest, OpensCentredOverTheMainWindowWithTheRateSelectedInTheBox) {
    // Moving the main window off-centre shows whether the dialog is placed from the window's
    // position: Left must be 40 + (Form width - 232) / 2.
    Form->SetLeft(40);
    Form->SetTop(30);
    const int result = Open([&] {
        EXPECT_EQ(Dialog->Left(), Form->Left() + (Form->Width() - Dialog->Width()) / 2);
        EXPECT_EQ(Dialog->Top(), Form->Top() + (Form->Height() - Dialog->Height()) / 2);
        EXPECT_EQ(QApplication::focusWidget(), Dialog->EdtZeiritu);
        EXPECT_EQ(Text(Dialog->EdtZeiritu), "0.05");
        EXPECT_EQ(Dialog->EdtZeiritu->selectedText(), QStringLiteral("0.05"));
        // Opening the dialog records the text shown as the last accepted one.
        EXPECT_EQ(LastEditText, "0.05");
        Click(Dialog->BtnCancel);
    });
    EXPECT_EQ(result, mrCancel);
}

TEST_F(TaxDialogTest, OkSavesTheTypedTextAndHandsTheRateToTheMainWindow) {
    const int result = Open([&] {
        Type(QStringLiteral(".08"));
        EXPECT_EQ(Text(Dialog->EdtZeiritu), ".08");
        Click(Dialog->BtnOK);
    });
    EXPECT_EQ(result, mrCancel) << "the dialog always closes with Cancel";
    // The text is saved exactly as typed, with CRLF line ends. 800 is 0.08 in ten-thousandths, and
    // reopening shows it as "0.08".
    EXPECT_EQ(IniBytes(), QByteArray("[TAX]\r\nRATE=.08\r\n"));
    EXPECT_EQ(Form->FTaxRate, 800);
    EXPECT_EQ(OpeningText(), "0.08");
}

// A rate written by the dialog itself may be longer than the user may type.
TEST_F(TaxDialogTest, ASixCharacterRateIsShownWholeOnReopening) {
    Open([&] {
        // ".1234" is five characters, so it can be typed, but on reopening it shows as the six
        // characters "0.1234".
        Type(QStringLiteral(".1234"));
        Click(Dialog->BtnOK);
    });
    EXPECT_EQ(Form->FTaxRate, 1234);
    EXPECT_EQ(IniBytes(), QByteArray("[TAX]\r\nRATE=.1234\r\n"));
    EXPECT_EQ(OpeningText(), "0.1234");
}

// Each row places the caret in the opened "0.05" and types one character the box refuses.
TEST_F(TaxDialogTest, ARefusedCharacterLeavesThePreviousTextWithTheCaretWhereItWasTyped) {
    const struct {
        const char* Meaning;
        int Caret;
        const char* Typed;
    } rows[] = {{"letter at the end", 4, "a"}, {"minus in the middle", 2, "-"}, {"full-width digit first", 0, "１"}};
    Open([&] {
        for (const auto& row : rows) {
            Dialog->EdtZeiritu->setCursorPosition(row.Caret);
            Type(QString::fromUtf8(row.Typed));
            EXPECT_EQ(Text(Dialog->EdtZeiritu), "0.05") << row.Meaning;
            EXPECT_EQ(Dialog->EdtZeiritu->cursorPosition(), row.Caret) << row.Meaning;
        }
        Click(Dialog->BtnCancel);
    });
}

// Switching to another program and back is no new entry into the box: the caret stays, nothing is selected.
TEST_F(TaxDialogTest, ComingBackToTheDialogKeepsTheCaret) {
    Open([&] {
        // End then Left leaves the caret at 3. Deactivating and reactivating the dialog must keep
        // it there and select nothing.
        Press(Qt::Key_End);
        Press(Qt::Key_Left);
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(Dialog);
        ASSERT_EQ(QApplication::focusWidget(), Dialog->EdtZeiritu);
        EXPECT_FALSE(Dialog->EdtZeiritu->hasSelectedText());
        EXPECT_EQ(Dialog->EdtZeiritu->cursorPosition(), 3);
        Click(Dialog->BtnCancel);
    });
}

TEST_F(TaxDialogTest, OkOnAnEmptyBoxWarnsAndKeepsTheDialogOpen) {
    Open([&] {
        // The opened text starts fully selected, so one Backspace clears the box.
        Press(Qt::Key_Backspace);
        ASSERT_EQ(Text(Dialog->EdtZeiritu), "");
        ExpectWarningOnOk("'' は浮動小数点ではありません");
        EXPECT_EQ(Text(Dialog->EdtZeiritu), "");
        Click(Dialog->BtnCancel);
    });
    EXPECT_FALSE(QFile::exists(IniPath()));
    EXPECT_EQ(Form->FTaxRate, 500);
}

TEST_F(TaxDialogTest, AReadOnlySettingsFileIsWarnedAboutAndCancelKeepsTheOldRate) {
    const QByteArray stored("[TAX]\r\nRATE=0.05\r\n");
    {
        QFile ini(IniPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(stored);
    }
    // With the file read-only, OK warns, and the file's bytes and the rate both stay as they were.
    ASSERT_TRUE(QFile::setPermissions(IniPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    Open([&] {
        Type(QStringLiteral(".08"));
        ExpectWarningOnOk(FromQString(IniPath()) + " に書き込めません");
        EXPECT_EQ(Text(Dialog->EdtZeiritu), ".08") << "the box is left as typed";
        Click(Dialog->BtnCancel);
    });
    EXPECT_EQ(Form->FTaxRate, 500);
    EXPECT_EQ(IniBytes(), stored);
}

// "-0.05" is refused by the box like typed text, which then shows the last accepted text.
TEST_F(TaxDialogTest, ANegativeRateOpensWithTheLastAcceptedText) {
    // -500 is -0.05. On the first opening nothing has been accepted, so the box is empty. Once
    // "0.05" has been shown, opening at -500 shows "0.05" again.
    Form->FTaxRate = -500;
    Open([&] {
        EXPECT_EQ(Text(Dialog->EdtZeiritu), "") << "nothing was accepted before the first opening";
        ExpectWarningOnOk("'' は浮動小数点ではありません");
        Click(Dialog->BtnCancel);
    });
    EXPECT_EQ(Form->FTaxRate, -500);

    Form->FTaxRate = 500;
    ASSERT_EQ(OpeningText(), "0.05");
    Form->FTaxRate = -500;
    EXPECT_EQ(OpeningText(), "0.05");
}

TEST_F(TaxDialogTest, CancelOrTheCloseBoxAfterTypingChangesNothing) {
    const std::function<void()> closers[] = {
        [&] { Click(Dialog->BtnCancel); },
        [&] { Dialog->windowHandle()->close(); }}; // as the close box asks the window to close
    // Each closer is checked from the same start: no settings file and rate 500.
    for (const auto& close : closers) {
        const int result = Open([&] {
            Type(QStringLiteral(".2"));
            close();
        });
        EXPECT_EQ(result, mrCancel);
        EXPECT_FALSE(QFile::exists(IniPath()));
        EXPECT_EQ(Form->FTaxRate, 500);
        EXPECT_EQ(OpeningText(), "0.05");
    }
}

// Neither button is the default: Enter and Escape in the box press nothing, and Escape nothing anywhere.
TEST_F(TaxDialogTest, EnterAndEscapeInTheBoxPressNoButton) {
    Open([&] {
        Type(QStringLiteral(".08"));
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            Press(key);
            EXPECT_EQ(Dialog->ModalResult(), mrNone);
            EXPECT_TRUE(Dialog->isVisible());
        }
        // Escape on each focused button must not close the dialog either.
        for (QPushButton* button : {Dialog->BtnOK, Dialog->BtnCancel}) {
            button->setFocus(Qt::TabFocusReason);
            Press(Qt::Key_Escape);
            EXPECT_EQ(Dialog->ModalResult(), mrNone);
        }
        EXPECT_FALSE(QFile::exists(IniPath()));
        Click(Dialog->BtnCancel);
    });
    EXPECT_EQ(Form->FTaxRate, 500);
}

// State: ".08" typed in the box. Action: Tab to a button, then Enter, the keypad's Enter or Space.
// Expected: that button is pressed: OK saves and hands over the rate, Cancel changes nothing.
TEST_F(TaxDialogTest, AFocusedButtonIsPressedByEnterAndBySpace) {
    // Six runs cover the three keys on OK and on Cancel. The file is removed and the rate reset
    // before each run so no run sees an earlier one's result.
    for (const bool ok : {true, false}) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            QFile::remove(IniPath());
            Form->FTaxRate = 500;
            const int result = Open([&] {
                Dialog->EdtZeiritu->setFocus(Qt::TabFocusReason); // a button may hold it from the last showing
                Type(QStringLiteral(".08"));
                Press(Qt::Key_Tab);
                if (!ok) {
                    // The second Tab moves from OK to Cancel, following the focus chain the layout
                    // test checks.
                    Press(Qt::Key_Tab);
                }
                ASSERT_EQ(QApplication::focusWidget(), ok ? Dialog->BtnOK : Dialog->BtnCancel);
                Press(key);
            });
            const std::string where = std::string(ok ? "OK" : "Cancel") + " with key " + std::to_string(key);
            EXPECT_EQ(result, mrCancel) << where;
            EXPECT_EQ(Form->FTaxRate, ok ? 800 : 500) << where;
            EXPECT_EQ(IniBytes(), ok ? QByteArray("[TAX]\r\nRATE=.08\r\n") : QByteArray("<none>")) << where;
        }
    }
}

TEST_F(TaxDialogTest, TypingStopsAtFiveCharacters) {
    // 1234 opens as "0.1234", six characters, which is over the five-character limit.
    Form->FTaxRate = 1234;
    Open([&] {
        QLineEdit* box = Dialog->EdtZeiritu;
        ASSERT_EQ(Text(box), "0.1234") << "the dialog's own text is shown whole";
        Press(Qt::Key_End);
        Type(QStringLiteral("5"));
        EXPECT_EQ(Text(box), "0.1234") << "no character is added to a text over the limit";
        // Backspace leaves "0.123", five characters, so the typed 5 is refused. A second Backspace
        // leaves four characters, so of "45" only the 4 goes in.
        Press(Qt::Key_Backspace);
        Type(QStringLiteral("5"));
        EXPECT_EQ(Text(box), "0.123");
        Press(Qt::Key_Backspace);
        Type(QStringLiteral("45"));
        EXPECT_EQ(Text(box), "0.124") << "the fifth character goes in, the sixth does not";

        // The selection from position 2, three characters long, is "124", and typing 9 replaces
        // it.
        box->setSelection(2, 3);
        Type(QStringLiteral("9"));
        EXPECT_EQ(Text(box), "0.9") << "typed text replaces the selection";

        QGuiApplication::clipboard()->setText(QStringLiteral("8765"));
        // "0.9" has room for two more characters, so the paste adds only "87". The second paste
        // finds no room, and after selectAll the whole text is replaced.
        Press(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Text(box), "0.987") << "a paste keeps only what fits";
        Press(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Text(box), "0.987");
        box->selectAll();
        Press(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Text(box), "8765");
        Click(Dialog->BtnCancel);
    });
}

} // namespace
