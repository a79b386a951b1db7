#pragma once

#include "data/dataset/FieldDef.h"

#include <QSet>
#include <QString>
#include <vector>

namespace lirko {

class SQLConnection;

// What the database does by itself to the rows of the table an apply writes: the columns it
// works out (COMPUTED BY), the columns it fills in a new row (a default, an identity, a BEFORE
// INSERT trigger) and whether triggers run before rows are written. Views are left alone: their
// triggers are how they are written, not values of their own.
struct TableFacts {
    bool known = false;
    QString table; // as the database stores the name
    QSet<QString> computed;
    QSet<QString> filled;
    bool allFilled = false; // a BEFORE INSERT trigger without source may set any column
    bool identity = false;  // a column is GENERATED ... AS IDENTITY
    bool beforeInsert = false;
    bool beforeUpdate = false;
};

// From the catalogue, for the table of `sqlText`; nothing known when it cannot be read.
TableFacts readTableFacts(SQLConnection& connection, const QString& sqlText);

// The columns a BEFORE INSERT trigger's source assigns through NEW: unquoted names in upper case,
// quoted ones as written.
QSet<QString> columnsSetThroughNew(const QString& source);

// Marks the fields that come from the table: COMPUTED BY ones read-only, filled ones
// filledByDatabase.
void markFields(std::vector<FieldDef>& fields, const TableFacts& facts);

} // namespace lirko
