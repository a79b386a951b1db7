#include "components/progress/ProgressWait.h"

#include "components/ManualProgressClock.h"
#include "components/progress/ProgressWindow.h"

#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>

namespace lirko::test {
namespace {

// The progress window on screen now, if any.
ProgressWindow* shownProgressWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = dynamic_cast<ProgressWindow*>(widget);
        if (window != nullptr && window->isVisible())
            return window;
    }
    return nullptr;
}

TEST(ProgressWait, AWaitLongerThanTheDelayShowsWhatIsAwaitedWithoutCancel) {
    struct Case {
        const char* name;
        int workMs;
        bool shown;
    };
    for (const Case& c : {Case{"short work", 50, false}, Case{"long work", 900, true}}) {
        SCOPED_TRACE(c.name);
        // The awaited work ends once the progress window's clock reaches its length; each wait
        // the window asks for moves the clock on by the time it asked for.
        ManualProgressClock clock;
        bool done = false;
        bool shown = false;
        bool cancellable = false;
        QString text;
        waitWithProgress(QStringLiteral("Loading lir.xml…"), [&](int ms) {
            if (ProgressWindow* window = shownProgressWindow()) {
                shown = true;
                cancellable = window->cancellable() || window->findChild<QPushButton*>() != nullptr;
                text = window->text();
            }
            clock.advance(ms);
            done = clock.now() >= c.workMs;
            return done;
        });
        EXPECT_TRUE(done) << "the wait ended before the work";
        EXPECT_EQ(shown, c.shown);
        EXPECT_FALSE(cancellable);
        if (c.shown) {
            EXPECT_EQ(text, QStringLiteral("Loading lir.xml…"));
        }
        EXPECT_EQ(shownProgressWindow(), nullptr) << "the window outlives the wait";
    }
}

} // namespace
} // namespace lirko::test
