/*
 * Tests of the main sheet window on the SheetTest fixture: menu captions, shortcuts and order, the
 * clear question, the tax-rate dialog, how minimise and restore commands reach the application
 * window, and that a thrown exception is reported while the event loop carries on. A separate
 * StartUpTest fixture points the module path at a temporary folder, so that the settings file it
 * writes is the one DoCreate reads. A dialog runs modally and blocks the action that opens it, so
 * each test registers its answer with AnswerNextModal before that action.
 */
#include "support/ModalDriver.h"
#include "support/SheetFixture.h"
#include "support/UserInput.h"

#include "platform/Dialogs.h"
#include "platform/InplaceEdit.h"
#include "platform/ModulePath.h"
#include "platform/QtText.h"
#include "platform/Windows.h"
#include "tax/FR0020TX.h"

#include <QActionGroup>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <vector>

namespace {

using FieldTexts = std::array<AnsiString, 4>;

// Joins the text of every QLabel in the modal in findChildren order, so callers search the result
// with find rather than compare it whole; a modal without labels gives an empty string.
AnsiString ModalText(QWidget* modal) {
    AnsiString text;
    for (const QLabel* label : modal->findChildren<QLabel*>()) {
        text += FromQString(label->text());
    }
    return text;
}

TEST_F(SheetTest, WindowShowsTitleMenusAndStatus) {
    EXPECT_EQ(Form->Caption(), "Kalnor");
    const struct {
        QMenu* Menu;
        const char* Caption;
    } menus[] = {{Form->MnuFile, "ファイル(&F)"},
                 {Form->MnuEdit, "編集(&E)"},
                 {Form->MnuOption, "オプション(&O)"},
                 {Form->MnuHelp, "ヘルプ(&H)"}};
    // The menu bar must hold exactly the four menus in this order; the ASSERT stops the test
    // before top[i] could index past a shorter list.
    const QList<QAction*> top = Form->MnuMain->actions();
    ASSERT_EQ(top.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(top[i], menus[i].Menu->menuAction());
        EXPECT_EQ(FromQString(menus[i].Menu->title()), menus[i].Caption);
    }
    EXPECT_EQ(FromQString(Form->MnuExit->text()), "終了(&X)");
    EXPECT_EQ(FromQString(Form->MnuOpen->text()), "開く(&O)");
    EXPECT_EQ(Form->MnuOpen->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(FromQString(Form->MnuSave->text()), "上書き保存(&S)");
    EXPECT_EQ(Form->MnuSave->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(FromQString(Form->MnuSaveAs->text()), "名前を付けて保存(&A)");
    EXPECT_EQ(Form->MnuSaveAs->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    // Opening and saving above 終了, apart from it.
    const QList<QAction*> file = Form->MnuFile->actions();
    // The separator has no member of its own, so file[3] stands for itself in the expected list;
    // the comparison then pins only its position and the order of the named items.
    ASSERT_EQ(file.size(), 5);
    EXPECT_TRUE(file[3]->isSeparator());
    EXPECT_EQ(file, (QList<QAction*>{Form->MnuOpen, Form->MnuSave, Form->MnuSaveAs, file[3], Form->MnuExit}));
    EXPECT_EQ(FromQString(Form->MnuClear->text()), "クリア(&C)");
    EXPECT_EQ(Form->MnuClear->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
    EXPECT_EQ(FromQString(Form->MnuSyokeiClear->text()), "小計対象クリア(&S)");
    EXPECT_EQ(Form->MnuSyokeiClear->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(FromQString(Form->MnuSyokeiToggle->text()), "小計対象の切替(&T)");
    EXPECT_EQ(Form->MnuSyokeiToggle->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    EXPECT_EQ(FromQString(Form->MnuCopyQuotation->text()), "見積をコピー(&P)");
    EXPECT_EQ(Form->MnuCopyQuotation->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    EXPECT_EQ(FromQString(Form->MnuUndo->text()), "元に戻す(&U)");
    EXPECT_EQ(Form->MnuUndo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(FromQString(Form->MnuRedo->text()), "やり直し(&R)");
    // Redo has two shortcuts, compared as a list, so Ctrl+Y must come before Ctrl+Shift+Z.
    EXPECT_EQ(Form->MnuRedo->shortcuts(), (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y),
                                                               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));
    // Undo and redo at the top, apart; the designed items after them in their order.
    const QList<QAction*> edit = Form->MnuEdit->actions();
    ASSERT_EQ(edit.size(), 8);
    EXPECT_TRUE(edit[2]->isSeparator());
    EXPECT_EQ(edit, (QList<QAction*>{Form->MnuUndo, Form->MnuRedo, edit[2], Form->MnuClear, Form->MnuSyokeiClear,
                                     Form->MnuSyokeiToggle, Form->MnuCopyQuotation, Form->MnuKeigenToggle}));
    EXPECT_EQ(FromQString(Form->MnuKeigenToggle->text()), "軽減税率の切替(&K)");
    EXPECT_EQ(Form->MnuKeigenToggle->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    EXPECT_EQ(FromQString(Form->MnuTax->text()), "税率設定(&T)");
    // The rounding and the reduced rate after the designed item; the rounding's four choices, one checked.
    EXPECT_EQ(Form->MnuOption->actions(),
              (QList<QAction*>{Form->MnuTax, Form->MnuRounding->menuAction(), Form->MnuKeigenTax}));
    EXPECT_EQ(FromQString(Form->MnuKeigenTax->text()), "軽減税率設定(&K)");
    EXPECT_EQ(FromQString(Form->MnuRounding->title()), "端数処理(&R)");
    QStringList roundings;
    // Each rounding item must be checkable and sit in an exclusive group. The " *" suffix marks
    // the checked item, so one list comparison checks the texts, their order and that the first
    // choice is the one checked at start.
    for (const QAction* item : Form->MnuRounding->actions()) {
        EXPECT_TRUE(item->isCheckable() && item->actionGroup() && item->actionGroup()->isExclusive());
        roundings << item->text() + (item->isChecked() ? QStringLiteral(" *") : QString());
    }
    EXPECT_EQ(roundings,
              QString::fromUtf8("小数4桁まで(&4) *|切り捨て(&D)|四捨五入(&R)|切り上げ(&U)").split(QLatin1Char('|')));
    EXPECT_EQ(FromQString(Form->MnuAbout->text()), "バージョン情報(&A)");
    // The ready text is the first QLabel found under the status bar, not the status bar's own
    // message.
    const QLabel* ready = Form->StbInfo->findChild<QLabel*>();
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(FromQString(ready->text()), "ﾚﾃﾞｨ");
    // This is the same starting rate that later tests read as FTaxRate == 500.
    EXPECT_EQ(FromQString(Form->StbTaxRate->text()), "税率 5%");
    EXPECT_FALSE(Form->windowIcon().isNull());
}

// Two items of one menu with the same letter: the letter only moves between them and runs neither.
TEST_F(SheetTest, EachMenuHasItsAccessLettersOnce) {
    // The nested Rounding menu is checked as a menu of its own, apart from its parent Option menu.
    std::vector<QMenu*> menus{Form->MnuFile, Form->MnuEdit, Form->MnuOption, Form->MnuRounding, Form->MnuHelp};
    for (QMenu* menu : menus) {
        QStringList letters;
        for (const QAction* item : menu->actions()) {
            const QString text = item->text();
            // Only the character after the first '&' counts, upper-cased, so "(&d)" and "(&D)"
            // collide; a text ending in '&' gives no letter.
            if (const qsizetype at = text.indexOf(QLatin1Char('&')); at >= 0 && at + 1 < text.size()) {
                letters << text.mid(at + 1, 1).toUpper();
            }
        }
        // removeDuplicates keeps the first of each letter, so the lists differ exactly when some
        // letter repeats. The menu title is streamed on failure to name the menu at fault.
        QStringList once = letters;
        once.removeDuplicates();
        EXPECT_EQ(letters, once) << FromQString(menu->title());
    }
}

// State: a filled row. Action: Ctrl+D answered with Enter, then with Yes.
// Expected: the question with No focused; Enter keeps the sheet, Yes clears it.
TEST_F(SheetTest, CtrlDAsksWithNoFocusedAndOnlyYesClears) {
    // Price 10 and quantity 3 give the amount 30 in column 3, so a sheet that survives the
    // question still shows 30.
    Enter(1, 2, QStringLiteral("10"));
    Enter(2, 2, QStringLiteral("3"));
    // Return goes to whichever button has the focus, so the first answer proves both that No is
    // focused and that No keeps the sheet.
    AnswerNextModal([](QWidget* modal) {
        EXPECT_NE(ModalText(modal).find("消去します。よろしいですか？"), AnsiString::npos);
        EXPECT_EQ(FromQString(modal->windowTitle()), "Kalnor");
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("No"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    Press(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(Cell(3, 2), "30");
    EXPECT_EQ(Form->EdtGokei->text(), QStringLiteral("30"));

    // The second answer clicks Yes explicitly. The cleared sheet has an empty amount, an empty
    // price and an empty total field.
    AnswerNextModal([](QWidget* modal) {
        auto* yes = modal->findChild<QPushButton*>(QStringLiteral("Yes"));
        ASSERT_NE(yes, nullptr);
        QTest::mouseClick(yes, Qt::LeftButton);
    });
    Press(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(Cell(3, 2), "");
    EXPECT_EQ(Cell(1, 2), "");
    EXPECT_EQ(Form->EdtGokei->text(), QString());
}

TEST_F(SheetTest, CtrlQClearsTheMarksWithoutAQuestion) {
    Enter(1, 2, QStringLiteral("10"));
    Enter(2, 2, QStringLiteral("3"));
    // Double-clicking the row's number cell marks it, shown as "* 2". Ctrl+Q must remove the mark
    // and empty the subtotal while the total stays at 30.
    DoubleClickCell(0, 2);
    ASSERT_EQ(Cell(0, 2), "* 2");
    Press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(ModalIsUp());
    EXPECT_EQ(Cell(0, 2), "2");
    EXPECT_EQ(Form->EdtSyokei->text(), QString());
    EXPECT_EQ(Form->EdtGokei->text(), QStringLiteral("30"));
}

TEST_F(SheetTest, TheTaxRateItemShowsTheDialogAndRecalculatesHoweverItCloses) {
    // CreateForm fills the global FrmFR0020TX. It is deleted at the end so that no later test
    // finds the dialog left over.
    Application->CreateForm(FrmFR0020TX);
    // The cell is written directly, so a total of 100 can only come from the recalculation that
    // the menu item runs after the dialog closes, here by Cancel. Cancel also leaves FTaxRate at
    // 500.
    Grid()->Cells[3][4] = "100"; // written without a recalculation
    bool shown = false;
    AnswerNextModal([&shown](QWidget* modal) {
        shown = true;
        EXPECT_EQ(modal, FrmFR0020TX);
        QTest::mouseClick(FrmFR0020TX->BtnCancel, Qt::LeftButton);
    });
    Form->MnuTax->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(Form->EdtGokei->text(), QStringLiteral("100"));
    EXPECT_EQ(Form->FTaxRate, 500);
    delete FrmFR0020TX;
}

TEST_F(SheetTest, FileExitClosesTheWindow) {
    Form->MnuExit->trigger();
    EXPECT_FALSE(Form->isVisible());
}

// A restore or minimise command posted to any window of the program is the application's.
TEST_F(SheetTest, QueuedMinimiseAndRestoreAreConsumedForEveryWindow) {
    // The three targets are the main form, a child edit inside it, and the application's handle
    // widget. Each iteration restores the window before the next one minimises it, so every target
    // starts from a normal window.
    for (QWidget* target :
         {static_cast<QWidget*>(Form), static_cast<QWidget*>(Form->EdtGokei), Application->Handle()}) {
        // PostMessageA only queues the command; processEvents delivers it before the checks.
        PostMessageA(target, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        QCoreApplication::processEvents();
        EXPECT_TRUE(Form->windowState() & Qt::WindowMinimized);
        // Minimised, the handle widget takes the form's left, top and width with zero height.
        // Restored, it returns to an empty rectangle at the origin.
        EXPECT_EQ(Application->Handle()->geometry(), QRect(Form->Left(), Form->Top(), Form->Width(), 0))
            << "the application window is laid along the main window's top edge";

        PostMessageA(target, WM_SYSCOMMAND, SC_RESTORE, 0);
        QCoreApplication::processEvents();
        EXPECT_FALSE(Form->windowState() & Qt::WindowMinimized);
        EXPECT_EQ(Application->Handle()->geometry(), QRect(0, 0, 0, 0));
    }
}

TEST_F(SheetTest, AMinimiseWithLowBitsSetIsLeftToTheDefaultHandling) {
    // A geometry of 7,7,7,7 serves as a marker: finding it unchanged shows the application path
    // was never taken.
    Application->Handle()->setGeometry(7, 7, 7, 7);
    // This command differs from SC_MINIMIZE only in its low bits, and must not be taken as the
    // application's minimise.
    PostMessageA(Form, WM_SYSCOMMAND, SC_MINIMIZE | 0x2, 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Form->windowState() & Qt::WindowMinimized) << "the default handling minimises the window itself";
    EXPECT_EQ(Application->Handle()->geometry(), QRect(7, 7, 7, 7)) << "not through the application";
}

TEST_F(SheetTest, TheMinimiseBoxReachesTheWindowAsASystemCommand) {
    Application->Handle()->setGeometry(7, 7, 7, 7);
    // Setting the state directly must also go through the application's minimise, and the geometry
    // change shows at once. The restore needs processEvents before its reset shows.
    Form->setWindowState(Qt::WindowMinimized); // as the window manager does for the title bar's box
    EXPECT_EQ(Application->Handle()->geometry(), QRect(Form->Left(), Form->Top(), Form->Width(), 0));
    Form->setWindowState(Qt::WindowNoState); // a restore from the task bar
    QCoreApplication::processEvents();
    EXPECT_EQ(Application->Handle()->geometry(), QRect(0, 0, 0, 0));
}

// The dialogs have no minimise box. A window manager that minimises one anyway (openbox offers it for
// every dialog) gets it back at once: a modal dialog hidden away would leave the window unanswerable.
TEST_F(SheetTest, ADialogMinimisedByTheWindowManagerShowsItselfAgain) {
    Application->CreateForm(FrmFR0020TX);
    bool restored = false;
    AnswerNextModal([&restored](QWidget* modal) {
        modal->setWindowState(Qt::WindowMinimized); // as the window manager does
        // Polls up to 100 times 10 ms for the dialog to undo the minimise. restored needs both no
        // minimised state and visibility before Cancel closes the dialog.
        for (int i = 0; i < 100 && (modal->windowState() & Qt::WindowMinimized); ++i) {
            QTest::qWait(10);
        }
        restored = !(modal->windowState() & Qt::WindowMinimized) && modal->isVisible();
        QTest::mouseClick(FrmFR0020TX->BtnCancel, Qt::LeftButton);
    });
    Form->MnuTax->trigger();
    EXPECT_TRUE(restored);
    EXPECT_FALSE(Form->windowState() & Qt::WindowMinimized);
    delete FrmFR0020TX;
}

TEST_F(SheetTest, AFailureInAnEventHandlerIsShownAndTheLoopGoesOn) {
    AnswerNextModal([](QWidget* modal) {
        EXPECT_EQ(FromQString(modal->windowTitle()), "Kalnor");
        EXPECT_NE(ModalText(modal).find("boom."), AnsiString::npos);
        QTest::keyClick(modal, Qt::Key_Return);
    });
    // The exception is thrown from a zero-delay timer slot, outside any test call. qWait lets it
    // fire, then the loop polls up to 100 times 20 ms for the report box to be answered. The
    // report is expected to show the message with a full stop after it.
    QTimer::singleShot(0, [] { throw Exception("boom"); });
    QTest::qWait(50);
    for (int i = 0; i < 100 && ModalIsUp(); ++i) {
        QTest::qWait(20);
    }
    EXPECT_FALSE(ModalIsUp());
    Enter(1, 1, QStringLiteral("5")); // the loop still serves the window
    EXPECT_EQ(Cell(1, 1), "5");
}

// A settings file whose rate is no number: the warning comes during creation, before the window is
// shown, centred over the window's layout position.
class StartUpTest : public ::testing::Test {
protected:
    // The module file name is pointed at "kalnor" inside the temporary folder, so that the
    // kalnor.ini written next to it is the one read. The title is set first because the warning
    // boxes take it as their caption.
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        SetModuleFileNameOverride(Dir.filePath(QStringLiteral("kalnor")).toStdString());
        Application->SetTitle("Kalnor");
    }
    void TearDown() override {
        // Both hooks are reset, so that later tests see neither a leftover message handler nor the
        // temporary module path.
        Application->OnMessage = nullptr;
        SetModuleFileNameOverride(AnsiString());
    }
    // Writes the bytes unchanged, CRLF included. The file closes when ini leaves scope, before any
    // form reads it.
    void WriteIni(const QByteArray& Bytes) const {
        QFile ini(Dir.filePath(QStringLiteral("kalnor.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(Bytes);
    }
    QTemporaryDir Dir;
};

TEST_F(StartUpTest, ABadRateIsWarnedAboutBeforeTheWindowIsShown) {
    WriteIni("[TAX]\r\nRATE=5%\r\n");

    // The form is built without DoCreate, so the answer can be registered before the warning
    // comes; the warning must arrive while the form is still hidden.
    TFrmFR0010MN form;
    bool warned = false;
    AnswerNextModal([&](QWidget* modal) {
        warned = true;
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(FromQString(modal->windowTitle()), "Kalnor");
        EXPECT_NE(ModalText(modal).find("'5%' は浮動小数点ではありません"), AnsiString::npos);
        const auto* box = static_cast<TForm*>(modal);
        // The box is centred over the form's layout position 326,229. For example, a form 600 wide
        // and a box 300 wide give Left = 326 + 150 = 476, with integer division rounding down.
        EXPECT_EQ(box->Left(), 326 + (form.Width() - box->Width()) / 2);
        EXPECT_EQ(box->Top(), 229 + (form.Height() - box->Height()) / 2);
        QTest::keyClick(modal, Qt::Key_Return);
    });
    form.DoCreate();
    EXPECT_TRUE(warned);
    // After a bad rate FTaxRate falls back to 500, and the four total fields stay empty.
    EXPECT_EQ(form.FTaxRate, 500);
    std::array<const QLineEdit*, 4> fields{form.EdtGokei, form.EdtZeiKei, form.EdtSouKei, form.EdtSyokei};
    for (const QLineEdit* field : fields) {
        EXPECT_TRUE(field->text().isEmpty());
    }
}

// Each damaged rate brings its own warning, the rate's first, and its own default.
TEST_F(StartUpTest, ADamagedReducedRateIsWarnedAboutAsTheRateIs) {
    WriteIni("[TAX]\r\nRATE=5%\r\nREDUCED_RATE=8,0\r\n");

    TFrmFR0010MN form;
    std::vector<AnsiString> warnings;
    const auto answer = [&warnings](QWidget* modal) {
        warnings.push_back(ModalText(modal));
        QTest::keyClick(modal, Qt::Key_Return);
    };
    // One registration answers only the next modal, so the second answer is registered from inside
    // the first. This also fixes the order: the rate's warning first, then the reduced rate's.
    AnswerNextModal([&](QWidget* modal) {
        answer(modal);
        AnswerNextModal(answer);
    });
    form.DoCreate();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("'5%' は浮動小数点ではありません"), AnsiString::npos);
    EXPECT_NE(warnings[1].find("'8,0' は浮動小数点ではありません"), AnsiString::npos);
    EXPECT_EQ(form.FTaxRate, 500);
    // The damaged reduced rate falls back to 800.
    EXPECT_EQ(form.FReducedRate, 800);
}

TEST_F(StartUpTest, TheWindowIsCentredOnTheScreenWhenFirstShown) {
    TFrmFR0010MN form;
    form.DoCreate();
    // Before show() the form sits at its layout position. show() centres it on the screen: a
    // 1920-wide screen and a 600-wide form give (1920 - 600) / 2 = 660, and std::max keeps 0 when
    // the form is wider than the screen.
    EXPECT_EQ(form.Left(), 326);
    form.show();
    EXPECT_EQ(form.Left(), std::max(0, (GetSystemMetrics(SM_CXSCREEN) - form.Width()) / 2));
    EXPECT_EQ(form.Top(), std::max(0, (GetSystemMetrics(SM_CYSCREEN) - form.Height()) / 2));
}

// State: a price being typed, or none. Action: an Edit item chosen from the keyboard (Alt+E, its letter),
// or the menu left by Escape twice. Expected: the focus is back in the sheet, not on the menu bar, so that
// typing goes on there.
TEST_F(SheetTest, AMenuUsedFromTheKeyboardLeavesTheFocusInTheSheet) {
    const struct {
        const char* What;
        // Typing means a "7" is typed into the clicked cell first, so an in-place editor is open
        // when the menu comes up.
        std::vector<Qt::Key> Keys; // after Alt+E
        bool Typing;
    } cases[] = {
        {"元に戻す, a cell open", {Qt::Key_U}, true},
        {"やり直し", {Qt::Key_R}, false},
        {"小計対象の切替, a cell open", {Qt::Key_T}, true},
        {"見積をコピー, a cell open", {Qt::Key_P}, true},
        {"小計対象クリア", {Qt::Key_S}, false},
        {"Escape twice, a cell open", {Qt::Key_Escape, Qt::Key_Escape}, true},
        {"Escape twice", {Qt::Key_Escape, Qt::Key_Escape}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ClickCell(1, 5);
        if (c.Typing) {
            Type(QStringLiteral("7"));
        }
        Press(Qt::Key_E, Qt::AltModifier);
        // Alt+E must open the Edit menu as the active popup before any item key is sent.
        ASSERT_EQ(QApplication::activePopupWidget(), Form->MnuEdit);
        for (Qt::Key key : c.Keys) {
            // Keys go to the open popup while there is one. Once the first Escape has closed the
            // menu, the second Escape goes to whatever holds the focus.
            QWidget* menu = QApplication::activePopupWidget();
            QTest::keyClick(menu ? menu : QApplication::focusWidget(), key);
        }
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        QWidget* focus = QApplication::focusWidget();
        // Either the grid or its in-place editor may hold the focus; the class name of any other
        // holder is printed on failure.
        EXPECT_TRUE(focus == Grid() || focus == Grid()->InplaceEditor())
            << (focus ? focus->metaObject()->className() : "nothing") << " has the focus";
        // Each case ends with an Escape to the sheet before the next case clicks its cell.
        Press(Qt::Key_Escape);
    }
}

} // namespace
