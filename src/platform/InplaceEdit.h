#pragma once

#include <QLineEdit>

#include <functional>

class TStringGrid;

// The grid's cell editor: a line edit that hands the grid's keys and its own
// double-clicks and focus loss back to the grid. Undo and redo keys act on its text, as in any text box.
class TInplaceEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TInplaceEdit(TStringGrid* grid);

    // Told how many characters a paste left out, as the text holds no more than its maximum length.
    std::function<void(int Dropped)> OnPasteCut;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    TStringGrid* FGrid;
};
