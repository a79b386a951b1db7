/*
 * Answers questions about a table's indexes, columns and triggers by querying Firebird's system
 * tables. Each public lookup turns the table name into its stored form, then passes a query and a
 * row handler to eachRow, which prepares, binds, executes and fetches through a statement of its
 * own on the shared session. The handlers pick values by their position in the select list, so
 * query, column count and handler must change together. A failure's text is copied to error_,
 * where errorMessage finds it.
 */
#include "data/firebird/FbMetaData.h"

#include "core/Identifier.h"
#include "data/firebird/FbStatement.h"

namespace lirko::firebird {
namespace {

// The order by index name is what lets indexes() gather an index's columns from neighbouring rows.
// An index without segments gives no row and so is not listed.
constexpr const char* kIndexQuery =
    "select i.rdb$index_name, i.rdb$unique_flag, s.rdb$field_name"
    " from rdb$indices i join rdb$index_segments s on s.rdb$index_name = i.rdb$index_name"
    " where i.rdb$relation_name = ?"
    " order by i.rdb$index_name, s.rdb$field_position";

constexpr const char* kRelationQuery =
    "select iif(rdb$view_blr is null, 0, 1) from rdb$relations where rdb$relation_name = ?";

// A default may stand on the column itself or on the domain it is based on; either one counts.
constexpr const char* kColumnQuery =
    "select rf.rdb$field_name, iif(f.rdb$computed_blr is null, 0, 1),"
    " iif(rf.rdb$default_value is null and f.rdb$default_value is null, 0, 1),"
    " iif(rf.rdb$identity_type is null, 0, 1)"
    " from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source"
    " where rf.rdb$relation_name = ? order by rf.rdb$field_position";

// Table triggers only (database triggers have types from 8192 on), and only the owner's: a CHECK
// constraint is a system trigger before insert and update that sets nothing.
constexpr const char* kTriggerQuery =
    "select rdb$trigger_type, rdb$trigger_source from rdb$triggers"
    " where rdb$relation_name = ? and coalesce(rdb$trigger_inactive, 0) = 0"
    " and rdb$trigger_type < 8192 and coalesce(rdb$system_flag, 0) = 0";

// A trigger type holds "before" or "after" in its lowest bit (odd is before) and up to three
// actions in two bits each: 1 insert, 2 update, 3 delete.
TableTriggerInfo triggerKind(std::int64_t type) {
    TableTriggerInfo kind;
    if ((type + 1) % 2 != 0)
        return kind;
    // Adding 1 first lines the actions up from bit 1. Type 17 becomes 18: slot 0 gives (18 >> 1) &
    // 3 = 1, insert, and slot 1 gives (18 >> 3) & 3 = 2, update. Type 2, after insert, becomes 3,
    // which is odd, and has already returned with both flags unset.
    for (int slot = 0; slot < 3; ++slot) {
        const std::int64_t action = ((type + 1) >> (slot * 2 + 1)) & 3;
        kind.beforeInsert = kind.beforeInsert || action == 1;
        kind.beforeUpdate = kind.beforeUpdate || action == 2;
    }
    return kind;
}

std::string storedName(const std::string& name) {
    // A delimited name by the identifiers' own rule: a doubled quote inside stands for one.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        return Identifier::fromSql(QString::fromLocal8Bit(name), u"\"")
            .name()
            .toLocal8Bit()
            .toStdString();
    // Only a to z are raised, whatever the locale: orders becomes ORDERS, while "Orders" in quotes
    // was returned above as Orders.
    std::string upper = name;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

std::string trimmed(std::string_view text) {
    // The catalogue pads names with blanks on the right; leading blanks are kept.
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return std::string(text);
}

} // namespace

DbxStatus FbMetaData::errorMessage(std::string& text) {
    text = error_;
    return dbx::kSuccess;
}

DbxStatus FbMetaData::setSchemaName(const std::string& schema) {
    schema_ = schema;
    return dbx::kSuccess;
}

DbxStatus FbMetaData::eachRow(const char* query, const std::string& parameter, int columns,
                              const std::function<void(const Record&)>& take) {
    FbStatement statement(session_);
    // The statement is local to this call, so its message has to be copied out before it is
    // destroyed.
    auto failed = [&](DbxStatus status) {
        statement.errorMessage(error_);
        return status;
    };
    if (const DbxStatus status = statement.prepare(query))
        return failed(status);
    if (const DbxStatus status =
            statement.setParameters({SqlParam{FieldType::ftString, parameter}}))
        return failed(status);
    bool hasCursor = false;
    if (const DbxStatus status = statement.execute(hasCursor))
        return failed(status);
    RecordWriter writer(columns);
    for (;;) {
        bool eof = true;
        if (const DbxStatus status = statement.next(eof))
            return failed(status);
        if (eof)
            break;
        if (const DbxStatus status = statement.readRow(writer))
            return failed(status);
        // Rows are handed over as they arrive: if a later fetch fails, the caller's result already
        // holds the earlier ones.
        take(writer.finish());
    }
    return dbx::kSuccess;
}

DbxStatus FbMetaData::indexes(const std::string& tableName, std::vector<IndexInfo>& result) {
    result.clear();
    return eachRow(kIndexQuery, storedName(tableName), 3, [&result](const Record& row) {
        std::string name = trimmed(row.bytesValue(0));
        // A new entry begins only when the name changes. Rows (A, X), (A, Y), (B, X) give A with
        // columns X and Y, then B with X. A null unique flag counts as not unique.
        if (result.empty() || result.back().name != name)
            result.push_back(IndexInfo{name, !row.isNull(1) && row.intValue(1) == 1, {}});
        result.back().columns.push_back(trimmed(row.bytesValue(2)));
    });
}

DbxStatus FbMetaData::table(const std::string& tableName, TableInfo& result) {
    result = TableInfo{};
    const std::string name = storedName(tableName);
    DbxStatus status = eachRow(kRelationQuery, name, 1, [&result](const Record& row) {
        // Set only if a row arrives, so an unknown table ends in success with found still false;
        // callers must look at both.
        result.found = true;
        result.view = row.intValue(0) != 0;
    });
    // A view's columns and triggers say nothing of values of its own.
    if (status || !result.found || result.view)
        return status;
    status = eachRow(kColumnQuery, name, 4, [&result](const Record& row) {
        result.columns.push_back(TableColumnInfo{trimmed(row.bytesValue(0)), row.intValue(1) != 0,
                                                 row.intValue(2) != 0, row.intValue(3) != 0});
    });
    if (status)
        return status;
    return eachRow(kTriggerQuery, name, 2, [&result](const Record& row) {
        TableTriggerInfo trigger = triggerKind(row.intValue(0));
        // Triggers that run after the action, or only on delete, are left out, since they match
        // neither flag.
        if (!trigger.beforeInsert && !trigger.beforeUpdate)
            return;
        // The source may be null; the trigger is then still listed, with an empty source.
        if (!row.isNull(1))
            trigger.source = std::string(row.bytesValue(1));
        result.triggers.push_back(std::move(trigger));
    });
}

} // namespace lirko::firebird
