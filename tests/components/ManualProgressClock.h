#pragma once

#include "components/ProgressWindow.h"

namespace lirko::test {

// The clock of every progress window made while it lives; time moves only when the test says,
// so work "takes" exactly as long as the test lets it, however busy the machine is.
class ManualProgressClock {
public:
    ManualProgressClock() {
        ProgressWindow::setClock([this] { return now_; });
    }
    ~ManualProgressClock() { ProgressWindow::setClock({}); }
    ManualProgressClock(const ManualProgressClock&) = delete;
    ManualProgressClock& operator=(const ManualProgressClock&) = delete;

    void advance(qint64 milliseconds) { now_ += milliseconds; }
    qint64 now() const { return now_; }

private:
    qint64 now_ = 0;
};

} // namespace lirko::test
