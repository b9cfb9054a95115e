#include "platform/FieldPanel.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace {

// The frame's outline, its inner shadow and its rounded corners lie within this many pixels of its edge;
// inside, the framed line edit shows only its base colour and its text.
constexpr int FrameDepth = 3;

} // namespace

// The base colour is a copy: it may be the field's own, which changes here.
void TFieldPanel::DrawFrameOf(QLineEdit* field, QColor base) {
    const QRect frame = field->geometry();
    const int lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field);
    field->setFrame(false);
    field->setGeometry(frame.marginsRemoved(QMargins(FrameDepth, FrameDepth, FrameDepth, FrameDepth)));
    // Text where the framed edit puts it: its vertical centre is kept by the equal insets above and below.
    field->setTextMargins(lineWidth - FrameDepth, 0, lineWidth - FrameDepth, 0);
    QPalette palette = field->palette();
    palette.setBrush(QPalette::Base, Qt::NoBrush); // the panel fills it
    field->setPalette(palette);
    field->installEventFilter(this);
    FFields.push_back({field, frame, base});
}

QRect TFieldPanel::FrameOf(const QLineEdit* field) const {
    for (const Field& f : FFields) {
        if (f.Edit == field) {
            return f.Frame;
        }
    }
    return {};
}

void TFieldPanel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Under a field's new text the frame's inside is its base colour alone; the frames are drawn only
    // where more than that is to be repainted.
    QRegion frames;
    for (const QRect& rect : event->region()) {
        const auto inside = std::find_if(FFields.begin(), FFields.end(),
                                         [&rect](const Field& field) { return field.Edit->geometry().contains(rect); });
        if (inside != FFields.end()) {
            painter.fillRect(rect, inside->Base);
        } else {
            frames += rect;
        }
    }
    for (const Field& field : FFields) {
        if (!frames.intersects(field.Frame)) {
            continue;
        }
        // What the framed line edit gave its style, moved to where its frame stands.
        QStyleOptionFrame option;
        option.initFrom(field.Edit);
        option.rect = field.Frame;
        option.palette.setBrush(QPalette::Base, field.Base);
        option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field.Edit);
        option.midLineWidth = 0;
        option.state |= QStyle::State_Sunken;
        if (field.Edit->isReadOnly()) {
            option.state |= QStyle::State_ReadOnly;
        }
        option.features = QStyleOptionFrame::None;
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, field.Edit);
    }
}

int TFieldPanel::FieldAt(const QPoint& point) const {
    for (size_t i = 0; i < FFields.size(); ++i) {
        if (FFields[i].Frame.contains(point) && FFields[i].Edit->isVisible()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A press on a frame goes to its field, as it did when the field drew the frame.
bool TFieldPanel::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // While a button is held, the field pressed on gets the moves and the release, as a grab would.
        const bool held = event->type() != QEvent::MouseButtonPress && (mouse->buttons() || mouse->button());
        const int index = held ? FPressed : FieldAt(mouse->position().toPoint());
        if (event->type() == QEvent::MouseButtonPress) {
            FPressed = index;
        }
        if (index >= 0) {
            const Field* field = &FFields[static_cast<size_t>(index)];
            if (event->type() == QEvent::MouseButtonPress && field->Edit->focusPolicy() & Qt::ClickFocus) {
                field->Edit->setFocus(Qt::MouseFocusReason);
            }
            QMouseEvent forwarded(event->type(), field->Edit->mapFrom(this, mouse->position()), mouse->scenePosition(),
                                  mouse->globalPosition(), mouse->button(), mouse->buttons(), mouse->modifiers(),
                                  mouse->pointingDevice());
            QCoreApplication::sendEvent(field->Edit, &forwarded);
            return true;
        }
        break;
    }
    case QEvent::ContextMenu: {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        if (const int index = FieldAt(menu->pos()); index >= 0) {
            const Field* field = &FFields[static_cast<size_t>(index)];
            QContextMenuEvent forwarded(menu->reason(), field->Edit->mapFrom(this, menu->pos()), menu->globalPos(),
                                        menu->modifiers());
            QCoreApplication::sendEvent(field->Edit, &forwarded);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

// The frame shows the field's focus and state.
bool TFieldPanel::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::EnabledChange:
    case QEvent::ActivationChange:
    case QEvent::StyleChange:
    case QEvent::ReadOnlyChange:
        for (const Field& field : FFields) {
            if (field.Edit == watched) {
                update(field.Frame);
            }
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
