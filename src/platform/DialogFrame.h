#pragma once

#include <QWidget>

// A dialog's frame: its caption and close box, nothing to minimise or maximise it with.
inline constexpr Qt::WindowFlags DialogFrame =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// Some window managers (openbox) offer minimise for every dialog whatever its hints say, and a modal one
// hidden away would leave the program unanswerable: a window without a minimise box that was minimised
// is shown again, once the window manager is done. Whether it was.
bool RefuseMinimise(QWidget* Window, const QEvent* StateChange);

// Gives a dialog that is no form of the program's, such as Qt's file dialog, the dialog's frame and the
// refusal of a minimise, for as long as it lives.
void KeepDialogFrame(QWidget* Dialog);
