#pragma once

#include "export/text/SqlText.h"

#include <QString>
#include <functional>
#include <vector>

namespace lirko {

class DBGrid;
class SQLConnection;

// What the window knows of a grid's rows for files: the table they come from (the name an
// export suggests) and the key columns a CSV import finds rows by.
struct GridRowsOrigin {
    std::function<QString()> tableName;
    std::function<std::vector<bool>()> keyColumns;
    // The table an SQL script's statements write to; without one there is no SQL export.
    std::function<snapshot::SqlTable()> sqlTable = {};
};

// Gives the grid its exports ("Export as CSV...", "Export as JSON...", "Export as SQL..." where
// the rows have a table) and "Import CSV...". The
// import offers, besides UTF-8, the encodings of the connection's texts and of the result's
// character sets (connection may be null: UTF-8 and the result's sets only).
void addGridTransfers(DBGrid* grid, const SQLConnection* connection, GridRowsOrigin origin);

} // namespace lirko
