/*
 * Settles a dataset's pending edit at exit, then decides whether its file name may stay for the
 * write-back.
 */
#include "snapshot/SnapshotExit.h"

#include "data/dataset/ClientDataSet.h"

#include <QtGlobal>

namespace lirko::snapshot {

void prepareWriteBack(ClientDataSet& snapshot, const ClientDataSet& cache, bool cacheSaved) {
    if (!snapshot.active())
        return;
    try {
        snapshot.checkBrowseMode();
    } catch (const std::exception& error) {
        qWarning("Lirko: an edit on the page XML was dropped: %s", error.what());
        snapshot.cancel();
    }
    // Tested after the post above, since posting can itself change the data.
    if (cacheSaved && cache.active() && cache.changeCount() > 0 && snapshot.dataChanged() &&
        !snapshot.fileName().isEmpty()) {
        qWarning("Lirko: the changes on the page XML were not written back to %s: it holds the "
                 "cached rows' changes, not yet in the database",
                 qUtf8Printable(snapshot.fileName()));
        // Without a name the later write-back has no file to replace, so the cached changes
        // survive there.
        snapshot.setFileName(QString());
    }
}

} // namespace lirko::snapshot
