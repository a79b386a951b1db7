#pragma once

#include "data/dataset/DataPacket.h"
#include "data/driver/DriverTypes.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace lirko {

// How the apply may use a column.
enum ProviderFlag : std::uint8_t {
    pfInUpdate = 1, // written by insert and update statements
    pfInWhere = 2,  // identifies the row in the where clause
    pfInKey = 4,    // belongs to the table's key
    pfHidden = 8,   // never written
};

struct ResolverColumn {
    FieldDef def;
    std::uint8_t flags = pfInUpdate | pfInWhere;
};

// Built afresh for every apply.
struct ApplyContext {
    QString tableName;
    QString quote; // the driver's identifier quote character, or empty
    QString quotedTableName;
    QString tablePrefix; // always empty: column names never carry the table
    // The table as the database stores its name: a column that comes from it is written under
    // its own name, whatever the query called it.
    QString storedTableName;
    // Rows are read back with RETURNING where the database may have set values of its own:
    // always for these kinds, and for an insert that leaves out a column the database fills.
    bool readBackInserts = false;
    bool readBackUpdates = false;
    // The table numbers its rows itself (an identity column): a new row without a single value
    // is read back too, while one whose columns take plain defaults only is sent as it was.
    bool identity = false;
    // A table without a key whose every stored column is in the where clause: rows that match
    // it are alike in every value, so an update or delete changes one of them ("rows 1") and
    // equal rows can be changed one at a time.
    bool oneOfAlikeRows = false;
};

// Whether a column's old value can find its row in a where clause: not a BLOB or memo, a text
// below 8192 bytes, no ARRAY and no value the database works out.
bool canIdentifyRow(const FieldDef& def);

struct WriteTarget;

// The apply context of the rows a write target was resolved for: with a quote character the
// table is named as the database stores it.
ApplyContext makeApplyContext(const WriteTarget& target, const QString& quote);
// The same from a statement text alone, by the table-name rule and quoting of the text.
ApplyContext makeApplyContext(const QString& sqlText, const QString& quote);

struct GeneratedStatement {
    QString text; // every line followed by CR LF
    std::vector<SqlParam> params;
    std::vector<int> returned; // the columns RETURNING reads back, in its order
};

// The insert, update or delete statement for one change-log entry. Raises EDatabaseError with
// "Unable to resolve records.  Table name not found." or "Unable to find record.  No key
// specified".
GeneratedStatement buildChangeStatement(const ApplyContext& context,
                                        const std::vector<ResolverColumn>& columns, const Row& row);

// The read of a failed row's current values, by the key columns and the given values.
GeneratedStatement buildRefetchStatement(const ApplyContext& context,
                                         const std::vector<ResolverColumn>& columns,
                                         const Record& keyValues);

} // namespace lirko
