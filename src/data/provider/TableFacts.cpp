#include "data/provider/TableFacts.h"

#include "core/Exceptions.h"
#include "data/provider/TableName.h"
#include "data/sql/SQLConnection.h"

#include <QRegularExpression>

namespace lirko {

QSet<QString> columnsSetThroughNew(const QString& source) {
    // NEW.name or NEW."name", as assignments and tests alike name them: a column the trigger
    // only looks at is taken as filled too, and the database's own NOT NULL check then speaks.
    static const QRegularExpression kNew(
        QStringLiteral(R"re((?<![\w$."])NEW\s*\.\s*(?:"((?:[^"]|"")+)"|([A-Za-z][\w$]*)))re"),
        QRegularExpression::CaseInsensitiveOption);
    QSet<QString> names;
    for (auto it = kNew.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.hasCaptured(1))
            names.insert(match.captured(1).replace(QStringLiteral("\"\""), QStringLiteral("\"")));
        else
            names.insert(match.captured(2).toUpper());
    }
    return names;
}

TableFacts readTableFacts(SQLConnection& connection, const QString& sqlText) {
    TableFacts facts;
    facts.table = storedTableNameFromSql(sqlText);
    if (facts.table.isEmpty())
        return facts;
    TableInfo info;
    try {
        // Quoted, so the catalogue takes the stored name as it is.
        info = connection.tableInfo(QLatin1Char('"') + facts.table + QLatin1Char('"'));
    } catch (const Exception&) {
        return facts; // without the catalogue the database is taken to fill nothing
    }
    if (!info.found || info.view)
        return facts;
    facts.known = true;
    for (const TableColumnInfo& column : info.columns) {
        const QString name = QString::fromStdString(column.name);
        if (column.computed)
            facts.computed.insert(name);
        if (column.hasDefault || column.identity)
            facts.filled.insert(name);
        facts.identity = facts.identity || column.identity;
    }
    for (const TableTriggerInfo& trigger : info.triggers) {
        facts.beforeUpdate = facts.beforeUpdate || trigger.beforeUpdate;
        if (!trigger.beforeInsert)
            continue;
        facts.beforeInsert = true;
        if (trigger.source.empty())
            facts.allFilled = true;
        else
            facts.filled.unite(columnsSetThroughNew(QString::fromStdString(trigger.source)));
    }
    return facts;
}

void markFields(std::vector<FieldDef>& fields, const TableFacts& facts) {
    if (!facts.known)
        return;
    for (FieldDef& field : fields) {
        if (field.originTable != facts.table || field.originColumn.isEmpty())
            continue;
        if (facts.computed.contains(field.originColumn)) {
            field.computed = true;
            field.readOnly = true;
        } else if (facts.allFilled || facts.filled.contains(field.originColumn)) {
            field.filledByDatabase = true;
        }
    }
}

} // namespace lirko
