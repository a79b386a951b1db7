/*
 * Runs work of a known length on a second thread while the test's own thread sits in
 * waitWithProgress(), and checks whether a progress window came up meanwhile. The callback given
 * to the wait does two jobs: it looks for the window, and it reports through an atomic flag
 * whether the work is over. After the wait no such window may be visible.
 */
#include "components/ProgressWait.h"

#include "components/ProgressWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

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
        std::atomic<bool> done{false};
        // The thread uses done and c by reference, so it must be joined before this pass of the
        // loop ends.
        std::thread work([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(c.workMs));
            done = true;
        });
        bool shown = false;
        bool cancellable = false;
        QString text;
        // The window can only be observed from inside this callback, because it is gone again when
        // the call returns. Returning true ends the wait.
        waitWithProgress(QStringLiteral("Loading lir.xml…"), [&](int ms) {
            if (ProgressWindow* window = shownProgressWindow()) {
                shown = true;
                cancellable = window->cancellable() || window->findChild<QPushButton*>() != nullptr;
                text = window->text();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            return done.load();
        });
        work.join();
        EXPECT_TRUE(done.load()) << "the wait ended before the work";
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
