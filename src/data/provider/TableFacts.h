#pragma once

#include "data/dataset/FieldDef.h"
#include "data/driver/DriverTypes.h"

#include <QSet>
#include <QString>
#include <vector>

namespace lirko {

// What the database does by itself to the rows of the table an apply writes: the columns it
// works out (COMPUTED BY), the columns it fills in a new row (a default, an identity, a BEFORE
// INSERT trigger) and whether triggers run before rows are written. Through a view without
// triggers of its own, the same of the tables it shows; a view with triggers of its own is how
// it is written, and says nothing of values of its own.
struct TableFacts {
    bool known = false;
    QSet<QString> computed;
    QSet<QString> filled;
    bool allFilled = false; // a BEFORE INSERT trigger without source may set any column
    bool identity = false;  // a column is GENERATED ... AS IDENTITY
    bool beforeInsert = false;
    bool beforeUpdate = false;
};

// From one table's catalogue entry; a view's entry says nothing.
TableFacts tableFacts(const TableInfo& info);
// Through a view without triggers: what its tables do before rows are written reaches its rows
// too, column names aside.
void addViewBaseFacts(TableFacts& facts, const TableFacts& base);

// The columns a BEFORE INSERT trigger's source assigns through NEW: unquoted names in upper case,
// quoted ones as written.
QSet<QString> columnsSetThroughNew(const QString& source);

} // namespace lirko
