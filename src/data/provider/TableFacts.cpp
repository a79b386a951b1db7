#include "data/provider/TableFacts.h"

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

TableFacts tableFacts(const TableInfo& info) {
    TableFacts facts;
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

void addViewBaseFacts(TableFacts& facts, const TableFacts& base) {
    if (!base.known)
        return;
    facts.known = true;
    // A view may name the table's columns otherwise: whatever the table fills or works out, the
    // row written through the view is read back whole.
    facts.beforeInsert = facts.beforeInsert || base.beforeInsert || base.identity ||
                         base.allFilled || !base.filled.isEmpty() || !base.computed.isEmpty();
    facts.beforeUpdate = facts.beforeUpdate || base.beforeUpdate || !base.computed.isEmpty();
}

} // namespace lirko
