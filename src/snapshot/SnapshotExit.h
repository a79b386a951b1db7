#pragma once

namespace lirko {

class ClientDataSet;

namespace snapshot {

// The snapshot dataset's part of the exit, run while its grid still exists and before the
// dataset is freed (which writes it back to its file when its data changed):
// - a value typed into it and not yet posted is posted, as the cache's save posts the cache's
//   (when that post fails the edit is dropped, as closing drops it);
// - when the cache's save of this exit holds changes not yet in the database, the write-back
//   would replace them: it is left out and standard error says so.
void prepareWriteBack(ClientDataSet& snapshot, const ClientDataSet& cache, bool cacheSaved);

} // namespace snapshot
} // namespace lirko
