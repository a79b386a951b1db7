#pragma once

#include "core/Identifier.h"
#include "data/dataset/FieldDef.h"
#include "data/provider/TableFacts.h"

#include <QString>
#include <vector>

namespace lirko {

class SQLQuery;

// What an open result may write to, resolved once when its rows are read: the apply, the
// pending-changes listing, the read-back and the fields' flags all read this one value, and none
// of them reads the statement text again.
struct WriteTarget {
    enum class Relation { Unknown, Table, View };

    // The table as the statement names it (the first name after FROM, as the apply has always
    // found it), and the same name as the database stores it. Empty when there is none.
    QString tableText;
    Identifier table;
    // What the catalog holds under that name; Unknown when it holds no such table or view (a
    // procedure, a qualified name) or could not be read.
    Relation relation = Relation::Unknown;
    // Per result column: the column belongs to that table or view (its origin, as the database
    // describes the result), so it is written there under its own name.
    std::vector<bool> ownColumns;
    // The result's columns that form the table's first unique index, when the statement reads
    // that one table and the result holds all of them.
    std::vector<bool> keyColumns;
    // The table has no unique key, and the result holds every column it stores, each able to
    // find its row: rows that the where clause cannot tell apart are alike in every value.
    bool alikeRowsAreOne = false;
    // What the database does by itself to the rows written.
    TableFacts facts;
    // Why nothing of the result may be changed; empty when something may.
    QString readOnlyReason;

    bool confirmed() const { return relation != Relation::Unknown; }
    bool owns(std::size_t column) const { return column < ownColumns.size() && ownColumns[column]; }
    bool isKey(std::size_t column) const {
        return column < keyColumns.size() && keyColumns[column];
    }
};

// Reads the catalog for the open result of `query`. Without the catalog the table is
// unconfirmed, and the apply goes on as the statement text alone tells.
WriteTarget resolveWriteTarget(SQLQuery& query);

// The fields as the target sees them: COMPUTED BY columns read-only, the columns the database
// fills marked so, and every column that the target cannot take read-only with its reason.
void markFields(std::vector<FieldDef>& fields, const WriteTarget& target);

} // namespace lirko
