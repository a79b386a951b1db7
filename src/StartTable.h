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
// LIR with the column NIMI, runs the default query; the catalog is read only for a named one.
StartShape startShape(const StartRequest& request, SchemaCatalog& catalog);

// "select * from NAME" with the name as the connection writes it. A name the user typed is
// looked up in the catalog (case ignored when only one table matches); one it lacks is used as
// typed, and the database then says what is wrong with it.
QString selectAllFrom(const QString& table, SchemaCatalog& catalog, const QString& quoteChar);

// The catalog's tables as the table chooser lists them.
std::vector<TableChoice> tableChoices(const std::vector<CatalogTable>& tables);

} // namespace lirko
