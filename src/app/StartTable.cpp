/*
 * Decides what the window shows first and builds the statement for it. startTable resolves a typed
 * name against the catalog; startShape and selectAllFrom both use it, so an unquoted name means
 * the same table in the decision and in the statement. tableChoices turns the catalog into the
 * chooser's entries.
 */
#include "app/StartTable.h"

#include "components/dialogs/TableChooser.h"
#include "core/Identifier.h"
#include "data/sql/SchemaCatalog.h"

namespace lirko {

StartShape startShape(const StartRequest& request, SchemaCatalog& catalog) {
    // A table asked for decides alone: when it is unknown the chooser opens, even if the database
    // has a LIR that the default query could show.
    if (!request.table.isEmpty())
        return startTable(request.table, catalog) != nullptr ? StartShape::Table
                                                             : StartShape::Choose;
    if (!request.databaseNamed)
        return StartShape::Default;
    // The default query names lir without quotes, which the database reads as LIR: a table
    // "lir" of another case is not the one it opens. NIMI is bound whatever its case.
    const CatalogTable* lir = catalog.find(QStringLiteral("LIR"));
    return lir != nullptr && lir->name == QStringLiteral("LIR") &&
                   catalog.hasColumn(lir->name, QStringLiteral("NIMI"))
               ? StartShape::Default
               : StartShape::Choose;
}

const CatalogTable* startTable(const QString& typed, SchemaCatalog& catalog) {
    const QString trimmed = typed.trimmed();
    if (!trimmed.startsWith(u'"'))
        return catalog.find(trimmed);
    // Quoted: the name between the quotes, of that very case.
    if (!Identifier::isOneDelimitedName(trimmed, u"\""))
        return nullptr;
    // Takes the quotes off and makes doubled ones single: "a""b" becomes a"b.
    const QString name = Identifier::fromSql(trimmed, u"\"").name();
    const CatalogTable* found = catalog.find(name);
    // find can return a name of another case. For "Lir" typed in quotes it may yield LIR, which
    // this comparison turns into null.
    return found != nullptr && found->name == name ? found : nullptr;
}

QString unknownStartTableMessage(const QString& typed) {
    return QStringLiteral("The database has no table or view '%1'").arg(typed.trimmed());
}

QString selectAllFrom(const QString& table, SchemaCatalog& catalog, const QString& quoteChar) {
    const QString trimmed = table.trimmed();
    // A name the user quoted is taken as written.
    if (trimmed.startsWith(u'"'))
        return QStringLiteral("select * from ") + trimmed;
    // The catalog's spelling goes into the statement, not the typed one: lir typed for a table LIR
    // is written as LIR.
    const CatalogTable* found = startTable(trimmed, catalog);
    return QStringLiteral("select * from ") +
           (found ? Identifier(found->name).sql(quoteChar) : trimmed);
}

std::vector<TableChoice> tableChoices(const std::vector<CatalogTable>& tables) {
    std::vector<TableChoice> choices;
    choices.reserve(tables.size());
    for (const CatalogTable& table : tables) {
        TableChoice choice;
        choice.name = table.name;
        // A kind that is neither View nor System is listed as a plain table.
        choice.kind = table.kind == CatalogTable::Kind::View     ? TableChoice::Kind::View
                      : table.kind == CatalogTable::Kind::System ? TableChoice::Kind::System
                                                                 : TableChoice::Kind::Table;
        for (const CatalogColumn& column : table.columns) {
            // A column ID of type INTEGER that must have a value reads "ID  INTEGER NOT NULL",
            // with two blanks after the name.
            choice.columns << column.name + QStringLiteral("  ") + column.type +
                                  (column.notNull ? QStringLiteral(" NOT NULL") : QString());
        }
        choices.push_back(std::move(choice));
    }
    return choices;
}

} // namespace lirko
