#pragma once

#include "data/dataset/DataPacket.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace lirko {

class ClientDataSet;
class DataSetProvider;

// One column of a conflict: as the row was read, as the database holds it now, and the user's.
struct ConflictColumn {
    QString name;
    QString asRead;
    QString now;  // empty when the database holds no row
    QString mine; // empty for a deleted row
    bool changedMeanwhile = false;
};

// A pending row the database holds otherwise than it was read, in the user's terms.
struct RowConflict {
    std::uint64_t sequence = 0; // the pending change's place in the log
    RowStatus kind = RowStatus::Modified;
    QString rowName; // the key values, "ID 7" ("ID 7, KOODI 'A'"); the row's place without a key
    bool goneFromDatabase = false;
    // Modified rows: the columns the user changed, then those changed meanwhile; deleted rows:
    // those changed meanwhile.
    std::vector<ConflictColumn> columns;
    std::optional<Record> databaseRow; // as read now; none when it is gone
};

// A pending row by its key values as last read ("ID 7", "ID 7, KOODI 'A'"); empty without a key.
QString rowKeyText(const std::vector<FieldDef>& fields, const std::vector<bool>& keys,
                   const Row& row);

// The conflict of a pending row, with the database's row as read now (none: gone).
RowConflict describeConflict(const std::vector<FieldDef>& fields, const std::vector<bool>& keys,
                             const Row& row, std::optional<Record> databaseRow);

// The row as the database holds it now, by the table's key with the row's values as last read
// (a new row's, those it inserts); none when the database holds no such row. Raises
// "Unable to find record.  No key specified" for a result without a key.
std::optional<Record> readRowNow(DataSetProvider& provider, const ClientDataSet& dataSet,
                                 const Row& row);

// The message of a row that failed because the database holds other values or no row, or
// because another transaction changed it while the statement waited.
bool isConflictMessage(const QString& message);

} // namespace lirko
