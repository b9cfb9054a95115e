// Built into both app_tests and hidpi_tests, so that a reader's view is checked at scale 1 and at scale 2.

#include "support/AccessibilityProbe.h"
#include "support/ModalDriver.h"
#include "support/SheetFixture.h"

#include "platform/FieldPanel.h"
#include "platform/QtText.h"
#include "tax/FR0020TX.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

// Returns the interface Qt's accessibility layer gives for the object. The tests call it and use
// the result at once; only where ASSERT_NE checks the result is a missing interface reported as a
// failure.
QAccessibleInterface* Accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// The label of a data row (1 to 100), as a reader reaches it from a cell of the row.
QAccessibleInterface* RowLabel(TStringGrid* grid, int row) {
    // A screen reader reaches a row label through a cell, so the label is found the same way here:
    // from the cell in column 0 of table row row - 1 (table rows start at 0, data rows at 1, so
    // row 3 is table row 2), then the first of its row header cells. value(0) yields null if the
    // cell has no header.
    QAccessibleTableInterface* table = Accessible(grid)->tableInterface();
    return table->cellAt(row - 1, 0)->tableCellInterface()->rowHeaderCells().value(0);
}

// This is the only action name a row label is expected to offer. The tests both compare
// actionNames() against it and pass it to doAction().
const QString ToggleAction = QStringLiteral("小計対象の切替");

// Each field is where its frame is drawn, at its designed place in the top panel, as it was when the
// line edit drew its own frame.
TEST_F(SheetTest, TheTotalFieldsAreReadOutUnderTheirCaptionsAndCannotBeEdited) {
    // Row 1 gets 1200 × 3 = 3,600. The double-click on its label marks the row, so the subtotal
    // also shows 3,600, and the total is 3,600 + 180 = 3,780.
    Enter(1, 1, QStringLiteral("1200"));
    Enter(2, 1, QStringLiteral("3"));
    DoubleClickCell(0, 1);
    // Place is each field's top-left corner in PnlTop's own coordinates. The check maps it to
    // global coordinates, because rect() on an accessible interface is given in screen
    // coordinates.
    const struct {
        QLineEdit* Field;
        const char* Caption;
        const char* Shown;
        QPoint Place;
    } fields[] = {
        {Form->EdtGokei, "合計", "3,600", {48, 7}},
        {Form->EdtZeiKei, "税額", "180", {240, 7}},
        {Form->EdtSouKei, "総計", "3,780", {48, 31}},
        {Form->EdtSyokei, "小計", "3,600", {240, 31}},
    };
    for (const auto& f : fields) {
        QAccessibleInterface* field = Accessible(f.Field);
        EXPECT_EQ(field->rect(), QRect(Form->PnlTop->mapToGlobal(f.Place), QSize(137, 20))) << f.Caption;
        EXPECT_EQ(AccessibleName(field), QString::fromUtf8(f.Caption));
        EXPECT_EQ(field->role(), QAccessible::EditableText) << f.Caption;
        EXPECT_TRUE(field->state().readOnly) << f.Caption;
        EXPECT_EQ(field->text(QAccessible::Value), QString::fromUtf8(f.Shown)) << f.Caption;
        QAccessibleTextInterface* text = field->textInterface();
        ASSERT_NE(text, nullptr) << f.Caption;
        // Reading the whole text through the text interface, from 0 to characterCount(), must give
        // the same string as the Value text. A reader gets the same figure whichever way it asks.
        EXPECT_EQ(text->text(0, text->characterCount()), QString::fromUtf8(f.Shown)) << f.Caption;
    }
}

TEST_F(SheetTest, TheMainFormIsAWindowAndTheRateFormADialogWithItsBoxNamed) {
    // The rate dialog is only created here, never shown. Its role and its name are checked while
    // it stays hidden.
    Application->CreateForm(FrmFR0020TX);
    const struct {
        QWidget* Form;
        QAccessible::Role Role;
        const char* Name;
    } forms[] = {{Form, QAccessible::Window, "Kalnor"}, {FrmFR0020TX, QAccessible::Dialog, "税率設定"}};
    for (const auto& f : forms) {
        EXPECT_EQ(Accessible(f.Form)->role(), f.Role) << f.Name;
        EXPECT_EQ(AccessibleName(Accessible(f.Form)), QString::fromUtf8(f.Name));
    }
    EXPECT_EQ(AccessibleName(Accessible(FrmFR0020TX->EdtZeiritu)), QStringLiteral("税率"));
}

TEST_F(SheetTest, TheSheetReadsAsATableOfWhatItShows) {
    QAccessibleInterface* sheet = Accessible(Grid());
    QAccessibleTableInterface* table = sheet->tableInterface();
    ASSERT_NE(table, nullptr);
    // The table reports 3 data columns, headed 単価, 数量 and 金額. The row labels are not a column:
    // they come back as row descriptions "1" to "100".
    EXPECT_EQ(table->rowCount(), 100);
    EXPECT_EQ(table->columnCount(), 3);
    const char* headers[] = {"単価", "数量", "金額"};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(table->columnDescription(c), QString::fromUtf8(headers[c]));
    }
    EXPECT_EQ(table->rowDescription(0), QStringLiteral("1"));
    EXPECT_EQ(table->rowDescription(99), QStringLiteral("100"));

    // The probe records only the events raised after it is made. That is why it is created after
    // the header checks and before the first entry.
    AccessibilityProbe probe;
    Enter(1, 1, QStringLiteral("1200"));
    Enter(2, 1, QStringLiteral("3"));
    EXPECT_EQ(AccessibleName(table->cellAt(0, 0)), QStringLiteral("1,200"));
    EXPECT_EQ(AccessibleName(table->cellAt(0, 1)), QStringLiteral("3"));
    EXPECT_EQ(AccessibleName(table->cellAt(0, 2)), QStringLiteral("3,600"));
    const std::vector<QString> changed = probe.NamesOf(QAccessible::NameChanged);
    // std::find is used rather than a position, so other name changes raised during the entries do
    // not affect this check.
    EXPECT_NE(std::find(changed.begin(), changed.end(), QStringLiteral("3,600")), changed.end())
        << "the computed amount is announced";

    DoubleClickCell(0, 1);
    // Marking a row puts "* " before its label. The last NameChanged event must then be that
    // label's.
    EXPECT_EQ(table->rowDescription(0), QStringLiteral("* 1"));
    EXPECT_EQ(probe.NamesOf(QAccessible::NameChanged).back(), QStringLiteral("* 1"));
}

TEST_F(SheetTest, AReaderMarksARowThroughItsLabelsActionAndHearsTheMark) {
    const auto label = [this](int row) { return RowLabel(Grid(), row); };
    Enter(1, 3, QStringLiteral("1200"));
    Enter(2, 3, QStringLiteral("3"));
    Enter(1, 100, QStringLiteral("7"));
    Enter(2, 100, QStringLiteral("2"));
    // Focus is still on row 100's quantity cell after the last Enter, so typing "5" leaves an edit
    // open there. After the action that cell holds "5", which shows the edit was committed, not
    // dropped.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5")); // an open edit on row 100
    ASSERT_NE(label(3)->actionInterface(), nullptr);
    EXPECT_EQ(label(3)->actionInterface()->actionNames(), QStringList{ToggleAction});

    AccessibilityProbe probe;
    label(3)->actionInterface()->doAction(ToggleAction);
    EXPECT_FALSE(Grid()->EditorMode()) << "the edit ends as under a double-click";
    EXPECT_EQ(Cell(2, 100), "5");
    EXPECT_EQ(Cell(0, 3), "* 3");
    EXPECT_EQ(AccessibleName(label(3)), QStringLiteral("* 3"));
    EXPECT_EQ(label(3)->text(QAccessible::Description), QStringLiteral("小計対象"));
    // The total is 3,600 + 7 × 5 = 3,635, the tax is 181.75, and the grand total is 3,635 + 181.75
    // = 3,816.75. The subtotal stays 3,600 because only row 3 is marked.
    EXPECT_EQ(Fields(), (std::array<AnsiString, 4>{"3,635", "181.75", "3,816.75", "3,600"}));
    EXPECT_EQ(probe.NamesOf(QAccessible::NameChanged).back(), QStringLiteral("* 3"));
    EXPECT_EQ(probe.NamesOf(QAccessible::DescriptionChanged).back(), QStringLiteral("* 3"));

    // With row 100 also marked the subtotal is 3,600 + 35 = 3,635. Unmarking row 3 then leaves 35.
    label(100)->actionInterface()->doAction(ToggleAction);
    EXPECT_EQ(Fields()[3], "3,635");
    label(3)->actionInterface()->doAction(ToggleAction);
    EXPECT_EQ(Cell(0, 3), "3");
    EXPECT_EQ(label(3)->text(QAccessible::Description), QString());
    EXPECT_EQ(Fields()[3], "35");
}

// State: a row entered. Action: its label's action, from a reader, while the Clear question or the
// tax-rate dialog is up, then after it closed. Expected: nothing changes while the window is up, as a
// click on the label would change nothing; after it the action switches the mark again.
TEST_F(SheetTest, WhileAModalWindowIsUpTheLabelsActionDoesNothing) {
    // The two cases run in order and share row 3. The first case's final action marks the row, so
    // the second case expects it to go back to "3" with an empty subtotal.
    Application->CreateForm(FrmFR0020TX);
    Enter(1, 3, QStringLiteral("1200"));
    Enter(2, 3, QStringLiteral("3"));
    QAccessibleActionInterface* action = RowLabel(Grid(), 3)->actionInterface();
    ASSERT_NE(action, nullptr);
    const struct {
        const char* Modal;
        std::function<void()> Open;
        std::function<void(QWidget*)> Close;
        AnsiString Label; // after the action that follows
        AnsiString Subtotal;
    } cases[] = {
        {"the Clear question", [this] { Press(Qt::Key_D, Qt::ControlModifier); },
         [](QWidget*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }, "* 3", "3,600"},
        {"the tax-rate dialog", [this] { Form->MnuTax->trigger(); },
         [](QWidget*) { QTest::mouseClick(FrmFR0020TX->BtnCancel, Qt::LeftButton); }, "3", ""},
    };
    for (const auto& c : cases) {
        // label and fields are snapshots taken before the modal opens. The callback compares
        // against them while the modal is up.
        const AnsiString label = Cell(0, 3);
        const std::array<AnsiString, 4> fields = Fields();
        bool acted = false;
        // The callback runs while the modal is shown. It calls the action, checks that nothing
        // changed, and then closes the modal, which lets c.Open() return.
        AnswerNextModal([&](QWidget* modal) {
            action->doAction(ToggleAction);
            // Processing events here lets any queued effect of the action take place, so a
            // deferred change would still show up in the checks that follow.
            QApplication::processEvents();
            acted = true;
            EXPECT_EQ(Cell(0, 3), label) << c.Modal;
            EXPECT_EQ(FromQString(AccessibleName(RowLabel(Grid(), 3))), label) << c.Modal;
            EXPECT_EQ(Fields(), fields) << c.Modal;
            c.Close(modal);
        });
        c.Open();
        // acted confirms that the modal really opened and the callback ran. Without it, the checks
        // inside the callback would pass vacuously.
        ASSERT_TRUE(acted) << c.Modal;
        ASSERT_FALSE(ModalIsUp()) << c.Modal;
        // After the modal closes, a second look confirms that the ignored action was not queued
        // and applied late.
        EXPECT_EQ(Cell(0, 3), label) << "nothing comes of it once " << c.Modal << " closed";

        action->doAction(ToggleAction);
        EXPECT_EQ(Cell(0, 3), c.Label) << "after " << c.Modal;
        EXPECT_EQ(Fields()[3], c.Subtotal) << "after " << c.Modal;
    }
    delete FrmFR0020TX;
}

TEST_F(SheetTest, TheClearQuestionIsAnAlertWithItsTextAndButtons) {
    AccessibilityProbe probe;
    // The alert is inspected while it is up. Escape at the end closes it so that Press returns.
    AnswerNextModal([](QWidget* modal) {
        QAccessibleInterface* alert = Accessible(modal);
        EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
        EXPECT_EQ(AccessibleName(alert), QStringLiteral("Kalnor"));
        EXPECT_EQ(alert->text(QAccessible::Description), QStringLiteral("消去します。よろしいですか？"));
        EXPECT_EQ(AccessibleName(Accessible(modal->findChild<QLabel*>(QStringLiteral("Message")))),
                  QStringLiteral("消去します。よろしいですか？"));
        const struct {
            const char* Object;
            const char* Name;
            const char* Key;
        } buttons[] = {{"Yes", "はい", "Alt+Y"}, {"No", "いいえ", "Alt+N"}};
        for (const auto& b : buttons) {
            QAccessibleInterface* button = Accessible(modal->findChild<QPushButton*>(QString::fromLatin1(b.Object)));
            ASSERT_NE(button, nullptr) << b.Object;
            EXPECT_EQ(button->role(), QAccessible::Button);
            EXPECT_EQ(AccessibleName(button), QString::fromUtf8(b.Name));
            // Each button's accessible parent must be the alert itself, so a reader finds the
            // buttons inside the message.
            EXPECT_EQ(button->parent(), alert);
            QAccessibleActionInterface* actions = button->actionInterface();
            ASSERT_NE(actions, nullptr);
            EXPECT_EQ(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
                      QStringList{QString::fromLatin1(b.Key)});
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    Press(Qt::Key_D, Qt::ControlModifier);
    // Opening the question must raise exactly one Alert event, and it must carry the window's
    // name.
    EXPECT_EQ(probe.NamesOf(QAccessible::Alert), std::vector<QString>{QStringLiteral("Kalnor")});
}

TEST_F(SheetTest, MenuItemsTellTheirShortcuts) {
    QAccessibleInterface* edit = Accessible(Form->MnuEdit);
    ASSERT_NE(edit, nullptr);
    const struct {
        const char* Name;
        const char* Shortcut;
    } items[] = {{"元に戻す(U)", "Ctrl+Z"},
                 {"やり直し(R)", "Ctrl+Y"},
                 {"", ""},
                 {"クリア(C)", "Ctrl+D"},
                 {"小計対象クリア(S)", "Ctrl+Q"},
                 {"小計対象の切替(T)", "Ctrl+T"},
                 {"見積をコピー(P)", "Ctrl+Shift+C"},
                 {"軽減税率の切替(K)", "Ctrl+R"}};
    // The count includes the separator at index 2, whose entry has an empty name and an empty
    // shortcut.
    ASSERT_EQ(edit->childCount(), static_cast<int>(std::size(items)));
    for (int i = 0; i < edit->childCount(); ++i) {
        EXPECT_EQ(AccessibleName(edit->child(i)), QString::fromUtf8(items[i].Name));
        EXPECT_EQ(edit->child(i)->text(QAccessible::Accelerator), QString::fromLatin1(items[i].Shortcut));
    }
    EXPECT_EQ(edit->child(2)->role(), QAccessible::Separator);
    EXPECT_TRUE(edit->child(0)->state().disabled) << "nothing to undo yet";

    // The undo and redo items name the step they would take back or give again.
    Enter(1, 5, QStringLiteral("12"));
    // After one entry on row 5, the undo item names that step. The (U) accelerator suffix stays at
    // the end, and Ctrl+Z then moves the same step name to the redo item.
    EXPECT_EQ(AccessibleName(edit->child(0)), QString::fromUtf8("元に戻す: 5行目の入力(U)"));
    EXPECT_FALSE(edit->child(0)->state().disabled);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(AccessibleName(edit->child(1)), QString::fromUtf8("やり直し: 5行目の入力(R)"));
}

} // namespace
