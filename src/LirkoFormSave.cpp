#include "LirkoForm.h"
#include "components/Application.h"
#include "components/FileChooser.h"
#include "components/SaveFailedQuestion.h"
#include "data/dataset/ClientDataSet.h"
#include "snapshot/JournalFile.h"
#include "snapshot/SnapshotExit.h"

namespace lirko {

bool TFormLirko::SaveBeforeClose() {
    savedAtClose_ = SavedAtClose::No;
    // Nothing to save: the exit writes nothing either.
    if (!ClientDataSetLir->active())
        return true;
    try {
        SaveSnapshot(snapshotPath_);
        savedAtClose_ = SavedAtClose::Saved;
        return true;
    } catch (const std::exception& error) {
        closeSaveError_ = QString::fromUtf8(error.what());
    }
    SaveFailure failure;
    failure.error = closeSaveError_;
    const snapshot::ExitPending pending =
        snapshot::pendingAtExit(*ClientDataSetLir, *ClientDataSetXML);
    failure.changeCount = pending.changeCount;
    failure.snapshotChanged = pending.snapshotChanged;
    failure.journalled = journal_ != nullptr && journal_->holdsTheLog();
    // Only the rows as the database holds them would go: they are read again at the next start.
    if (failure.changeCount == 0 && !failure.snapshotChanged) {
        savedAtClose_ = SavedAtClose::Failed;
        return true;
    }
    for (;;) {
        switch (askWhenSaveFailed(this, failure)) {
        case SaveFailedAnswer::Back:
            return false;
        case SaveFailedAnswer::CloseWithout:
            savedAtClose_ = SavedAtClose::Failed;
            return true;
        case SaveFailedAnswer::SaveElsewhere:
            break;
        }
        const QString other =
            chooseFile(this, FileChoice::Save, QStringLiteral("Save the snapshot to"));
        if (other.isEmpty())
            continue;
        bool saved = false;
        // A failure there is told as any error is; the question comes again.
        runHandled([&] {
            SaveSnapshot(other);
            saved = true;
        });
        if (saved) {
            qWarning("Lirko: the snapshot was saved to %s, not to %s", qUtf8Printable(other),
                     qUtf8Printable(snapshotPath_));
            savedAtClose_ = SavedAtClose::Elsewhere;
            return true;
        }
    }
}

} // namespace lirko
