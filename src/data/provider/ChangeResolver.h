#pragma once

#include "data/provider/UpdateSql.h"

#include <vector>

namespace lirko {

// What the statements of one apply are built from: the apply context (table name, quoting) and
// the columns with their flags. The apply sends what statement() builds, and the pending-changes
// listing shows what statement() builds, so the two can never differ.
class ChangeResolver {
public:
    ChangeResolver(ApplyContext context, std::vector<ResolverColumn> columns)
        : context_(std::move(context)), columns_(std::move(columns)) {}

    const ApplyContext& context() const { return context_; }
    const std::vector<ResolverColumn>& columns() const { return columns_; }

    // The insert, update or delete statement and its parameters for one change-log entry. Raises
    // the row failure a statement that cannot be built gives (UpdateSql).
    GeneratedStatement statement(const Row& row) const {
        return buildChangeStatement(context_, columns_, row);
    }
    // The read of a failed entry's row as the database holds it now, by the key columns.
    GeneratedStatement refetchStatement(const Row& row) const;

private:
    ApplyContext context_;
    std::vector<ResolverColumn> columns_;
};

} // namespace lirko
