/*
 * Imports rows of text cells into a client dataset, appending a row for a line or, when the plan
 * updates by key, changing the row its key names. importRows checks the plan and runs one Importer
 * inside a change group, committed only if the run ends without an error or a cancel. The Importer
 * looks keys up in a hash from key text to stored row, filled before the first line and extended
 * after each row added, so a later line can change a row that an earlier one brought in. A header
 * line can be turned into the plan's kind of column mapping by fieldsNamed.
 */
#include "data/dataset/ImportRows.h"

#include "core/Exceptions.h"
#include "core/Progress.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/DataSetView.h"
#include "data/dataset/FieldText.h"
#include "data/dataset/PasteRows.h"

#include <QByteArray>
#include <QHash>
#include <optional>

namespace lirko {
namespace {

// A failure of one line: where it was and what the field said.
struct LineFailure {
    QString message;
};

// The slot test matters because setCell stores the decoded bytes as a string, which suits a Bytes
// slot and no other.
bool takesBase64(const FieldDef& def) {
    return !fieldTakesText(def.type) && slotKind(def.type) == SlotKind::Bytes;
}

// As a paste sets it (`always` for a new row), but binary data from its base64.
void setCell(Field& field, const TextCell& cell, bool always) {
    // A null cell is not decoded; it takes the same path as in a paste.
    if (cell && takesBase64(field.def())) {
        // Without this option Qt skips characters outside the base64 alphabet, and a damaged cell
        // would be stored as different bytes instead of failing.
        const auto decoded = QByteArray::fromBase64Encoding(
            cell->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw EConvertError(QStringLiteral("'%1' is not valid base64").arg(*cell));
        const QByteArray& bytes = decoded.decoded;
        // The length is passed along because the data may contain zero bytes.
        field.setValue(
            Value{std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()))});
        return;
    }
    pasteCell(field, cell, always);
}

// Serves one run: the counts in result_ add up and are not reset. It refers to the dataset and the
// plan without copying them, so both must outlive it.
class Importer {
public:
    Importer(ClientDataSet& dataSet, const ImportPlan& plan) : dataSet_(dataSet), plan_(plan) {
        if (plan_.updateByKey)
            indexShownRows();
    }

    ImportResult run(const TextBlock& rows, const std::vector<int>& lines, ProgressSink* progress) {
        for (std::size_t i = plan_.firstRow; i < rows.size(); ++i) {
            const int line = i < lines.size() ? lines[i] : static_cast<int>(i) + 1;
            if (auto failure = importLine(rows[i], line)) {
                if (!plan_.skipFailedLines)
                    throw EConvertError(failure->message);
                // Counts every failed line but keeps the message of the first alone.
                if (result_.skipped++ == 0)
                    result_.firstSkipped = failure->message;
            }
            // Steps count from the first imported row, failed lines included: with firstRow 1,
            // index 1 is step 1. A cancel takes effect after the current line, and the counts
            // returned still include lines the group then takes back.
            if (progress && !progress->step(static_cast<std::int64_t>(i - plan_.firstRow) + 1)) {
                result_.cancelled = true;
                break;
            }
        }
        return result_;
    }

private:
    QString columnName(std::size_t column) const {
        if (column < plan_.columnNames.size() && !plan_.columnNames[column].isEmpty())
            return plan_.columnNames[column];
        // Columns are numbered from 1 for the reader, so index 2 is "3".
        return QString::number(column + 1);
    }

    // The key a row's values make, in the fields' editing texts; none when a key field is NULL.
    std::optional<QString> rowKey(const std::vector<Value>& values) const {
        QString key;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (isNull(values[i]))
                return std::nullopt;
            // The values run parallel to plan_.keyFields, so callers must build them in that
            // order.
            const auto field = static_cast<std::size_t>(plan_.keyFields[i]);
            key += fieldEditText(dataSet_.fieldDefs()[field], values[i]);
            // The separator keeps neighbouring fields apart: without it "1" and "23" would make
            // the same key as "12" and "3".
            key += QChar(0x1F);
        }
        return key;
    }

    // Walks the rows in view but remembers their stored numbers. A line whose key belongs to a row
    // outside the view finds no match and is appended.
    void indexShownRows() {
        const std::vector<FieldDef>& defs = dataSet_.fieldDefs();
        std::vector<Value> values(plan_.keyFields.size());
        for (int position = 0; position < dataSet_.recordCount(); ++position) {
            const int row = dataSet_.view().sourceRow(position);
            const Record& record = dataSet_.storedRow(row).current;
            for (std::size_t i = 0; i < values.size(); ++i) {
                const int field = plan_.keyFields[i];
                values[i] =
                    record.value(field, slotKind(defs[static_cast<std::size_t>(field)].type));
            }
            // Rows with a NULL in the key are not indexed. Of several rows with the same key, the
            // last one shown is kept.
            if (const auto key = rowKey(values))
                rows_.insert(*key, row);
        }
    }

    // The stored row the line's key names, or -1.
    int matchingRow(const std::vector<TextCell>& cells) const {
        // The key is built from values as their columns would store them, because the index was
        // built from stored values. A text that does not convert throws before any row is opened
        // for change.
        std::vector<Value> values;
        for (const int field : plan_.keyFields) {
            const TextCell* cell = nullptr;
            for (std::size_t c = 0; c < plan_.fields.size() && c < cells.size(); ++c)
                if (plan_.fields[c] == field)
                    cell = &cells[c];
            // A line too short to reach the key column, or with a null cell there, matches
            // nothing. An empty text does the same by way of rowKey, as it converts to null.
            if (cell == nullptr || !*cell)
                return -1;
            // The value, not the text: "007" names the row of 7.
            values.push_back(fieldValueAsStored(
                dataSet_.fieldDefs()[static_cast<std::size_t>(field)],
                fieldValueFromText(dataSet_.fieldDefs()[static_cast<std::size_t>(field)], **cell)));
        }
        const auto key = rowKey(values);
        return key ? rows_.value(*key, -1) : -1;
    }

    std::optional<LineFailure> importLine(const std::vector<TextCell>& cells, int line) {
        std::size_t column = 0;
        try {
            const int row = plan_.updateByKey ? matchingRow(cells) : -1;
            if (row >= 0) {
                // Record numbers count from 1, the rows in the hash from 0.
                dataSet_.setStoredRecNo(row + 1);
                dataSet_.edit();
            } else {
                dataSet_.append();
            }
            const bool newRow = dataSet_.state() == DataSetState::dsInsert;
            // Cells beyond the mapped columns are ignored, and a line that ends early leaves the
            // remaining fields untouched.
            for (column = 0; column < cells.size() && column < plan_.fields.size(); ++column) {
                // A negative entry is a column without a field, as fieldsNamed returns it.
                if (plan_.fields[column] < 0)
                    continue;
                setCell(dataSet_.field(plan_.fields[column]), cells[column], newRow);
            }
            column = cells.size(); // a failure from here on is the line's
            if (newRow)
                dataSet_.post();
            else
                dataSet_.checkBrowseMode();
            if (newRow) {
                ++result_.added;
                // Done after the post, when the row is stored and its number can be asked for.
                if (plan_.updateByKey)
                    rememberNewRow();
            } else {
                ++result_.updated;
            }
            return std::nullopt;
        } catch (const Exception& error) {
            // Drops the half-filled row, so that with skipFailedLines the next line does not start
            // inside it.
            if (dataSet_.editing())
                dataSet_.cancel();
            // The name and the message go in with one arg call, so a "%3" inside a column's name
            // is not filled in as a placeholder.
            if (column < cells.size())
                return LineFailure{QStringLiteral("Line %1, column %2: %3")
                                       .arg(line)
                                       .arg(columnName(column), error.message())};
            return LineFailure{QStringLiteral("Line %1: %2").arg(line).arg(error.message())};
        }
    }

    // Without this, two lines with the same new key would add two rows. The key is read from the
    // stored row, as in indexShownRows, so both make it alike.
    void rememberNewRow() {
        const int row = dataSet_.storedRecNo() - 1;
        const std::vector<FieldDef>& defs = dataSet_.fieldDefs();
        std::vector<Value> values;
        for (const int field : plan_.keyFields)
            values.push_back(dataSet_.storedRow(row).current.value(
                field, slotKind(defs[static_cast<std::size_t>(field)].type)));
        if (const auto key = rowKey(values))
            rows_.insert(*key, row);
    }

    ClientDataSet& dataSet_;
    const ImportPlan& plan_;
    QHash<QString, int> rows_; // key -> stored row
    ImportResult result_;
};

// "Name" with its quotes: the name inside, a doubled quote as one.
std::optional<QString> delimitedName(const QString& text) {
    // The length test is for a lone quote, which both starts and ends with one.
    if (text.size() < 2 || !text.startsWith(u'"') || !text.endsWith(u'"'))
        return std::nullopt;
    QString inner = text.mid(1, text.size() - 2);
    inner.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return inner;
}

} // namespace

// Returns one entry per header cell, -1 where no field matches. A field is given out once, to the
// first cell that names it: fields ID, Name with the header name, id, name give 1, 0, -1.
std::vector<int> fieldsNamed(const std::vector<FieldDef>& fields,
                             const std::vector<TextCell>& header) {
    std::vector<int> result;
    std::vector<bool> taken(fields.size(), false);
    for (const TextCell& cell : header) {
        int found = -1;
        if (cell) {
            const QString name = cell->trimmed();
            const std::optional<QString> exact = delimitedName(name);
            for (std::size_t i = 0; i < fields.size() && found < 0; ++i) {
                // A quoted name must match in case; a plain one need not.
                const bool same = exact ? fields[i].name == *exact
                                        : fields[i].name.compare(name, Qt::CaseInsensitive) == 0;
                if (same && !taken[i])
                    found = static_cast<int>(i);
            }
            // A quoted name that is the field's own, quotes and all, as CSV may carry one.
            for (std::size_t i = 0; i < fields.size() && found < 0 && exact; ++i)
                if (fields[i].name == name && !taken[i])
                    found = static_cast<int>(i);
        }
        if (found >= 0)
            taken[static_cast<std::size_t>(found)] = true;
        result.push_back(found);
    }
    return result;
}

ImportResult importRows(ClientDataSet& dataSet, const TextBlock& rows,
                        const std::vector<int>& lines, const ImportPlan& plan,
                        ProgressSink* progress) {
    // A key field without a column would make matchingRow return -1 for every line, and the import
    // would append everything instead of updating. It is refused before the dataset is touched.
    for (const int field : plan.keyFields) {
        bool mapped = false;
        for (const int f : plan.fields)
            mapped = mapped || f == field;
        if (plan.updateByKey && !mapped)
            throw EConvertError(QStringLiteral("The key field '%1' has no column of the file")
                                    .arg(dataSet.field(field).fieldName()));
    }
    if (plan.updateByKey && plan.keyFields.empty())
        throw EConvertError(QStringLiteral("No key field names the rows to change"));
    // Settles an edit under way before the group opens, so that it is not part of what the group
    // takes back.
    dataSet.checkBrowseMode();
    const ProgressScope scope(progress);
    ImportResult result;
    {
        // The controls hear of the import once, at its end.
        const ControlsDisabled quiet(dataSet);
        // A failure takes back every line imported before it, and so does Cancel.
        ChangeGroup group(dataSet);
        result = Importer(dataSet, plan).run(rows, lines, progress);
        // An exception from run skips this too. The group is destroyed before `quiet`, being
        // declared after it, so lines are taken back while the controls are still disabled.
        if (!result.cancelled)
            group.commit();
    }
    return result;
}

} // namespace lirko
