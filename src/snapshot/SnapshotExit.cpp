/*
 * Works out what closing would lose and settles which of two writes the file ends up with.
 * pendingAtExit only looks, so the user can still cancel; dropRowThatCannotBeSaved clears the way
 * for the cache's save; prepareWriteBack runs after that save, as it must be told whether it
 * succeeded. The choice is passed on through the snapshot's file name: once that is empty, the
 * dataset has nowhere to write.
 */
#include "snapshot/SnapshotExit.h"

#include "data/dataset/ClientDataSet.h"

#include <QtGlobal>

namespace lirko::snapshot {
namespace {

// The page's data will be written back when the dataset goes.
bool writesBack(const ClientDataSet& snapshot) {
    return snapshot.active() && !snapshot.fileName().isEmpty() &&
           (snapshot.dataChanged() || (snapshot.editing() && snapshot.modified()));
}

} // namespace

ExitPending pendingAtExit(ClientDataSet& cache, const ClientDataSet& snapshot) {
    ExitPending pending;
    if (cache.active()) {
        // Asked without posting: Cancel at the question leaves the row in edit as it was.
        pending.rowNotSaved = cache.postRefusal();
        const bool changedRow = cache.editing() && cache.modified();
        // A row still in edit is counted on top of the logged changes: three logged changes and a
        // changed row in edit give 4.
        pending.changeCount = cache.changeCount() + (changedRow ? 1 : 0);
    }
    // Without an active cache no second write competes for the file, so there is nothing to ask.
    pending.snapshotChanged = cache.active() && writesBack(snapshot);
    return pending;
}

void dropRowThatCannotBeSaved(ClientDataSet& cache) {
    if (!cache.active())
        return;
    try {
        cache.checkBrowseMode();
    } catch (const std::exception& error) {
        qWarning("Lirko: the current row's edit was dropped, the rest is saved: %s", error.what());
        cache.cancel();
    }
}

void prepareWriteBack(ClientDataSet& snapshot, const ClientDataSet& cache, bool cacheSaved,
                      WriteBack choice) {
    if (!snapshot.active())
        return;
    try {
        snapshot.checkBrowseMode();
    } catch (const std::exception& error) {
        qWarning("Lirko: an edit on the page XML was dropped: %s", error.what());
        snapshot.cancel();
    }
    // If the cache was not saved, the file holds nothing of it to protect, and the write-back
    // stays as it is.
    if (!cacheSaved || !cache.active() || !snapshot.dataChanged() || snapshot.fileName().isEmpty())
        return;
    const bool cacheChanged = cache.changeCount() > 0;
    if (choice == WriteBack::Cache || (choice == WriteBack::AsBefore && cacheChanged)) {
        if (choice == WriteBack::AsBefore) {
            qWarning("Lirko: the changes on the page XML were not written back to %s: it holds "
                     "the cached rows' changes, not yet in the database",
                     qUtf8Printable(snapshot.fileName()));
        }
        // Must follow the warning above, which still prints the name.
        snapshot.setFileName(QString());
    } else if (choice == WriteBack::AsBefore) {
        qWarning("Lirko: the rows of the last query were not kept in %s: the changes on the page "
                 "XML were written back in their place",
                 qUtf8Printable(snapshot.fileName()));
    }
}

} // namespace lirko::snapshot
