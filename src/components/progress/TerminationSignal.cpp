#include "components/progress/TerminationSignal.h"

#include "components/progress/ProgressWindow.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QWidget>
#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace lirko {
namespace {

// The signals stay blocked in every thread and are read from this descriptor, so no handler
// ever runs: the database client's handlers, which it installs for SIGINT and SIGTERM when it
// first attaches and which keep the process running, never get one either.
int signalFd = -1;
QSocketNotifier* notifier = nullptr; // reads the descriptor for the application that exists now
bool requested = false;

sigset_t terminationSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&set, signal);
    return set;
}

// True when a signal had come; it is taken, so that the descriptor is quiet again.
bool takeSignals() {
    if (signalFd < 0)
        return false;
    bool any = false;
    signalfd_siginfo info{};
    while (::read(signalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
        any = true;
    return any;
}

void endEventLoops() {
    requested = true;
    // A modal box goes away unanswered; the code that opened it goes on to its end, and the
    // request ends every event loop, the box's and the window's, or keeps the window's from
    // starting when the box came before it.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows) {
            // A progress window that lets a view scroll is not modal, and goes as well.
            if (!window->isVisible() ||
                (!window->isModal() && dynamic_cast<ProgressWindow*>(window) == nullptr))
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
    // A signal nobody has read yet counts too, and does what reading it would have done.
    if (!requested && takeSignals() && QCoreApplication::instance() != nullptr)
        endEventLoops();
    return requested;
}

void catchTerminationSignals() {
    const sigset_t set = terminationSignals();
    // Threads started from here on inherit the mask.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    if (signalFd < 0)
        signalFd = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

void quitOnTerminationSignals(QCoreApplication& application) {
    catchTerminationSignals();
    if (signalFd < 0 || notifier != nullptr)
        return;
    // A signal caught before the application existed is still there: the first event loop
    // reads it.
    notifier = new QSocketNotifier(signalFd, QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QObject::destroyed, [] { notifier = nullptr; });
    QObject::connect(notifier, &QSocketNotifier::activated, &application, [] {
        if (takeSignals())
            endEventLoops();
    });
}

} // namespace lirko
