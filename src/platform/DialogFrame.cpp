/*
 * Strips minimise and maximise from a dialog's frame. A filter owned by the dialog undoes any
 * minimise that the window manager forces anyway.
 */
#include "platform/DialogFrame.h"

#include <QTimer>
#include <QWindowStateChangeEvent>

namespace {

class TMinimiseRefusal : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::WindowStateChange && Watched == parent()) {
            RefuseMinimise(static_cast<QWidget*>(Watched), Event);
        }
        // Returning false still lets the dialog handle its state change.
        return false;
    }
};

} // namespace

bool RefuseMinimise(QWidget* Window, const QEvent* StateChange) {
    const bool wasMinimized =
        static_cast<const QWindowStateChangeEvent*>(StateChange)->oldState() & Qt::WindowMinimized;
    if (wasMinimized || !(Window->windowState() & Qt::WindowMinimized) ||
        (Window->windowFlags() & Qt::WindowMinimizeButtonHint)) {
        return false;
    }
    // Deferred to the event loop so it runs after the window manager finishes. Because Window is
    // the timer's context, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, Window, [Window] {
        if (Window->isVisible()) { // not closed meanwhile
            Window->showNormal();
            Window->activateWindow();
        }
    });
    return true;
}

void KeepDialogFrame(QWidget* Dialog) {
    Dialog->setWindowFlags(DialogFrame);
    Dialog->installEventFilter(new TMinimiseRefusal(Dialog));
}
