/*
 * Drives the main window through real Qt input events. SetUp points the module path into a fresh
 * temporary directory, where there is no settings file, and Open creates, shows, activates and
 * focuses the form. Reopen deletes the form, writes the settings file and calls Open again.
 * Typing, pressing and clicking go to the focused widget after Activate, and cells are found
 * through CellCenter, which scrolls first when needed.
 */
#include "support/SheetFixture.h"

#include "platform/ModulePath.h"
#include "platform/QtText.h"
#include "platform/StatusNote.h"
#include "support/ModalDriver.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <utility>

void SheetTest::SetUp() {
    ASSERT_TRUE(Dir.isValid());
    SetModuleFileNameOverride(Dir.filePath(QStringLiteral("kalnor")).toStdString());
    Application->SetTitle("Kalnor");
    Open();
    // 500 is the rate in ten-thousandths that the form starts with when there is no settings file.
    ASSERT_EQ(Form->FTaxRate, 500);
}

void SheetTest::Reopen(const QByteArray& Settings) {
    // The form is deleted and Form cleared before any assertion can fail, so TearDown never
    // deletes it a second time.
    delete std::exchange(Form, nullptr);
    QFile ini(Dir.filePath(QStringLiteral("kalnor.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(ini.write(Settings), Settings.size());
    ini.close();
    Open();
}

void SheetTest::Open() {
    Application->CreateForm(FrmFR0010MN);
    Form = FrmFR0010MN;
    Form->show();
    Activate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form));
    Form->SGMain->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), Form->SGMain);
}

void SheetTest::ChooseRounding(Qt::Key letter) {
    // Alt+O opens the menu, R opens the rounding item, and the letter picks a choice. Each key
    // goes to whichever popup is active at that moment, so a missing menu fails the test.
    Press(Qt::Key_O, Qt::AltModifier);
    for (const Qt::Key key : {Qt::Key_R, letter}) {
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(menu, key);
    }
}

void SheetTest::TearDown() {
    delete Form;
}

QPoint SheetTest::CellCenter(int col, int row) const {
    // A Right edge of 0 is taken to mean the row is scrolled out of view. Fixed rows never scroll,
    // and the scroll value makes the row the first scrollable row shown.
    if (row >= Grid()->FixedRows() && Grid()->CellRect(col, row).Right == 0) {
        Grid()->verticalScrollBar()->setValue(row - Grid()->FixedRows()); // as the user scrolls to it
    }
    const TRect rect = Grid()->CellRect(col, row);
    EXPECT_LT(rect.Left, rect.Right) << "cell " << col << "," << row << " is not in view";
    return QPoint((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2);
}

void SheetTest::ClickCell(int col, int row, Qt::MouseButton button) {
    QTest::mouseClick(Grid()->viewport(), button, Qt::NoModifier, CellCenter(col, row));
}

void SheetTest::DoubleClickCell(int col, int row) {
    ::DoubleClick(Grid()->viewport(), CellCenter(col, row));
}

void SheetTest::Activate() const {
    if (!QApplication::activeWindow()) {
        QApplication::setActiveWindow(Form); // back from a modal window, as the window manager does
    }
}

void SheetTest::Type(const QString& text) {
    Activate();
    for (const QChar c : text) {
        QWidget* focus = QApplication::focusWidget();
        // ASCII characters go as key clicks. Any other character is sent as event text with
        // Key_unknown, since it has no key code.
        if (c.unicode() < 0x80) {
            QTest::keyClick(focus, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Click, focus, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

void SheetTest::Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    Activate();
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

void SheetTest::Enter(int col, int row, const QString& text) {
    ClickCell(col, row);
    Type(text);
    Press(Qt::Key_Return);
}

AnsiString SheetTest::Text(const QLineEdit* field) {
    return FromQString(field->text());
}

std::array<AnsiString, 4> SheetTest::Fields() const {
    return {Text(Form->EdtGokei), Text(Form->EdtZeiKei), Text(Form->EdtSouKei), Text(Form->EdtSyokei)};
}

QString SheetTest::StatusMessage() const {
    return Form->StbNote->isVisible() ? Form->StbNote->text() : QString();
}

void SheetTest::AnswerClear(const char* button) {
    // The answer is registered before Ctrl+D opens the modal question.
    AnswerNextModal([button](QWidget* modal) {
        auto* target = modal->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton);
    });
    Press(Qt::Key_D, Qt::ControlModifier);
}

std::vector<AnsiString> SheetTest::ItemRows() const {
    std::vector<AnsiString> cells;
    // Row 0 is the header and is skipped. Columns vary fastest, so the cells come row by row.
    for (int r = 1; r < Grid()->RowCount(); ++r) {
        for (int c = 0; c < Grid()->ColCount(); ++c) {
            cells.push_back(Cell(c, r));
        }
    }
    return cells;
}
