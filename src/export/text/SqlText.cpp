/*
 * Writes rows of a dataset as SQL: INSERT or UPDATE statements for a range of cells, or a script
 * of INSERTs for all rows through SqlScriptWriter. The range functions check the table name,
 * collect the values with rangeRows, check that some column can be written, and then build one
 * statement per row. Values go through sqlLiteral and column names through sqlColumnName in both
 * kinds of statement. Row values are indexed by field number throughout, while a separate list of
 * columns says which of them to write.
 */
#include "export/text/SqlText.h"

#include "core/Exceptions.h"
#include "core/Identifier.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/DataSetTexts.h"
#include "data/dataset/DataSetView.h"
#include "data/dataset/FieldText.h"
#include "data/dataset/RowTexts.h"
#include "data/dataset/TextValue.h"

#include <QStringList>
#include <algorithm>

namespace lirko::snapshot {
namespace {

// Doubles the quotes inside, as SQL asks: it's becomes 'it''s'.
QString quotedText(QString text) {
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// Two hex digits per byte: the bytes 0A and FF give x'0AFF'.
QString hexLiteral(std::string_view bytes) {
    const QByteArray data =
        QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return QStringLiteral("x'") + QString::fromLatin1(data.toHex().toUpper()) + QLatin1Char('\'');
}

// Raises EDatabaseError for an empty name. The public functions also call it just for that check.
QString tableName(const SqlTable& table) {
    if (table.name.isEmpty())
        throw EDatabaseError(QLatin1String(kNoTableNameText));
    return Identifier(table.name).quoted(table.quote);
}

// rows and keyRows run in parallel, one entry per row of the range, and hold all fields rather
// than the range's columns: a key column may lie outside the range. columns lists the field
// numbers inside it.
struct RangeRows {
    std::vector<int> columns;
    std::vector<std::vector<Value>> rows;    // every field's value as shown
    std::vector<std::vector<Value>> keyRows; // every field's value as the database holds it
};

// The range is cut to what the dataset has: with 4 fields, columns 2 to 9 become 2 and 3. A range
// wholly outside gives empty lists.
RangeRows rangeRows(const ClientDataSet& dataSet, const CellRange& range) {
    RangeRows result;
    const int fields = dataSet.fieldCount();
    for (int column = std::max(0, range.firstColumn);
         column <= std::min(fields - 1, range.lastColumn); ++column)
        result.columns.push_back(column);
    const int lastRow = std::min(dataSet.recordCount() - 1, range.lastRow);
    const std::vector<FieldDef>& defs = dataSet.fieldDefs();
    for (int row = std::max(0, range.firstRow); row <= lastRow; ++row) {
        std::vector<Value>& values = result.rows.emplace_back();
        std::vector<Value>& keys = result.keyRows.emplace_back();
        const Row& stored = dataSet.rowAt(row);
        // A row read or applied before is found by the values it had then; a new one by its own.
        const Record& original =
            stored.change && stored.change->original ? stored.change->original : stored.current;
        for (int column = 0; column < fields; ++column) {
            // The shown value goes in first, because the key falls back to values.back() when
            // there is no record to read from.
            values.push_back(shownValue(dataSet, row, column));
            keys.push_back(original ? original.value(column, slotKind(defs[column].type))
                                    : values.back());
        }
    }
    return result;
}

// Passes if at least one column would end up in the statement; otherwise the INSERT's column list
// or the UPDATE's SET would be empty. With a key given, key columns do not count, as an UPDATE
// uses them in its WHERE alone.
void checkWritable(const std::vector<FieldDef>& defs, const std::vector<int>& columns,
                   const std::vector<bool>* key) {
    for (const int column : columns) {
        if (writesColumn(defs[column]) && (key == nullptr || !(*key)[column]))
            return;
    }
    throw EDatabaseError(QStringLiteral("No column of the range can be written"));
}

} // namespace

// Goes by the type the value holds, then by the field's type where one held type serves several.
// NULL is tested first; what is left after integer, float and date must be a string, or std::get
// throws.
QString sqlLiteral(const FieldDef& def, const Value& value) {
    if (isNull(value))
        return QStringLiteral("NULL");
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        if (def.type == FieldType::ftBoolean)
            return *i != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        return isScaledType(def.type) ? formatScaled(*i, def.scale) : QString::number(*i);
    }
    if (const auto* d = std::get_if<double>(&value))
        return formatFloat(def, *d);
    if (const auto* t = std::get_if<DateTime>(&value)) {
        // A timestamp at midnight still says its time: the text names a timestamp either way.
        const FieldType type = def.type == FieldType::ftDate || def.type == FieldType::ftTime
                                   ? def.type
                                   : FieldType::ftDateTime;
        QString text = formatDateTime(type, *t);
        // No remainder within the day means midnight. A text of 2000-02-01 then becomes
        // '2000-02-01 00:00:00'.
        if (type == FieldType::ftDateTime && t->fraction % DateTime::kFractionsPerDay == 0)
            text += QStringLiteral(" 00:00:00");
        return quotedText(text);
    }
    const std::string& bytes = std::get<std::string>(value);
    if (!isTextType(def.type))
        return hexLiteral(bytes);
    // Raw text is written by its bytes in hex instead of being decoded as UTF-8.
    if (isRawText(bytes))
        return hexLiteral(rawTextBytes(bytes));
    return quotedText(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// The statement addresses the database's column, so the origin name goes before the name the
// dataset gives the field.
QString sqlColumnName(const FieldDef& def, const QString& quote) {
    return Identifier(def.originColumn.isEmpty() ? def.name : def.originColumn).quoted(quote);
}

bool writesColumn(const FieldDef& def) {
    return !def.expression && !def.computed && !def.readOnly;
}

// row is indexed by field number, not by place in columns. The caller makes sure that a writable
// column is among them.
QString insertStatement(const SqlTable& table, const std::vector<FieldDef>& defs,
                        const std::vector<int>& columns, const std::vector<Value>& row) {
    QStringList names;
    QStringList values;
    for (const int column : columns) {
        const FieldDef& def = defs[column];
        if (!writesColumn(def))
            continue;
        names << sqlColumnName(def, table.quote);
        values << sqlLiteral(def, row[column]);
    }
    // One arg call with all three texts fills the places in a single pass. Chained calls would
    // also replace a %2 or %3 that happens to stand in a name or a value.
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);\n")
        .arg(tableName(table), names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

// Takes new values from row and the key from keyRow, so a row is found by what the database holds
// even after an edit. table.key must have an entry per field, which updateStatements checks.
QString updateStatement(const SqlTable& table, const std::vector<FieldDef>& defs,
                        const std::vector<int>& columns, const std::vector<Value>& row,
                        const std::vector<Value>& keyRow) {
    QStringList sets;
    for (const int column : columns) {
        const FieldDef& def = defs[column];
        if (writesColumn(def) && !table.key[column])
            sets << sqlColumnName(def, table.quote) + QStringLiteral(" = ") +
                        sqlLiteral(def, row[column]);
    }
    QStringList where;
    // Runs over all fields, not the range's columns, so the WHERE has the whole key.
    for (std::size_t column = 0; column < defs.size(); ++column) {
        if (!table.key[column])
            continue;
        // In SQL a comparison with NULL is not true, so = would miss the row. A key of 5 and NULL
        // gives a WHERE of the form a = 5 AND b IS NULL.
        const QString name = sqlColumnName(defs[column], table.quote);
        where << (isNull(keyRow[column])
                      ? name + QStringLiteral(" IS NULL")
                      : name + QStringLiteral(" = ") + sqlLiteral(defs[column], keyRow[column]));
    }
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3;\n")
        .arg(tableName(table), sets.join(QStringLiteral(", ")),
             where.join(QStringLiteral(" AND ")));
}

QString insertStatements(const ClientDataSet& dataSet, const CellRange& range,
                         const SqlTable& table) {
    // Called for its check alone, so that a missing name is reported even when the range has no
    // rows.
    tableName(table);
    const RangeRows rows = rangeRows(dataSet, range);
    checkWritable(dataSet.fieldDefs(), rows.columns, nullptr);
    QString text;
    for (const auto& row : rows.rows)
        text += insertStatement(table, dataSet.fieldDefs(), rows.columns, row);
    return text;
}

QString updateStatements(const ClientDataSet& dataSet, const CellRange& range,
                         const SqlTable& table) {
    tableName(table);
    const std::vector<FieldDef>& defs = dataSet.fieldDefs();
    // Without a key column the WHERE would be empty, and a list of another length could not be
    // indexed by field number.
    if (table.key.size() != defs.size() ||
        std::find(table.key.begin(), table.key.end(), true) == table.key.end())
        throw EDatabaseError(QLatin1String(kNoKeyText));
    const RangeRows rows = rangeRows(dataSet, range);
    checkWritable(defs, rows.columns, &table.key);
    QString text;
    for (std::size_t i = 0; i < rows.rows.size(); ++i)
        text += updateStatement(table, defs, rows.columns, rows.rows[i], rows.keyRows[i]);
    return text;
}

// Checks name and columns at once, so a script that cannot be written fails before any text is
// produced. The dataset and the view must outlive the writer; the table is its own copy.
SqlScriptWriter::SqlScriptWriter(const ClientDataSet& dataSet, const DataSetView* view,
                                 SqlTable table)
    : dataSet_(dataSet), view_(view), table_(std::move(table)) {
    // Asks the member, as the parameter has been moved from.
    tableName(table_);
    // Takes all fields; insertStatement leaves out those that are not written.
    for (std::size_t c = 0; c < dataSet_.fieldDefs().size(); ++c)
        columns_.push_back(static_cast<int>(c));
    checkWritable(dataSet_.fieldDefs(), columns_, nullptr);
}

int SqlScriptWriter::rowCount() const {
    return view_ ? view_->count() : dataSet_.storedCount();
}

void SqlScriptWriter::appendHeader(std::string& out) const {
    (void)out;
}

// Reads the row's current record directly, unlike the range functions, which take the shown value.
void SqlScriptWriter::appendRows(int begin, int end, std::string& out) const {
    const std::vector<FieldDef>& fields = dataSet_.fieldDefs();
    std::vector<Value> values(fields.size());
    for (int position = begin; position < end; ++position) {
        const Record& record =
            dataSet_.storedRow(view_ ? view_->sourceRow(position) : position).current;
        // The list is reused from row to row, and each place is written anew.
        for (std::size_t c = 0; c < fields.size(); ++c)
            values[c] = record.value(static_cast<int>(c), slotKind(fields[c].type));
        out += insertStatement(table_, fields, columns_, values).toStdString();
    }
}

// Ends the script with a COMMIT, also when there are no rows.
void SqlScriptWriter::appendFooter(std::string& out) const {
    out += "COMMIT;\n";
}

} // namespace lirko::snapshot
