#include "platform/FieldAccessible.h"

#include "platform/FieldPanel.h"

#include <QFontMetricsF>
#include <QLineEdit>

TFieldAccessible::TFieldAccessible(QLineEdit* field) : QAccessibleWidget(field, QAccessible::EditableText) {}

QLineEdit* TFieldAccessible::Field() const {
    return static_cast<QLineEdit*>(widget());
}

// Looked up on every call: a reader may have asked for the field before the panel took over its frame.
QRect TFieldAccessible::rect() const {
    const auto* panel = dynamic_cast<const TFieldPanel*>(Field()->parentWidget());
    const QRect frame = panel ? panel->FrameOf(Field()) : QRect();
    if (frame.isEmpty() || !Field()->isVisible()) {
        return QAccessibleWidget::rect();
    }
    return {panel->mapToGlobal(frame.topLeft()), frame.size()};
}

QString TFieldAccessible::text(QAccessible::Text t) const {
    return t == QAccessible::Value ? Field()->text() : QAccessibleWidget::text(t);
}

QAccessible::State TFieldAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = Field()->isReadOnly();
    state.editable = !Field()->isReadOnly();
    state.selectableText = true;
    return state;
}

void* TFieldAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

// A line edit has one selection at most.
void TFieldAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex == 0 && Field()->hasSelectedText()) {
        *startOffset = Field()->selectionStart();
        *endOffset = Field()->selectionEnd();
    }
}

int TFieldAccessible::selectionCount() const {
    return Field()->hasSelectedText() ? 1 : 0;
}

void TFieldAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void TFieldAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) {
        Field()->deselect();
    }
}

void TFieldAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex == 0) {
        Field()->setSelection(startOffset, endOffset - startOffset);
    }
}

int TFieldAccessible::cursorPosition() const {
    return Field()->cursorPosition();
}

void TFieldAccessible::setCursorPosition(int position) {
    Field()->setCursorPosition(position);
}

QString TFieldAccessible::text(int startOffset, int endOffset) const {
    return startOffset < endOffset ? Field()->text().mid(startOffset, endOffset - startOffset) : QString();
}

int TFieldAccessible::characterCount() const {
    return static_cast<int>(Field()->text().size());
}

// The caret rectangle a line edit gives input methods is centred on its caret, wherever scrolling and
// margins put the text; a character lies the advance of the text before it on from the text's start.
QRect TFieldAccessible::characterRect(int offset) const {
    const QString text = Field()->text();
    if (offset < 0 || offset >= text.size()) {
        return {};
    }
    const QFontMetricsF metrics(Field()->font());
    const QRectF caret = Field()->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
    const qreal left = caret.center().x() - metrics.horizontalAdvance(text.left(Field()->cursorPosition())) +
                       metrics.horizontalAdvance(text.left(offset));
    const QRect inField(qRound(left), qRound(caret.top()), qRound(metrics.horizontalAdvance(text.mid(offset, 1))),
                        qRound(metrics.height()));
    return {Field()->mapToGlobal(inField.topLeft()), inField.size()};
}

int TFieldAccessible::offsetAtPoint(const QPoint& point) const {
    return Field()->cursorPositionAt(Field()->mapFromGlobal(point));
}

// Both ends brought into view, the start last.
void TFieldAccessible::scrollToSubstring(int startIndex, int endIndex) {
    Field()->setCursorPosition(endIndex);
    Field()->setCursorPosition(startIndex);
}

// The text is one run without attributes.
QString TFieldAccessible::attributes(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}
