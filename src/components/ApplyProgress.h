#pragma once

#include "components/OpenProgress.h"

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

    void begin() override;
    bool step(std::int64_t rows) override;
    void statementMayWait(bool sent) override;

private:
    // When the statement that may wait was sent, on the window's clock; none while none runs.
    std::optional<qint64> sentAt_;
    bool saysWaiting_ = false;
};

} // namespace lirko
