#pragma once

#include <QString>

namespace lirko {

class ClientDataSet;

namespace snapshot {

// What closing the window would keep in "lir.xml" only, or lose.
struct ExitPending {
    // The cache's changes not in the database, a changed current row included.
    int changeCount = 0;
    // Why the cache's current row cannot be posted; empty when it can (or nothing is edited).
    QString rowNotSaved;
    // The page "XML" has changes of its own, and its write-back and the cache's save both want
    // the file.
    bool snapshotChanged = false;

    bool worthAsking() const {
        return changeCount > 0 || !rowNotSaved.isEmpty() || snapshotChanged;
    }
};

// Which of the two writes of the exit ends up in the file when both have something to keep.
enum class WriteBack {
    AsBefore, // nobody was asked: the cache's changes win, else the page "XML" does
    Cache,    // the cache's save stays; the page's changes are not written back
    Snapshot, // the page's changes are written back over the cache's save
};

// What the exit would keep out of the database, asked without changing anything: a changed row
// still in edit counts as a change, and when its post would be refused the reason is told. The
// row stays in edit either way; the save itself completes it (dropRowThatCannotBeSaved).
ExitPending pendingAtExit(ClientDataSet& cache, const ClientDataSet& snapshot);

// Before the cache's save: a current row that cannot be posted loses its edit, so that the rest
// of the cache is saved; standard error says so.
void dropRowThatCannotBeSaved(ClientDataSet& cache);

// The snapshot dataset's part of the exit, run while its grid still exists and before the
// dataset is freed (which writes it back to its file when its data changed):
// - a value typed into it and not yet posted is posted, as the cache's save posts the cache's
//   (when that post fails the edit is dropped, as closing drops it);
// - which write is kept follows `choice`. Unasked, a write-back that would replace the cache's
//   changes not yet in the database is left out, and one that replaces the rows of the last
//   query goes ahead; standard error says what was not written.
void prepareWriteBack(ClientDataSet& snapshot, const ClientDataSet& cache, bool cacheSaved,
                      WriteBack choice = WriteBack::AsBefore);

} // namespace snapshot
} // namespace lirko
