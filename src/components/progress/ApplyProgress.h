#pragma once

#include "components/progress/OpenProgress.h"

#include <functional>
#include <optional>

namespace lirko {

// The progress of "&Update" in the progress window: "Applying changes…" with the rows sent so
// far, and Cancel. While a statement that may wait on a lock has not returned for
// lockWaitAfterMs, the window says that it waits for a locked row: the client cannot see the
// lock itself, but a statement of one row that runs this long on a connection that waits on
// locks is, all but always, waiting for another transaction to end. A termination signal stops
// the apply as Cancel does.
class ApplyProgress : public OpenProgress {
public:
    static constexpr int lockWaitAfterMs = 1000;

    explicit ApplyProgress(QWidget* parent);

    // Names the row of the change-log entry by its number (from 1), for the window to say which
    // row a statement waits for; empty: it says no more than that it waits.
    void setRowNames(std::function<QString(std::int64_t row)> names) {
        rowNames_ = std::move(names);
    }

    void begin() override;
    void end() override;
    bool step(std::int64_t rows) override;
    void statementMayWait(bool sent) override;

private:
    // When the statement that may wait was sent, on the window's clock; none while none runs.
    std::optional<qint64> sentAt_;
    bool saysWaiting_ = false;
    std::int64_t running_ = 0; // the row whose statement runs now, as the last step counted it
    std::function<QString(std::int64_t)> rowNames_;
};

} // namespace lirko
