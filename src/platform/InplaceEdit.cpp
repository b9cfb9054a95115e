#include "platform/InplaceEdit.h"

#include "platform/Grids.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// Far above the longest number a cell takes, even full-width with a yen sign; a huge paste is cut here.
constexpr int MaxEditLength = 256;

// Ctrl+Y redoes in a text box on the desktops our users come from; the line edit knows only Ctrl+Shift+Z.
bool IsCtrlY(const QKeyEvent* event) {
    return event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier;
}

bool IsRedoKey(const QKeyEvent* event) {
    return IsCtrlY(event) ||
           (event->key() == Qt::Key_Z && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier));
}

bool IsUndoKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_Z && event->modifiers() == Qt::ControlModifier;
}

// Rows and columns are the sheet's to paste: a text with a tab or a line break is no cell's text.
bool IsBlock(const QString& text) {
    return text.contains(QLatin1Char('\t')) || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

} // namespace

// A child of the grid itself, not of its viewport, so that a screen reader finds it inside the table.
TInplaceEdit::TInplaceEdit(TStringGrid* grid) : QLineEdit(grid), FGrid(grid) {
    setFrame(false);
    setMaxLength(MaxEditLength);
}

// The undo and redo keys act on the cell's own typing while it has any to undo or redo, and go on to the
// window's undo and redo of the sheet otherwise; a paste of rows or columns goes on to the sheet. A changed cell keeps
// the redo keys, doing nothing with them: the sheet's redo would need the cell committed, which starts a new history.
bool TInplaceEdit::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool own = IsUndoKey(key)                      ? isUndoAvailable()
                         : IsRedoKey(key)                    ? isUndoAvailable() || isRedoAvailable()
                         : key->matches(QKeySequence::Paste) ? !IsBlock(QGuiApplication::clipboard()->text())
                                                             : true;
        if (!own) {
            event->ignore();
            return false;
        }
        if (IsCtrlY(key)) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void TInplaceEdit::keyPressEvent(QKeyEvent* event) {
    if (IsCtrlY(event)) {
        redo();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        const qsizetype room = maxLength() - text().size() + selectedText().size();
        const qsizetype pasted = QGuiApplication::clipboard()->text().size();
        QLineEdit::keyPressEvent(event);
        if (pasted > room && OnPasteCut) {
            OnPasteCut(static_cast<int>(pasted - room));
        }
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        FGrid->HideEditor();
        return;
    case Qt::Key_Escape:
        FGrid->CancelEditor();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        FGrid->HandleNavigationKey(event);
        return;
    case Qt::Key_Left:
        // Left and Right move the caret, and the current cell only from the text's edge.
        if (cursorPosition() == 0 && !hasSelectedText()) {
            FGrid->HandleNavigationKey(event);
            return;
        }
        break;
    case Qt::Key_Right:
        if (cursorPosition() == text().size() && !hasSelectedText()) {
            FGrid->HandleNavigationKey(event);
            return;
        }
        break;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
}

void TInplaceEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    QLineEdit::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        FGrid->EditorDblClick();
    }
}

void TInplaceEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    FGrid->EditorLostFocus(event->reason());
}

// Tab never reaches the text: it ends the edit and moves on from the grid.
bool TInplaceEdit::focusNextPrevChild(bool next) {
    FGrid->HideEditor();
    return FGrid->focusNextPrevChild(next);
}
