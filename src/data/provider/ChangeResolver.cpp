#include "data/provider/ChangeResolver.h"

namespace lirko {

GeneratedStatement ChangeResolver::refetchStatement(const Row& row) const {
    // An inserted row is looked for by the values it was inserting.
    const Record& keyValues =
        row.change->status == RowStatus::Inserted ? row.current : row.change->original;
    return buildRefetchStatement(context_, columns_, keyValues);
}

} // namespace lirko
