// The window's wiring of what resolves a row the database holds otherwise than it was read:
// the conflict question after a failed "&Update", Refresh row, and the navigator's Refresh
// with changes pending.
#include "app/LirkoForm.h"
#include "components/application/Application.h"
#include "components/controls/DBGrid.h"
#include "components/controls/DBNavigator.h"
#include "components/dialogs/ConflictDialog.h"
#include "components/dialogs/PendingQuestion.h"
#include "core/Exceptions.h"
#include "data/dataset/ClientDataSet.h"
#include "data/provider/DataSetProvider.h"
#include "data/provider/RowConflict.h"
#include "data/sql/ConnectionSession.h"

#include <QAction>
#include <QPushButton>
#include <algorithm>
#include <memory>

namespace lirko {

void TFormLirko::buildConflictTools() {
    auto* refreshRow = new QAction(QStringLiteral("Refresh row"), this);
    refreshRow->setObjectName(QStringLiteral("ActionRefreshRow"));
    refreshRow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    refreshRow->setShortcutContext(Qt::WindowShortcut);
    addAction(refreshRow);
    connect(refreshRow, &QAction::triggered, this,
            [this] { runHandled([this] { RefreshRow(); }); });
    DBNavigator1->setRefreshHandler([this] { RefreshAsking(); });
    DBGrid1->setRefreshRowHandler([this] { RefreshRow(); });
}

ConflictDialog* TFormLirko::conflictDialog() const {
    return conflictDialog_.data();
}

void TFormLirko::offerConflict(const UpdateError& error) {
    const std::vector<const Row*> log = ClientDataSetLir->changeLog();
    const std::vector<bool>& keys = DataSetProviderLir->keyColumns();
    // Without a key the row cannot be read again: whether it is gone cannot be told.
    if (!isConflictMessage(error.message) || error.logIndex < 0 ||
        error.logIndex >= static_cast<int>(log.size()) ||
        std::find(keys.begin(), keys.end(), true) == keys.end())
        return;
    const Row& row = *log[static_cast<std::size_t>(error.logIndex)];
    if (row.change->status == RowStatus::Inserted)
        return;
    // Read again now, after the rollback: the error record's own read may have failed, and a
    // row it did not find must not be told as deleted for that.
    std::optional<Record> now;
    try {
        now = readRowNow(*DataSetProviderLir, *ClientDataSetLir, row);
    } catch (const Exception&) {
        // The row cannot be read now: the apply's failure already told stands without the
        // question, which could not say what the database holds.
        return;
    }
    openConflict(describeConflict(ClientDataSetLir->fieldDefs(), keys, row, std::move(now)));
}

void TFormLirko::openConflict(const RowConflict& conflict) {
    delete conflictDialog_.data();
    auto databaseRow =
        std::make_shared<Record>(conflict.databaseRow ? conflict.databaseRow->clone() : Record());
    const std::uint64_t sequence = conflict.sequence;
    auto choose = [this, sequence, databaseRow](ConflictChoice choice) {
        runHandled([&] {
            if (jobRuns())
                return;
            const Record* now = *databaseRow ? databaseRow.get() : nullptr;
            bool done = false;
            switch (choice) {
            case ConflictChoice::KeepMine:
                done = now && ClientDataSetLir->rebaseChange(sequence, *now);
                break;
            case ConflictChoice::TakeTheirs:
            case ConflictChoice::DropChange:
                done = ClientDataSetLir->takeDatabaseRow(sequence, now);
                break;
            case ConflictChoice::InsertAgain:
                done = ClientDataSetLir->reinsertChange(sequence);
                break;
            }
            if (!done)
                throw EDatabaseError(
                    QStringLiteral("The row's change is no longer pending: nothing was changed"));
        });
    };
    conflictDialog_ = new ConflictDialog(conflict, std::move(choose), this);
    conflictDialog_->setAttribute(Qt::WA_DeleteOnClose);
    conflictDialog_->show();
}

void TFormLirko::RefreshRow() {
    if (jobRuns() || !ClientDataSetLir->active())
        return;
    ClientDataSetLir->checkBrowseMode();
    if (ClientDataSetLir->recNo() < 1)
        return;
    const Row& row = ClientDataSetLir->rowAt(ClientDataSetLir->recNo() - 1);
    if (row.change && row.change->status == RowStatus::Inserted)
        throw EDatabaseError(
            QStringLiteral("A new row is not in the database until Update sends it"));
    std::optional<Record> now;
    session().run(SessionJob::RefreshRow,
                  [&] { now = readRowNow(*DataSetProviderLir, *ClientDataSetLir, row); });
    if (!row.change) {
        ClientDataSetLir->refreshCurrentRow(now ? &*now : nullptr);
        return;
    }
    // The user's change stays on top of what the database holds now.
    if (now) {
        ClientDataSetLir->rebaseChange(row.change->sequence, *now);
        return;
    }
    openConflict(describeConflict(ClientDataSetLir->fieldDefs(), DataSetProviderLir->keyColumns(),
                                  row, std::nullopt));
}

void TFormLirko::RefreshAsking() {
    if (jobRuns() || !ClientDataSetLir->active())
        return;
    ClientDataSetLir->checkBrowseMode();
    if (const int count = ClientDataSetLir->changeCount(); count > 0) {
        switch (askAboutPendingChanges(this, count)) {
        case PendingAnswer::Apply:
            ButtonUpdateClick(ButtonUpdate); // a failure raises: nothing is read
            break;
        case PendingAnswer::Discard:
            ClientDataSetLir->revertAll();
            break;
        case PendingAnswer::Cancel:
            return;
        }
    }
    delete conflictDialog_.data();
    session().run(SessionJob::Fetch, [this] { ClientDataSetLir->refresh(); });
}

} // namespace lirko
