#include "platform/EndSignals.h"

#include <QSocketNotifier>

#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalled[2] = {-1, -1};

// All a signal handler may safely do: say that the signal came.
void Arrived(int) {
    const char arrived = 1;
    static_cast<void>(write(signalled[1], &arrived, 1));
}

} // namespace

void OnEndSignal(QObject* Context, std::function<void()> Ended) {
    if (signalled[0] < 0 && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalled) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(signalled[0], QSocketNotifier::Read, Context);
    QObject::connect(notifier, &QSocketNotifier::activated, Context, [Ended = std::move(Ended)] {
        char arrived[16];
        while (read(signalled[0], arrived, sizeof arrived) > 0) {
        }
        Ended();
    });
    struct sigaction action {};
    action.sa_handler = Arrived;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        sigaction(signal, &action, nullptr);
    }
    // Without the loop to hear them, the signals end the program again as they always did.
    QObject::connect(notifier, &QObject::destroyed, [] {
        for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
            std::signal(signal, SIG_DFL);
        }
    });
}
