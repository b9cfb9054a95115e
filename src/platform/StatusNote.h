#pragma once

#include <QLabel>
#include <QTimer>

#include <chrono>

class QStatusBar;

// A message in the status bar for a few seconds, standing in for the bar's own texts meanwhile. Screen
// readers are told of it as a notification shown, which they read out at once.
class TStatusNote : public QLabel {
    Q_OBJECT

public:
    // Stands in the bar's place for standing, which it hides while a message shows.
    TStatusNote(QStatusBar* bar, QWidget* standing);

    // For as long as For, or until Withdraw or another message.
    void Show(const QString& message, std::chrono::milliseconds For = std::chrono::seconds(5));
    // Takes the message away early when it is the one showing: what it said no longer holds.
    void Withdraw(const QString& message);

private:
    void Done();

    QWidget* FStanding;
    QTimer FTimer;
};
