#pragma once

#include "components/progress/ProgressWindow.h"

#include <atomic>

namespace lirko::test {

// The clock of every progress window made while it lives; time moves only when the test says,
// so work "takes" exactly as long as the test lets it, however busy the machine is. A thread of
// the test may move it while the GUI thread reads it.
class ManualProgressClock {
public:
    ManualProgressClock() {
        ProgressWindow::setClock([this] { return now_.load(); });
    }
    ~ManualProgressClock() { ProgressWindow::setClock({}); }
    ManualProgressClock(const ManualProgressClock&) = delete;
    ManualProgressClock& operator=(const ManualProgressClock&) = delete;

    void advance(qint64 milliseconds) { now_ += milliseconds; }
    qint64 now() const { return now_.load(); }

private:
    std::atomic<qint64> now_{0};
};

} // namespace lirko::test
