// "&Update": the apply, what the status line and the progress tell of it, and the questions a
// failure brings (a lost connection, a row someone else changed).
#include "app/LirkoForm.h"
#include "components/controls/StatusLine.h"
#include "components/progress/ApplyProgress.h"
#include "core/Exceptions.h"
#include "data/dataset/ClientDataSet.h"
#include "data/provider/DataSetProvider.h"
#include "data/provider/RowConflict.h"
#include "data/sql/ConnectionSession.h"

#include <QPushButton>

namespace lirko {

void TFormLirko::ButtonUpdateClick(QObject* /*sender*/) {
    if (jobRuns())
        return;
    // Posted first, as the apply would, so that the count and the progress know every row.
    if (ClientDataSetLir->active())
        ClientDataSetLir->checkBrowseMode();
    const int sending = ClientDataSetLir->active() ? ClientDataSetLir->changeCount() : 0;
    applyProgress_->setTotal(sending);
    // Which row a statement waits for, by its key: the log stands still while the apply runs.
    applyProgress_->setRowNames([this](std::int64_t row) {
        const std::vector<const Row*> log = ClientDataSetLir->changeLog();
        return row >= 1 && row <= static_cast<std::int64_t>(log.size())
                   ? rowKeyText(ClientDataSetLir->fieldDefs(), DataSetProviderLir->keyColumns(),
                                *log[static_cast<std::size_t>(row - 1)])
                   : QString();
    });
    int failed = 0;
    try {
        session().run(SessionJob::Apply,
                      [this, &failed] { failed = ClientDataSetLir->applyUpdates(0); });
    } catch (const EAbort&) {
        statusLine_->setOutcome(cancelledText());
        throw;
    } catch (const Exception& error) {
        if (sending > 0)
            statusLine_->setOutcome(failedText(StatusLine::now()));
        // The connection is gone: corrected, the same changes go out again.
        if (sending > 0 && ReconnectAsking(error.message())) {
            ButtonUpdateClick(ButtonUpdate);
            return;
        }
        throw;
    } catch (const std::exception&) {
        if (sending > 0)
            statusLine_->setOutcome(failedText(StatusLine::now()));
        throw;
    }
    if (sending == 0)
        return; // nothing was pending: nothing to tell
    if (failed == 0) {
        statusLine_->setOutcome(sentText(sending, StatusLine::now()));
        return;
    }
    statusLine_->setOutcome(failedText(StatusLine::now()));
    // A failed row rolls everything back; saying so keeps a click that wrote nothing from
    // looking like one that wrote everything. A row someone else changed or deleted is also
    // asked about, beside the window, once the message is read.
    if (!ClientDataSetLir->updateErrors().empty()) {
        offerConflict(ClientDataSetLir->updateErrors().front());
        throw EDatabaseError(ClientDataSetLir->updateErrors().front().message);
    }
}

} // namespace lirko
