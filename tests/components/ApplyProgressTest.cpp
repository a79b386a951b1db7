#include "components/progress/ApplyProgress.h"

#include "components/ManualProgressClock.h"
#include "components/progress/ProgressWindow.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace lirko::test {
namespace {

// A statement that has not returned for a while waits for a locked row: the window says so and
// names the row, by what the apply's owner calls it; once the statement returns, neither.
TEST(ApplyProgress, TheLockWaitNamesTheRowItWaitsFor) {
    ManualProgressClock clock;
    ApplyProgress progress(nullptr);
    progress.setShowAfter(0);
    progress.setRowNames([](std::int64_t row) { return QStringLiteral("ID %1").arg(row * 10); });
    progress.begin();
    clock.advance(50);
    ASSERT_TRUE(progress.step(1));
    ASSERT_NE(progress.window(), nullptr);
    ASSERT_TRUE(progress.window()->isVisible());
    ASSERT_TRUE(progress.step(2));
    progress.statementMayWait(true);
    clock.advance(ApplyProgress::lockWaitAfterMs + 50);
    ASSERT_TRUE(progress.step(-1));
    EXPECT_EQ(progress.window()->text(),
              QStringLiteral("Waiting for a row locked by another transaction…"));
    EXPECT_EQ(progress.window()->detail(), QStringLiteral("The row: ID 20"));

    progress.statementMayWait(false);
    clock.advance(50);
    ASSERT_TRUE(progress.step(3));
    EXPECT_EQ(progress.window()->text(), QStringLiteral("Applying changes…"));
    EXPECT_EQ(progress.window()->detail(), QString());
    progress.end();
}

// The total told before the work starts reaches its window, and goes with the work.
TEST(ApplyProgress, CountsAgainstTheTotalToldBeforeTheWork) {
    ManualProgressClock clock;
    ApplyProgress progress(nullptr);
    progress.setShowAfter(0);
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    progress.setTotal(100000);
    progress.begin();
    clock.advance(50);
    ASSERT_TRUE(progress.step(9584));
    ASSERT_NE(progress.window(), nullptr);
    EXPECT_EQ(progress.window()->barText(), QStringLiteral("9,584 of 100,000 rows"));
    progress.end();
    progress.begin();
    ASSERT_TRUE(progress.step(5));
    EXPECT_EQ(progress.window()->barText(), QString());
    progress.end();
    QLocale::setDefault(previous);
}

} // namespace
} // namespace lirko::test
