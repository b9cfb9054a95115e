/*
 * Swaps a label into the status bar in place of the standing widget: Show hides that widget and
 * starts a single-shot timer, and either the timer or Withdraw calls Done to bring it back.
 */
#include "platform/StatusNote.h"

#include <QStatusBar>

TStatusNote::TStatusNote(QStatusBar* bar, QWidget* standing) : QLabel(bar), FStanding(standing) {
    bar->addWidget(this, 1);
    hide();
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, &TStatusNote::Done);
}

// Shown anew each time, so that a reader hears a repeated message again.
void TStatusNote::Show(const QString& message, std::chrono::milliseconds For) {
    hide();
    setText(message);
    setAccessibleName(message);
    FStanding->hide();
    show();
    FTimer.start(For);
}

void TStatusNote::Withdraw(const QString& message) {
    // Compares the text, so withdrawing an older message leaves a newer one showing.
    if (!isHidden() && text() == message) {
        FTimer.stop();
        Done();
    }
}

void TStatusNote::Done() {
    hide();
    FStanding->show();
}
