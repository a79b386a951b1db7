#pragma once

#include "data/dataset/CellRange.h"
#include "data/dataset/FieldDef.h"
#include "data/dataset/Value.h"
#include "export/text/RowsTextWriter.h"

#include <QString>
#include <vector>

namespace lirko {
class ClientDataSet;
class DataSetView;
} // namespace lirko

namespace lirko::snapshot {

// The table that statements written from rows address, as the connection names it: the name as
// the database stores it, the connection's quote character for names (none in dialect 1, where a
// double quote begins a text), and the fields that form the table's key, by field index.
struct SqlTable {
    QString name;
    QString quote;
    std::vector<bool> key;
};

// A value as an SQL literal that gives back exactly that value: NULL; a number in full (scaled
// ones with all their decimals, floating ones in the shortest text that reads back the same);
// TRUE or FALSE; a date, a time or a timestamp as a quoted text with every stored decimal; a text
// in single quotes with its quotes doubled; binary data, and text bytes that did not decode, as a
// hexadecimal literal (x'0A1B').
QString sqlLiteral(const FieldDef& def, const Value& value);

// A field's column as statements write it: the table column it comes from when known, else the
// field's name, as one delimited name.
QString sqlColumnName(const FieldDef& def, const QString& quote);

// Whether a statement can give the column a value: not an expression, not worked out by the
// database, not read-only.
bool writesColumn(const FieldDef& def);

// One statement a line, each ended by ";" and LF. `row` holds a value for every field.
// INSERT INTO table (columns) VALUES (literals): the writable fields among `columns`.
QString insertStatement(const SqlTable& table, const std::vector<FieldDef>& defs,
                        const std::vector<int>& columns, const std::vector<Value>& row);
// UPDATE table SET column = literal, ... WHERE key = literal AND ...: the writable fields among
// `columns` that are not part of the key; the key's values from `keyRow` (IS NULL for none).
QString updateStatement(const SqlTable& table, const std::vector<FieldDef>& defs,
                        const std::vector<int>& columns, const std::vector<Value>& row,
                        const std::vector<Value>& keyRow);

// The statements for the rows and columns of a range, one for each row as it is shown now (the
// pending row as its fields hold it). The updates find each row by its key as the database holds
// it: the values last read or applied, not pending changes. EDatabaseError with "Unable to
// resolve records.  Table name not found." without a table, "Unable to find record.  No key
// specified" for updates without a key, and "No column of the range can be written" when the
// range holds none that a statement could set.
QString insertStatements(const ClientDataSet& dataSet, const CellRange& range,
                         const SqlTable& table);
QString updateStatements(const ClientDataSet& dataSet, const CellRange& range,
                         const SqlTable& table);

// The rows as an SQL script in UTF-8 that runs them back into an empty copy of the table: one
// INSERT a row (insertStatement, every column a statement can set), then COMMIT. With a view, the
// rows it shows in its order; otherwise all rows in the order read. Needs the dataset in browse
// state; EDatabaseError as insertStatements without a table or a column to write.
class SqlScriptWriter final : public RowsTextWriter {
public:
    SqlScriptWriter(const ClientDataSet& dataSet, const DataSetView* view, SqlTable table);
    int rowCount() const override;
    void appendHeader(std::string& out) const override;
    void appendRows(int begin, int end, std::string& out) const override;
    void appendFooter(std::string& out) const override;

private:
    const ClientDataSet& dataSet_;
    const DataSetView* view_;
    SqlTable table_;
    std::vector<int> columns_;
};

} // namespace lirko::snapshot
