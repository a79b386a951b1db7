/*
 * Answers which indexes a table has by running a catalogue query through an ordinary FbStatement
 * on the connection's session. It therefore joins the program's transaction when one is open, and
 * otherwise the statement uses its own. The rows, one for each index column, are folded into one
 * entry per index.
 */
#include "data/firebird/FbMetaData.h"

#include "data/firebird/FbStatement.h"

namespace lirko::firebird {
namespace {

constexpr const char* kIndexQuery =
    "select i.rdb$index_name, i.rdb$unique_flag, s.rdb$field_name"
    " from rdb$indices i join rdb$index_segments s on s.rdb$index_name = i.rdb$index_name"
    " where i.rdb$relation_name = ?"
    " order by i.rdb$index_name, s.rdb$field_position";

// Example: Orders becomes ORDERS, while "Orders" in double quotes becomes Orders. Only a to z are
// raised; other bytes stay as they are.
std::string storedName(const std::string& name) {
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        return name.substr(1, name.size() - 2);
    std::string upper = name;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

// Catalogue names can arrive padded with blanks, which would spoil comparisons.
std::string trimmed(std::string_view text) {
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

DbxStatus FbMetaData::indexes(const std::string& tableName, std::vector<IndexInfo>& result) {
    result.clear();
    FbStatement statement(session_);
    // The statement is local, so its message is copied here before it goes out of scope.
    auto failed = [&](DbxStatus status) {
        statement.errorMessage(error_);
        return status;
    };
    if (const DbxStatus status = statement.prepare(kIndexQuery))
        return failed(status);
    if (const DbxStatus status =
            statement.setParameters({SqlParam{FieldType::ftString, storedName(tableName)}}))
        return failed(status);
    bool hasCursor = false;
    if (const DbxStatus status = statement.execute(hasCursor))
        return failed(status);
    RecordWriter writer(3);
    for (;;) {
        bool eof = true;
        if (const DbxStatus status = statement.next(eof))
            return failed(status);
        if (eof)
            break;
        if (const DbxStatus status = statement.readRow(writer))
            return failed(status);
        const Record row = writer.finish();
        std::string name = trimmed(row.bytesValue(0));
        // The query's order keeps the rows of an index together, so comparing with the last entry
        // is enough: rows (A, X), (A, Y), (B, Z) give A with X and Y, then B with Z. A null unique
        // flag counts as not unique.
        if (result.empty() || result.back().name != name)
            result.push_back(IndexInfo{name, !row.isNull(1) && row.intValue(1) == 1, {}});
        result.back().columns.push_back(trimmed(row.bytesValue(2)));
    }
    return dbx::kSuccess;
}

} // namespace lirko::firebird
