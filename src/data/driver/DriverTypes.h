#pragma once

#include "data/dataset/FieldType.h"
#include "data/dataset/Value.h"

#include <string>
#include <variant>
#include <vector>

namespace lirko {

enum class IsolationLevel : std::uint8_t { ReadCommitted, RepeatableRead, DirtyRead };

// The options a connection takes before it connects, in the order they are handed over.
enum class ConnectionOption : std::uint8_t {
    HostName,
    RoleName,
    WaitOnLocks,
    CommitRetain,
    AutoCommit,
    BlockingMode,
    ServerCharSet,
    TransIsolation,
    SqlDialect,
    OsAuthentication,
    ServerPort,
    MultipleTransaction,
    TrimChar,
    CustomString,
    ConnectionTimeout,
    // Whether the wire to a server must be encrypted: "Required", "Enabled" or "Disabled", as
    // Firebird's own WireCrypt setting; not handed over when absent, so the client's applies.
    WireCrypt,
    // Not a connection parameter: the installation's encoding of texts whose column names no
    // character set of its own.
    TextEncoding,
    // Not a connection parameter: every transaction only reads (the read-only mode).
    ReadOnly,
};

// Text options carry the bytes handed to the client library; switches a bool; numbers an int.
using OptionValue = std::variant<std::string, bool, int, IsolationLevel>;

// One statement parameter, bound by position. Scaled decimals carry their unscaled digits and
// the scale; ftFixedChar text goes as fixed-length CHAR. The size is the column's, as FieldDef
// has it, for the parameter's text (a FLOAT's value is a single).
struct SqlParam {
    FieldType type = FieldType::ftUnknown;
    Value value;
    int scale = 0;
    int size = 0;
};

// An index of a table as the database's metadata lists it.
struct IndexInfo {
    std::string name;
    bool unique = false;
    std::vector<std::string> columns; // in index order
};

// What the database does by itself to a table's columns, as its catalogue tells.
struct TableColumnInfo {
    std::string name;
    bool computed = false;   // COMPUTED BY
    bool hasDefault = false; // a DEFAULT of the column or of its domain
    bool identity = false;   // GENERATED ... AS IDENTITY
};

// A trigger of the table that runs before rows are written, with its source (empty when the
// database keeps none).
struct TableTriggerInfo {
    bool beforeInsert = false;
    bool beforeUpdate = false;
    std::string source;
};

struct TableInfo {
    bool found = false;
    bool view = false; // a view is not looked into: no columns, no triggers
    std::vector<TableColumnInfo> columns;
    std::vector<TableTriggerInfo> triggers; // active BEFORE INSERT or UPDATE triggers only
};

} // namespace lirko
