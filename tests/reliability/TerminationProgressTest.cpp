// A termination signal during an apply stops it at its next step, also before its progress
// window shows (only a shown modal window is closed by the signal itself), so that the program
// ends instead of waiting for a locked row. Other work behaves as before: an open runs to its
// end, and the program ends after it.
#include "components/ManualProgressClock.h"
#include "components/progress/ApplyProgress.h"
#include "components/progress/ProgressWait.h"
#include "components/progress/TerminationSignal.h"

#include <QApplication>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace lirko {
namespace {

TEST(TerminationSignal, StopsAnApplyBeforeItsWindowShows) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    quitOnTerminationSignals(application);
    test::ManualProgressClock clock;
    ApplyProgress apply(nullptr);
    OpenProgress open(nullptr);
    apply.begin();
    open.begin();
    EXPECT_TRUE(apply.step(1));
    EXPECT_TRUE(open.step(1));

    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    EXPECT_EQ(application.exec(), 0);
    ASSERT_TRUE(terminationRequested());

    clock.advance(10); // well before either window would show
    EXPECT_FALSE(apply.step(2));
    EXPECT_TRUE(open.step(2));
    apply.end();
    open.end();
}

// The wait for the snapshot's read ends at the signal, before its window shows: the read is
// stopped by its owner and the program ends at once.
TEST(TerminationSignal, EndsTheWaitForTheSnapshotBeforeItsWindowShows) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    quitOnTerminationSignals(application);
    test::ManualProgressClock clock;
    int waits = 0;
    const bool finished =
        waitWithProgressOrCancel(QStringLiteral("Loading lir.xml…"), [&](int /*ms*/) {
            if (++waits == 3)
                std::raise(SIGTERM);
            clock.advance(1); // far from the window's delay
            return waits > 1000;
        });
    EXPECT_FALSE(finished);
    EXPECT_LT(waits, 10) << "the wait went on after the signal";
    EXPECT_TRUE(terminationRequested());
}

} // namespace
} // namespace lirko
