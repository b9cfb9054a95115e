#pragma once

#include <QAccessibleWidget>

class QLineEdit;

// A screen reader's view of a line edit on a TFieldPanel: what Qt tells of a line edit (its name from its
// buddy label, its text, caret and selection), but with the bounds of the frame the panel draws for it,
// which the user sees as the field, rather than those of the line edit inset in the frame.
class TFieldAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TFieldAccessible(QLineEdit* field);

    QRect rect() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    QLineEdit* Field() const;
};
