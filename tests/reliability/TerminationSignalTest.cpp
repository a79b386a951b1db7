// SIGTERM ends the event loop even when another library had claimed the signal before.
#include "components/progress/TerminationSignal.h"

#include <QCoreApplication>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace lirko {
namespace {

void ignoreSignal(int) {
}

TEST(TerminationSignal, EndsTheEventLoop) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        // As the database client does: a handler that keeps the process running.
        std::signal(signal, ignoreSignal);
        quitOnTerminationSignals(application);
        QTimer::singleShot(0, [signal] { std::raise(signal); });
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        deadline.start(10000);
        EXPECT_EQ(application.exec(), 0) << "the signal did not end the event loop";
    }
}

} // namespace
} // namespace lirko
