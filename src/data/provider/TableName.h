#pragma once

#include <QString>

namespace lirko {

// The table a statement reads, as the apply addresses it: the first name after the first FROM,
// with owner qualifiers kept ("owner.table"). Empty when there is no FROM, or when a section
// word (such as a parenthesised SELECT) comes before any name.
QString tableNameFromSql(const QString& sql);

// The same name as a database with delimited names stores it: unquoted parts in upper case,
// quoted ones as written. Statements that quote names must name the table so.
QString storedTableNameFromSql(const QString& sql);

// The name under which that table stands in the statement, as the database stores it: its alias
// ("from CUSTOMER c" gives C), else the table's own name. Empty when there is no table.
QString tableAliasFromSql(const QString& sql);

// Whether the statement reads only that one table: nothing but a section end follows the name.
bool readsSingleTable(const QString& sql);

// The table name as statements write it: unchanged when already quoted, otherwise enclosed in
// the quote character, with each of the first two dots enclosed as well.
QString quoteTableName(const QString& tableName, const QString& quote);

} // namespace lirko
