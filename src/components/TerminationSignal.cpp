#include "components/TerminationSignal.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace lirko {
namespace {

// The write end of the pair: a signal handler may only write a byte; the event loop reads it.
int signalWriteFd = -1;

void onTerminationSignal(int) {
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalWriteFd, &byte, 1);
    errno = savedErrno;
}

bool requested = false;

void endEventLoops(QCoreApplication& application) {
    requested = true;
    // A modal box goes away unanswered; the code that opened it goes on to its end, and the
    // request ends every event loop, the box's and the window's, or keeps the window's from
    // starting when the box came before it.
    if (qobject_cast<QApplication*>(&application) != nullptr) {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows) {
            if (!window->isVisible() || !window->isModal())
                continue;
            if (auto* dialog = qobject_cast<QDialog*>(window))
                dialog->reject();
            else
                window->hide();
        }
    }
    QCoreApplication::exit(0);
}

} // namespace

bool terminationRequested() {
    return requested;
}

void quitOnTerminationSignals(QCoreApplication& application) {
    if (signalWriteFd < 0) {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0)
            return;
        signalWriteFd = fds[0];
        auto* notifier = new QSocketNotifier(fds[1], QSocketNotifier::Read, &application);
        QObject::connect(notifier, &QSocketNotifier::activated, &application,
                         [fd = fds[1], &application] {
                             char buffer[16];
                             while (::read(fd, buffer, sizeof buffer) > 0) {
                             }
                             endEventLoops(application);
                         });
    }
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

} // namespace lirko
