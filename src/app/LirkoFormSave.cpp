#include "app/LirkoForm.h"
#include "app/dynkent.h"
#include "components/application/Application.h"
#include "components/dialogs/FileChooser.h"
#include "components/dialogs/SaveFailedQuestion.h"
#include "data/dataset/ClientDataSet.h"
#include "snapshot/JournalFile.h"
#include "snapshot/SnapshotExit.h"
#include "snapshot/UnreadableCopy.h"

#include <QFileInfo>

namespace lirko {
namespace {

void warnNotSaved(const char* why) {
    qWarning("Lirko: the snapshot was not saved: %s", why);
}

} // namespace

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

void TFormLirko::keepSnapshotNotTaken() {
    if (!QFileInfo(snapshotPath_).isFile())
        return;
    const QString kept = snapshot::keepUntakenFile(snapshotPath_);
    if (kept.isEmpty())
        qWarning("Lirko: %s was not loaded, and could not be kept under another name",
                 qUtf8Printable(snapshotPath_));
    else
        qWarning("Lirko: %s was not loaded; its content was kept as %s",
                 qUtf8Printable(snapshotPath_), qUtf8Printable(kept));
}

void TFormLirko::FormDestroy() {
    destroyed_ = true;
    if (auto* app = Application::instance())
        app->setTerminating(true);
    // The application is ending: the error box shows nothing, but a terminal user can read it.
    switch (savedAtClose_) {
    case SavedAtClose::No:
        try {
            SaveSnapshot(snapshotPath_);
            snapshotSaved_ = true;
        } catch (const std::exception& error) {
            warnNotSaved(error.what());
            saveFallback();
        }
        break;
    case SavedAtClose::Saved: // by the close, just before
        snapshotSaved_ = true;
        break;
    case SavedAtClose::Failed: // and the user closed without it; the journal keeps its changes
        warnNotSaved(qUtf8Printable(closeSaveError_));
        break;
    case SavedAtClose::Elsewhere:
        break;
    }
    // Its changes are in lir.xml now. Anywhere else, or nowhere, the journal stays for the next
    // start to offer them again.
    if (snapshotSaved_ && journal_)
        journal_->remove();
    // Its edits are bound to the cache: they go before it, whether the save worked or not.
    FKentat.reset();
}

} // namespace lirko
