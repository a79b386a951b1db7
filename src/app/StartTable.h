#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace lirko {

class SchemaCatalog;
struct TableChoice;
struct CatalogTable;

// What the command line asks the window to start on.
struct StartRequest {
    bool databaseNamed = false; // the command line named the database
    QString table;              // the table to show; empty: the default query
    // Told once the connection is open: a failure after it is not the connect's.
    std::function<void()> connected = {};
};

enum class StartShape {
    Default, // the default query, as without arguments
    Table,   // "select * from" the table asked for
    Choose,  // no rows; the table chooser opens with the window
};

// Decided once the connection is open. A start that named no database, or named one that has
// LIR with the column NIMI, runs the default query; the catalog is read only for a named one. A
// table named must be one of the catalog's tables or views (startTable): the text of any other
// never becomes part of a statement, and the chooser opens instead.
StartShape startShape(const StartRequest& request, SchemaCatalog& catalog);

// The catalog's table or view a name from the command line stands for: a name in double quotes
// exactly as written between them (a quote inside doubled), any other as SchemaCatalog::find
// finds it (case ignored when only one matches). Null when the database has none of that name.
const CatalogTable* startTable(const QString& typed, SchemaCatalog& catalog);
// What the start says about a table named that the database does not have.
QString unknownStartTableMessage(const QString& typed);

// "select * from NAME" with the name as the connection writes it. A name the user typed is
// looked up in the catalog (startTable); one that the user quoted is taken as written.
QString selectAllFrom(const QString& table, SchemaCatalog& catalog, const QString& quoteChar);

// The catalog's tables as the table chooser lists them.
std::vector<TableChoice> tableChoices(const std::vector<CatalogTable>& tables);

} // namespace lirko
