// A termination signal during work that can stop stops it at its next step, also before its
// progress window shows (only a shown modal window is closed by the signal itself): the program
// ends instead of waiting for the work. Work that cannot stop goes on to its end.
#include "components/ManualProgressClock.h"
#include "components/ProgressWindow.h"
#include "components/TerminationSignal.h"

#include <QApplication>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace lirko {
namespace {

TEST(TerminationSignal, StopsWorkThatCanStopBeforeItsWindowShows) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    quitOnTerminationSignals(application);
    test::ManualProgressClock clock;
    ProgressWindow stoppable(QStringLiteral("Applying changes…"), true);
    ProgressWindow unstoppable(QStringLiteral("Saving lir.xml…"), false);
    EXPECT_TRUE(stoppable.step(1));
    EXPECT_TRUE(unstoppable.step(1));

    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    EXPECT_EQ(application.exec(), 0);
    ASSERT_TRUE(terminationRequested());

    clock.advance(10); // well before either window would show
    EXPECT_FALSE(stoppable.step(2));
    EXPECT_TRUE(stoppable.cancelled());
    EXPECT_FALSE(stoppable.isVisible());
    EXPECT_TRUE(unstoppable.step(2));
    EXPECT_FALSE(unstoppable.cancelled());
}

} // namespace
} // namespace lirko
