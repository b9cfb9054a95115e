#pragma once

#include "app/FR0010MN.h"

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <vector>

class QLineEdit;

// A main window created as at start-up, in a directory of its own without a settings file (so at the
// rate 0.05), shown and active, driven by real key and mouse events.
class SheetTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Closes the window and opens a new one as at start-up, with Settings as the settings file's content.
    void Reopen(const QByteArray& Settings);

    TStringGrid* Grid() const { return Form->SGMain; }
    QPoint CellCenter(int col, int row) const;
    void ClickCell(int col, int row, Qt::MouseButton button = Qt::LeftButton);
    void DoubleClickCell(int col, int row);
    // Key events go to whichever widget has the focus, as typing does.
    void Type(const QString& text);
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Clicks the cell, types the text and presses Enter.
    void Enter(int col, int row, const QString& text);
    AnsiString Cell(int col, int row) const { return Form->SGMain->Cells[col][row]; }
    static AnsiString Text(const QLineEdit* field);
    // The four fields in the order total, tax, grand total, subtotal.
    std::array<AnsiString, 4> Fields() const;
    // The message the status bar shows for the moment; empty when it shows none.
    QString StatusMessage() const;
    // Edit > Clear by Ctrl+D, its question answered by a click on the button named ("Yes" or "No").
    void AnswerClear(const char* button);
    // Option > 端数処理 and the item of that letter, from the keyboard.
    void ChooseRounding(Qt::Key letter);
    // Every item row's label, price, quantity and amount, row by row.
    std::vector<AnsiString> ItemRows() const;

    QTemporaryDir Dir;
    TFrmFR0010MN* Form = nullptr;

    // Activates the window if no window is active, as the window manager does when a modal one closes.
    void Activate() const;

private:
    void Open();
};
