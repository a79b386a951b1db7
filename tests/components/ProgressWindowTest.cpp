#include "components/progress/ProgressWindow.h"

#include "components/ManualProgressClock.h"

#include <QApplication>
#include <QCursor>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace lirko::test {
namespace {

// Work of the given length on the window's clock that steps the window every 2 ms, as a row
// loop does; `during` runs once the window is visible (or never, when it does not show).
struct WorkResult {
    bool shown = false;
    bool stopped = false; // step() said Cancel
    qint64 rows = 0;
};

WorkResult work(ManualProgressClock& clock, ProgressWindow& window, int milliseconds,
                const std::function<void()>& during = {}) {
    WorkResult result;
    const qint64 end = clock.now() + milliseconds;
    bool ran = false;
    while (clock.now() < end) {
        clock.advance(2);
        ++result.rows;
        if (!window.step(result.rows)) {
            result.stopped = true;
            break;
        }
        result.shown = result.shown || window.isVisible();
        if (window.isVisible() && during && !ran) {
            ran = true;
            during();
        }
    }
    return result;
}

TEST(ProgressWindow, AppearsOnlyForWorkLongerThanItsDelay) {
    struct Case {
        const char* name;
        int workMs;
        bool shown;
    };
    for (const Case& c : {Case{"short work", 100, false}, Case{"long work", 700, true}}) {
        SCOPED_TRACE(c.name);
        ManualProgressClock clock;
        ProgressWindow window(QStringLiteral("Reading rows…"), true);
        const WorkResult result = work(clock, window, c.workMs);
        EXPECT_EQ(result.shown, c.shown);
        EXPECT_FALSE(result.stopped);
        EXPECT_EQ(window.countText(),
                  QStringLiteral("%1 rows").arg(QLocale().toString(result.rows)));
    }
}

// Where the work knows how many rows it will do, the bar counts against that total; the count
// line stays as without one. Rows past the total (a count that grew) fill the bar, no more.
TEST(ProgressWindow, TheBarCountsAgainstAKnownTotal) {
    const struct {
        const char* name;
        qint64 total;
        qint64 rows;
        const char* bar;
    } cases[] = {
        {"unknown total", -1, 9584, ""},
        {"part of the total", 100000, 9584, "9,584 of 100,000 rows"},
        {"all of it", 3, 3, "3 of 3 rows"},
        {"more than the total", 3, 5, "3 of 3 rows"},
    };
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressWindow window(QStringLiteral("Applying changes…"), true);
        window.setTotal(c.total);
        window.step(c.rows);
        EXPECT_EQ(window.barText(), QString::fromUtf8(c.bar));
        EXPECT_EQ(window.countText(), QStringLiteral("%1 rows").arg(QLocale().toString(c.rows)));
    }
    QLocale::setDefault(previous);
}

TEST(ProgressWindow, CancelStopsTheWorkAtItsNextStep) {
    struct Case {
        const char* name;
        std::function<void(ProgressWindow&)> choose;
    };
    const Case cases[] = {
        {"the Cancel button",
         [](ProgressWindow& w) {
             auto* cancel = w.findChild<QPushButton*>();
             ASSERT_NE(cancel, nullptr);
             QTest::mouseClick(cancel, Qt::LeftButton);
         }},
        {"Escape", [](ProgressWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualProgressClock clock;
        ProgressWindow window(QStringLiteral("Reading rows…"), true);
        window.setShowAfter(0);
        const WorkResult result = work(clock, window, 5000, [&] { c.choose(window); });
        EXPECT_TRUE(result.stopped);
        EXPECT_TRUE(window.cancelled());
    }
}

// Work under the busy pointer (an apply's statements): once the window shows, the pointer is
// the one that says that the window answers, so that Cancel does not look out of reach.
TEST(ProgressWindow, ABusyPointerShowsThatCancelCanBeClicked) {
    for (const bool cancellable : {true, false}) {
        SCOPED_TRACE(cancellable ? "work that can stop" : "work that cannot");
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        ManualProgressClock clock;
        ProgressWindow window(QStringLiteral("Applying changes…"), cancellable);
        window.setShowAfter(0);
        work(clock, window, 100);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(),
                  cancellable ? Qt::BusyCursor : Qt::WaitCursor);
        QApplication::restoreOverrideCursor();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST(ProgressWindow, WorkThatCannotStopOffersNoWayToStopIt) {
    ManualProgressClock clock;
    ProgressWindow window(QStringLiteral("Saving lir.xml…"), false);
    window.setShowAfter(0);
    EXPECT_FALSE(window.cancellable());
    EXPECT_EQ(window.findChild<QPushButton*>(), nullptr);
    const WorkResult result =
        work(clock, window, 300, [&] { QTest::keyClick(&window, Qt::Key_Escape); });
    EXPECT_FALSE(result.stopped);
    EXPECT_FALSE(window.cancelled());
    EXPECT_TRUE(window.isVisible());
}

// Another window's button clicked while the window shows must not act in the middle of the work.
TEST(ProgressWindow, NoOtherWindowActsWhileItShows) {
    QPushButton other(QStringLiteral("&Hae"));
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    int clicks = 0;
    QObject::connect(&other, &QPushButton::clicked, [&] { ++clicks; });
    ManualProgressClock clock;
    ProgressWindow window(QStringLiteral("Reading rows…"), true);
    window.setShowAfter(0);
    // Through the window system, as a user's click comes, so that modality applies.
    const auto clickOther = [&] {
        QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, other.rect().center());
    };
    work(clock, window, 300, clickOther);
    EXPECT_EQ(clicks, 0);
    window.hide();
    clickOther(); // the same click reaches the button once the work is over
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace lirko::test
