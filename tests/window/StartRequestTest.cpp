// How a start from the command line reads the database: the start's shape and the table's name
// in the start query, on dialect-1 and dialect-3 connections.
#include "app/StartTable.h"
#include "components/dialogs/TableChooser.h"
#include "data/sql/SchemaCatalog.h"
#include "support/ConnectionSetup.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace lirko {
namespace {

// Tries the functions between a command-line request and the first query against real test
// databases. startShape picks the default query, the named table or the chooser; selectAllFrom
// writes the statement for a name; tableChoices makes the chooser's entries. Each check opens its
// own SQLConnection with the program's settings and reads a SchemaCatalog through it. The
// connection is set up and opened before the catalog is made, and is declared first so that it
// outlives it.
TEST(StartRequest, TheShapeOfTheStart) {
    const test::TestDatabase employee(test::kEmployeeTables);
    const test::TestDatabase lir({"create table LIR (ID integer not null, nimi varchar(40))"});
    const test::TestDatabase lirWithoutNimi({"create table LIR (ID integer not null)"});
    // The default query's unquoted lir is LIR: a table "lir" in lower case is another one.
    const test::TestDatabase lowerCaseLir({R"(create table "lir" (ID integer, NIMI varchar(40)))"},
                                          3);
    // The trailing 3 is the SQL dialect: there a double-quoted name keeps its case, while dialect
    // 1 takes double quotes for a string. This column still counts as NIMI in the cases below,
    // although the table "lir" does not count as LIR.
    const test::TestDatabase lowerCaseNimi({R"(create table LIR (ID integer, "nimi" varchar(40)))"},
                                           3);
    // Holds the database by reference, so the databases above must outlive the cases; several
    // cases share one.
    struct Case {
        const char* name;
        const test::TestDatabase& database;
        StartRequest request;
        StartShape shape;
    };
    // In each request the flag says whether a database was named and the text is the table as
    // typed. The whole text has to be one name in the catalog: "LIR where ID < 3" begins with a
    // real table and still ends in the chooser. Unquoted text matches in any case, quoted text
    // only in its own.
    const Case cases[] = {
        {"no database named: as without arguments", employee, {false, {}}, StartShape::Default},
        {"a database with LIR and NIMI", lir, {true, {}}, StartShape::Default},
        {"a database without LIR", employee, {true, {}}, StartShape::Choose},
        {"LIR without NIMI", lirWithoutNimi, {true, {}}, StartShape::Choose},
        {"a table \"lir\" in lower case", lowerCaseLir, {true, {}}, StartShape::Choose},
        {"LIR with \"nimi\" in lower case", lowerCaseNimi, {true, {}}, StartShape::Default},
        {"a table named", employee, {true, "EMPLOYEE"}, StartShape::Table},
        {"a table named in lower case", employee, {true, "employee"}, StartShape::Table},
        {"a view named", employee, {true, "Phone_List"}, StartShape::Table},
        {"a system table named", employee, {true, "rdb$relations"}, StartShape::Table},
        {"a table the database lacks: the chooser", employee, {true, "NOSUCH"}, StartShape::Choose},
        {"a table with more of a statement: the chooser",
         lir,
         {true, "LIR where ID < 3"},
         StartShape::Choose},
        {"a table with a comment: the chooser", lir, {true, "LIR -- x"}, StartShape::Choose},
        {"a quoted name in its case", lowerCaseLir, {true, "\"lir\""}, StartShape::Table},
        {"a quoted name in another case: the chooser",
         lowerCaseLir,
         {true, "\"LIR\""},
         StartShape::Choose},
        {"two quoted names: the chooser",
         lowerCaseLir,
         {true, "\"lir\" \"lir\""},
         StartShape::Choose},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case, so no case sees a catalog read from another database.
        SQLConnection connection;
        test::applyProgramSettings(connection, c.database.path());
        connection.open();
        SchemaCatalog catalog(connection);
        EXPECT_EQ(startShape(c.request, catalog), c.shape);
    }
}

TEST(StartRequest, TheTableInTheStartQuery) {
    const test::TestDatabase dialect3({R"(create table "Mixed Case" ("id" integer))",
                                       "create table EMPLOYEE (A integer)",
                                       R"(create table "ORDER" (A integer))"},
                                      3);
    const test::TestDatabase dialect1(test::kEmployeeTables);
    struct Case {
        const char* name;
        const test::TestDatabase& database;
        const char* dialect;
        QString typed;
        QString query;
    };
    // A name found in the catalog is written as stored and quoted only where dialect 3 needs it:
    // order finds ORDER, a reserved word, and becomes "ORDER", while Employee becomes plain
    // EMPLOYEE. A name not found goes into the query as typed.
    const Case cases[] = {
        {"dialect 1: as stored", dialect1, "1", "employee", "select * from EMPLOYEE"},
        {"dialect 1: unknown, as typed", dialect1, "1", "nosuch", "select * from nosuch"},
        {"dialect 3: plain name unquoted", dialect3, "3", "Employee", "select * from EMPLOYEE"},
        {"dialect 3: a name that needs quotes", dialect3, "3", "mixed case",
         "select * from \"Mixed Case\""},
        {"dialect 3: a reserved word", dialect3, "3", "order", "select * from \"ORDER\""},
        {"dialect 3: quoted by the user", dialect3, "3", "\"Mixed Case\"",
         "select * from \"Mixed Case\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SQLConnection connection;
        test::applyProgramSettings(connection, c.database.path());
        // Set after the program's settings, so that they cannot replace it, and before open,
        // because the dialect is a parameter of connecting.
        connection.params().setValue("SQLDialect", c.dialect);
        connection.open();
        SchemaCatalog catalog(connection);
        EXPECT_EQ(selectAllFrom(c.typed, catalog, connection.quoteChar()), c.query);
    }
}

TEST(StartRequest, TheChooserListsTheCatalogWithColumnTypes) {
    const test::TestDatabase employee(test::kEmployeeTables);
    SQLConnection connection;
    test::applyProgramSettings(connection, employee.path());
    connection.open();
    SchemaCatalog catalog(connection);
    const std::vector<TableChoice> choices = tableChoices(catalog.tables());
    // Looked up by name, so the test does not depend on the order of the tables.
    const auto department = std::find_if(choices.begin(), choices.end(), [](const TableChoice& c) {
        return c.name == QStringLiteral("DEPARTMENT");
    });
    // Fatal, because the lines below dereference the iterator.
    ASSERT_NE(department, choices.end());
    EXPECT_EQ(department->kind, TableChoice::Kind::Table);
    // An entry is the column's name, two spaces and its type; NOT NULL follows only where the
    // column demands a value, so BUDGET has none. Comparing whole lists checks the order of the
    // columns too.
    EXPECT_EQ(department->columns,
              (QStringList{"DEPT_NO  CHAR(3) NOT NULL", "DEPARTMENT  VARCHAR(25) NOT NULL",
                           "BUDGET  NUMERIC(15,2)"}));
}

} // namespace
} // namespace lirko
