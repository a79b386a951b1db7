#include "data/provider/WriteTarget.h"

#include "core/Exceptions.h"
#include "data/provider/TableName.h"
#include "data/provider/UpdateSql.h"
#include "data/sql/SQLConnection.h"
#include "data/sql/SQLQuery.h"
#include "data/sql/SchemaCatalog.h"

#include <QSet>
#include <algorithm>

namespace lirko {
namespace {

// How the driver's catalogue calls take a name as stored: in double quotes.
QString catalogueName(const Identifier& table) {
    return table.quoted(u"\"");
}

// The first unique index whose columns the result holds under their own names. `keyless`: the
// table has no unique index at all.
std::vector<bool> readKeyColumns(SQLConnection& connection, const Identifier& table,
                                 const std::vector<FieldDef>& fields, bool* keyless = nullptr) {
    std::vector<bool> none(fields.size(), false);
    std::vector<IndexInfo> indexes;
    try {
        indexes = connection.uniqueIndexes(catalogueName(table));
    } catch (const Exception&) {
        return none; // without metadata there are no key columns; only a failed row's read needs
                     // them
    }
    if (keyless != nullptr)
        *keyless = indexes.empty();
    for (const IndexInfo& index : indexes) {
        std::vector<bool> keys = none;
        bool complete = !index.columns.empty();
        for (const std::string& column : index.columns) {
            const QString name = QString::fromStdString(column).trimmed();
            bool found = false;
            for (std::size_t i = 0; i < fields.size(); ++i) {
                const bool match = fields[i].name.compare(name, Qt::CaseInsensitive) == 0;
                if (match) {
                    keys[i] = true;
                    found = true;
                }
            }
            complete = complete && found;
        }
        if (complete)
            return keys;
    }
    return none;
}

// Through a view without triggers of its own, its rows are its tables' rows.
void addViewFacts(SQLConnection& connection, WriteTarget& target) {
    try {
        const ViewSource source = readViewSource(connection, target.table.name());
        if (source.ownTriggers)
            return;
        for (const QString& relation : source.relations)
            addViewBaseFacts(target.facts,
                             tableFacts(connection.tableInfo(catalogueName(Identifier(relation)))));
    } catch (const Exception&) {
        // Without the catalogue nothing is read back, as before.
    }
}

// Every column the table stores is in the result under its own origin, able to find its row.
bool holdsEveryStoredColumn(const TableInfo& info, const QString& table,
                            const std::vector<FieldDef>& fields) {
    return std::all_of(info.columns.begin(), info.columns.end(), [&](const TableColumnInfo& c) {
        if (c.computed)
            return true; // worked out from the others
        const QString name = QString::fromStdString(c.name);
        return std::any_of(fields.begin(), fields.end(), [&](const FieldDef& field) {
            return field.originTable == table && field.originColumn == name &&
                   canIdentifyRow(field);
        });
    });
}

// Where the table stands twice in the statement (a self-join), the columns of its second
// standing are another row's: only those under the name the table stands under first are its
// own.
void keepTheTablesOwnStanding(WriteTarget& target, const std::vector<QString>& aliases,
                              const QString& alias) {
    if (aliases.size() != target.ownColumns.size())
        return;
    // A relation without an alias is reported without one: it stands under its own name.
    const auto standing = [&target](const QString& reported) {
        return reported.isEmpty() ? target.table.name() : reported;
    };
    QSet<QString> standings;
    for (std::size_t i = 0; i < aliases.size(); ++i) {
        if (target.ownColumns[i])
            standings.insert(standing(aliases[i]));
    }
    if (standings.size() < 2)
        return;
    for (std::size_t i = 0; i < aliases.size(); ++i)
        target.ownColumns[i] = target.ownColumns[i] && standing(aliases[i]) == alias;
}

QString rowsCannotChange(const QString& why) {
    return QStringLiteral("The rows cannot be changed: ") + why + u'.';
}

} // namespace

WriteTarget resolveWriteTarget(SQLQuery& query) {
    SQLConnection& connection = *query.connection();
    const QString sqlText = query.statementText();
    const std::vector<FieldDef>& fields = query.fields();
    WriteTarget target;
    target.ownColumns.assign(fields.size(), false);
    target.keyColumns.assign(fields.size(), false);
    target.tableText = tableNameFromSql(sqlText);
    target.table = Identifier(storedTableNameFromSql(sqlText));
    if (target.table.isEmpty()) {
        target.readOnlyReason = rowsCannotChange(QStringLiteral("the statement names no table"));
        return target;
    }
    TableInfo info;
    try {
        info = connection.tableInfo(catalogueName(target.table));
    } catch (const Exception&) {
        // Without the catalogue the statement text alone tells where the rows go, as before.
        target.keyColumns = readsSingleTable(sqlText)
                                ? readKeyColumns(connection, target.table, fields)
                                : target.keyColumns;
        return target;
    }
    if (!info.found) {
        target.readOnlyReason = rowsCannotChange(target.table.sql(connection.quoteChar()) +
                                                 QStringLiteral(" is no table or view"));
        return target;
    }
    target.relation = info.view ? WriteTarget::Relation::View : WriteTarget::Relation::Table;
    target.facts = tableFacts(info);
    if (info.view)
        addViewFacts(connection, target);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldDef& field = fields[i];
        target.ownColumns[i] = !field.expression && !field.originColumn.isEmpty() &&
                               field.originTable == target.table.name();
    }
    if (!readsSingleTable(sqlText))
        keepTheTablesOwnStanding(target, query.relationAliases(), tableAliasFromSql(sqlText));
    bool anyWritable = false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldDef& field = fields[i];
        const bool computed = target.facts.computed.contains(field.originColumn);
        anyWritable = anyWritable || (target.ownColumns[i] && !field.readOnly && !computed);
    }
    if (readsSingleTable(sqlText)) {
        bool keyless = false;
        target.keyColumns = readKeyColumns(connection, target.table, fields, &keyless);
        target.alikeRowsAreOne =
            keyless && !info.view && holdsEveryStoredColumn(info, target.table.name(), fields);
    }
    if (!anyWritable)
        target.readOnlyReason =
            rowsCannotChange(QStringLiteral("no column of the result can be written to ") +
                             target.table.sql(connection.quoteChar()));
    return target;
}

void markFields(std::vector<FieldDef>& fields, const WriteTarget& target) {
    if (!target.confirmed())
        return;
    const QString table = target.table.name();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        FieldDef& field = fields[i];
        if (!target.owns(i)) {
            // A column of another table, an expression, an aggregate: writing it to this table
            // would change a column the user never saw.
            field.readOnly = true;
            if (field.readOnlyReason.isEmpty()) {
                field.readOnlyReason =
                    field.originTable == table
                        ? QStringLiteral("%1 belongs to another standing of %2 in the statement "
                                         "(another row): it cannot be changed here.")
                              .arg(field.name, table)
                    : field.expression || field.originTable.isEmpty()
                        ? QStringLiteral("%1 is worked out by the statement: it is no column of "
                                         "a table and cannot be changed.")
                              .arg(field.name)
                        : QStringLiteral("%1 comes from %2, not from %3: it cannot be changed "
                                         "here.")
                              .arg(field.name, field.originTable, table);
            }
            continue;
        }
        if (!target.facts.known)
            continue;
        if (target.facts.computed.contains(field.originColumn)) {
            field.computed = true;
            field.readOnly = true;
            field.readOnlyReason =
                QStringLiteral("%1 is computed by the database and cannot be changed.")
                    .arg(field.name);
        } else if (target.facts.allFilled || target.facts.filled.contains(field.originColumn)) {
            field.filledByDatabase = true;
        }
    }
}

} // namespace lirko
