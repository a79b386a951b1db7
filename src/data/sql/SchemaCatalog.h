#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace lirko {

class SQLConnection;

// A column of a table or view as the database's system tables describe it.
struct CatalogColumn {
    QString name;
    QString type; // as a definition writes it: "VARCHAR(40)", "NUMERIC(9,2)", "BLOB SUB_TYPE TEXT"
    bool notNull = false;
};

// A table or view of the database.
struct CatalogTable {
    enum class Kind { Table, View, System };
    QString name; // as stored: an undelimited name in upper case
    Kind kind = Kind::Table;
    std::vector<CatalogColumn> columns; // in their positions
};

// The tables and views of a connection's database, read from its system tables once and kept
// until refreshed.
class SchemaCatalog {
public:
    explicit SchemaCatalog(SQLConnection& connection) : connection_(connection) {}

    // Every table and view, system ones included, ordered by name. Read at the first call on an
    // open connection; raises the database's error when that read fails.
    const std::vector<CatalogTable>& tables();
    // Reads the names again at the next call to tables().
    void refresh() { read_ = false; }

    // The table a user names: the exact name, else the only one whose name differs in case only.
    const CatalogTable* find(const QString& name);
    // Whether the table exists and has the column (names compared without regard to case).
    bool hasColumn(const QString& table, const QString& column);

private:
    SQLConnection& connection_;
    std::vector<CatalogTable> tables_;
    bool read_ = false;
};

// How a view is written: through triggers of its own, or into the relations it shows.
struct ViewSource {
    bool ownTriggers = false;
    QStringList relations; // as stored
};

// From the system tables; raises the database's error when they cannot be read.
ViewSource readViewSource(SQLConnection& connection, const QString& view);

// The names a text may complete to: those of the catalog's tables that are not system ones.
QStringList tableNames(const std::vector<CatalogTable>& tables, bool withSystem = false);

} // namespace lirko
