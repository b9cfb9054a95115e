#pragma once

// The signals that tell a program to end (SIGTERM, SIGHUP as at a logout, SIGINT), delivered to the
// event loop instead of ending the process on the spot.

#include <functional>

class QObject;

// Calls Ended in the event loop once one of them arrives, for as long as Context lives; after that they
// end the program again.
void OnEndSignal(QObject* Context, std::function<void()> Ended);
