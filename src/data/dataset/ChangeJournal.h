#pragma once

#include "data/dataset/DataPacket.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace lirko {

// Where a client dataset tells every change of its change log as it happens, so that a run that
// ends without saving (a crash, a kill) loses nothing posted. Entries are named by their
// sequence, which stays the same for as long as the entry lives. The dataset calls commit() at
// the end of every step that changed the log (a post, a deletion, an undo, a revert, a merge, a
// new result) and once for a whole batch of steps (a paste): the step's changes are on disk when
// it returns. A journal that cannot write says so itself; it never fails the dataset's step.
class ChangeJournal {
public:
    virtual ~ChangeJournal() = default;

    // A new result: its fields and the statement its rows came from; no entries.
    virtual void begin(const std::vector<FieldDef>& fields, const QString& statement) = 0;
    // The row's entry as it stands now (it has one).
    virtual void put(const Row& row) = 0;
    // The entry of that sequence is gone.
    virtual void drop(std::uint64_t sequence) = 0;
    // Every entry merged or dropped.
    virtual void clear() = 0;
    // What was told since the last commit is on disk.
    virtual void commit() = 0;
    // How the journal has the whole log told again (begin and a put of every entry), when it
    // writes its file anew; the dataset sets it with the journal, and clears it.
    virtual void setRetell(std::function<void()> retell) = 0;
};

} // namespace lirko
