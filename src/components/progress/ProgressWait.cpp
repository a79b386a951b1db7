/*
 * Waits for work by polling it in slices of up to 10 ms and stepping a progress window in between.
 * Work already done returns at finished(0), before a window is made.
 */
#include "components/progress/ProgressWait.h"

#include "components/progress/ProgressWindow.h"
#include "components/progress/TerminationSignal.h"

namespace lirko {

void waitWithProgress(const QString& text, const std::function<bool(int milliseconds)>& finished,
                      QWidget* parent) {
    if (finished(0))
        return;
    ProgressWindow window(text, false, parent);
    // Short waits, so that the window appears and repaints on time.
    while (!finished(10))
        window.step();
}

bool waitWithProgressOrCancel(const QString& text,
                              const std::function<bool(int milliseconds)>& finished,
                              QWidget* parent) {
    if (finished(0))
        return true;
    ProgressWindow window(text, true, parent);
    // Completion is asked first, so work that finishes in the last slice gives true even if Cancel
    // was just chosen.
    while (!finished(10)) {
        if (!window.step() || terminationRequested())
            return false;
    }
    return true;
}

} // namespace lirko
