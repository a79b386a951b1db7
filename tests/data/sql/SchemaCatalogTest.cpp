/*
 * Checks what SchemaCatalog reads of a database's tables, views and columns, how it looks names
 * up, and how Identifier writes a name into a statement. Each catalog test builds a database,
 * opens a connection to it and only then makes the catalog on that connection. The catalog keeps
 * what it has read until refresh is called. The last test needs no database.
 */
#include "data/sql/SchemaCatalog.h"

#include "core/Identifier.h"
#include "support/ConnectionSetup.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace lirko {
namespace {

// Keeps the order of the columns, so comparing the result with a list checks position as well as
// name.
QStringList columnNames(const CatalogTable& table) {
    QStringList names;
    for (const CatalogColumn& column : table.columns)
        names << column.name;
    return names;
}

TEST(SchemaCatalog, ListsTablesViewsAndSystemTablesWithTheirColumns) {
    const test::TestDatabase database(test::kEmployeeTables);
    SQLConnection connection;
    test::applyProgramSettings(connection, database.path());
    connection.open();
    SchemaCatalog catalog(connection);

    // The view PHONE_LIST is listed among the tables, while system tables are left out unless the
    // second argument asks for them, as further down.
    EXPECT_EQ(tableNames(catalog.tables()), (QStringList{"DEPARTMENT", "EMPLOYEE", "PHONE_LIST"}));
    const CatalogTable* employee = catalog.find(QStringLiteral("EMPLOYEE"));
    // find gives a null pointer for a name it does not know, so each result is asserted before it
    // is used.
    ASSERT_NE(employee, nullptr);
    EXPECT_EQ(employee->kind, CatalogTable::Kind::Table);
    // In their positions, not by name; types as a definition writes them.
    EXPECT_EQ(columnNames(*employee),
              (QStringList{"EMP_NO", "FIRST_NAME", "LAST_NAME", "DEPT_NO", "SALARY"}));
    EXPECT_EQ(employee->columns[0].type, QStringLiteral("SMALLINT"));
    EXPECT_TRUE(employee->columns[0].notNull);
    EXPECT_EQ(employee->columns[1].type, QStringLiteral("VARCHAR(15)"));
    EXPECT_EQ(employee->columns[3].type, QStringLiteral("CHAR(3)"));
    EXPECT_FALSE(employee->columns[3].notNull);
    // Dialect 1 keeps NUMERIC(10,2) as a scaled double and does not record its precision.
    EXPECT_EQ(employee->columns[4].type, QStringLiteral("NUMERIC(15,2)"));

    // Lower case finds PHONE_LIST, since no other name competes with it.
    const CatalogTable* view = catalog.find(QStringLiteral("phone_list"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->kind, CatalogTable::Kind::View);
    EXPECT_EQ(columnNames(*view), (QStringList{"EMP_NO", "LAST_NAME", "DEPARTMENT"}));

    const CatalogTable* system = catalog.find(QStringLiteral("RDB$RELATIONS"));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->kind, CatalogTable::Kind::System);
    EXPECT_TRUE(tableNames(catalog.tables(), true).contains(QStringLiteral("RDB$RELATIONS")));

    EXPECT_TRUE(catalog.hasColumn(QStringLiteral("employee"), QStringLiteral("last_name")));
    // An unknown table gives false, not an error.
    EXPECT_FALSE(catalog.hasColumn(QStringLiteral("LIR"), QStringLiteral("NIMI")));
    EXPECT_EQ(catalog.find(QStringLiteral("LIR")), nullptr);
}

TEST(SchemaCatalog, ReadsOnceUntilRefreshed) {
    const test::TestDatabase database(test::kEmployeeTables);
    SQLConnection connection;
    test::applyProgramSettings(connection, database.path());
    connection.open();
    SchemaCatalog catalog(connection);
    // This lookup before the table is made ensures that the catalog has been read by then.
    // Otherwise the null below could not show that an old list is in use.
    ASSERT_EQ(catalog.find(QStringLiteral("PROJECT")), nullptr);

    // Created through the test database and not through the catalog's connection, so nothing tells
    // the catalog of the change.
    database.run1("create table PROJECT (PROJ_ID char(5) not null)");
    EXPECT_EQ(catalog.find(QStringLiteral("PROJECT")), nullptr) << "read again without asking";
    catalog.refresh();
    EXPECT_NE(catalog.find(QStringLiteral("PROJECT")), nullptr);
}

TEST(SchemaCatalog, DelimitedNamesOfADialect3Database) {
    // The final 3 is the dialect of the database. The connection below has to be set to dialect 3
    // as well before it can quote names.
    const test::TestDatabase database(
        {R"(create table "Mixed Case" ("id" integer, "Select" varchar(5), PLAIN integer))",
         R"(create table "mixed case" (A integer))", "create table PLAIN_ONE (A integer)"},
        3);
    SQLConnection connection;
    test::applyProgramSettings(connection, database.path());
    connection.params().setValue("SQLDialect", "3");
    connection.open();
    ASSERT_EQ(connection.quoteChar(), QStringLiteral("\""));
    SchemaCatalog catalog(connection);

    const CatalogTable* mixed = catalog.find(QStringLiteral("Mixed Case"));
    ASSERT_NE(mixed, nullptr);
    // Quoted names keep their case, while PLAIN was written without quotes.
    EXPECT_EQ(columnNames(*mixed), (QStringList{"id", "Select", "PLAIN"}));
    // Two names that differ in case only: the exact one, and none for a third spelling.
    EXPECT_EQ(catalog.find(QStringLiteral("mixed case"))->columns.size(), 1u);
    // MIXED CASE equals neither table exactly and matches both when case is ignored, so nothing is
    // returned rather than a guess.
    EXPECT_EQ(catalog.find(QStringLiteral("MIXED CASE")), nullptr);
    // Here just one table fits when case is ignored, and the result carries the name as stored.
    EXPECT_EQ(catalog.find(QStringLiteral("plain_one"))->name, QStringLiteral("PLAIN_ONE"));
}

TEST(SchemaCatalog, NamesInStatements) {
    struct Case {
        const char* name;
        QString table;
        // The connection's quote character; empty where names cannot be delimited.
        QString quote;
        QString expected;
    };
    const QString dq = QStringLiteral("\"");
    // A name goes bare if it has only capital ASCII letters, digits, underscores and dollars, does
    // not begin with a digit and is not reserved. Any other name is put in quotes, and a quote
    // inside it is doubled: say"hi becomes "say""hi".
    const Case cases[] = {
        {"plain name", "EMPLOYEE", dq, "EMPLOYEE"},
        {"digits, underscore and dollar", "T_2$X", dq, "T_2$X"},
        {"lower case", "employee", dq, "\"employee\""},
        {"blank inside", "Mixed Case", dq, "\"Mixed Case\""},
        {"reserved word", "ORDER", dq, "\"ORDER\""},
        {"leading digit", "1ST", dq, "\"1ST\""},
        {"quote inside", "say\"hi", dq, "\"say\"\"hi\""},
        {"non-ASCII letter", "TÄTI", dq, "\"TÄTI\""},
        {"dialect 1 cannot delimit", "Mixed Case", "", "Mixed Case"},
        {"dialect 1 reserved word", "ORDER", "", "ORDER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With an empty quote the name comes out unchanged, even if it holds a blank or is
        // reserved.
        EXPECT_EQ(Identifier(c.table).sql(c.quote), c.expected);
    }
}

} // namespace
} // namespace lirko
