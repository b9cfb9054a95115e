#pragma once

#include <QBrush>
#include <QRect>
#include <QWidget>

#include <vector>

class QLineEdit;

// A panel that draws the sunken frames of its line edits itself, behind them, so that a change of a
// field's text repaints only the field's inside and not its anti-aliased frame. Each field looks, pixel
// for pixel, as the framed line edit it was, and a press on its frame still reaches it. (A text too long
// for the field is cut 2 pixels short of where the framed edit cut it.) Screen readers too are told the
// frame's bounds as the field's (TFieldAccessible).
class TFieldPanel : public QWidget {
public:
    using QWidget::QWidget;

    // Takes over the frame of a child line edit already placed as wanted; base is the colour of its inside.
    void DrawFrameOf(QLineEdit* field, QColor base);
    QRect FrameOf(const QLineEdit* field) const; // empty for a field whose frame the panel does not draw

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Field {
        QLineEdit* Edit;
        QRect Frame;
        QBrush Base;
    };

    int FieldAt(const QPoint& point) const; // -1 where no frame is

    std::vector<Field> FFields;
    int FPressed = -1; // the field a held button was pressed on
};
