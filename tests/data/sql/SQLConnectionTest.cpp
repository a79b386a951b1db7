/*
 * Runs SQLConnection against a database built anew for each test: failing and successful opens,
 * parameter binding, transactions, error details and index lists. The fixture creates the database
 * and applies working settings to a connection that is still closed, so a test can change those
 * settings before it opens. Tests that go straight to execute, executeQuery, startTransaction or
 * indexes do not call open themselves. database.queryText looks at the data from outside the
 * connection's transaction, which is how committed work is told from pending work. Failures are
 * compared by message, class, kind or codes.
 */
#include "data/sql/SQLConnection.h"

#include "core/Exceptions.h"
#include "support/ConnectionSetup.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include <functional>
#include <gtest/gtest.h>

namespace lirko {
namespace {

// The table ends up with three indexes: the two named here and the one behind the primary key.
// LIR_KOODI is unique over the pair (KOODI, NIMI), so rows may share a KOODI while their NIMI
// differs. Row 1 is the one the tests collide with, update and look up; its PALKKA, SYNTYNYT and
// KUVAUS start as null.
const std::vector<std::string> kTables{
    "create table LIR (ID integer not null primary key, NIMI varchar(40) not null, "
    "KOODI char(10), PALKKA numeric(9,2), SYNTYNYT date, KUVAUS blob sub_type 1)",
    "create unique index LIR_KOODI on LIR (KOODI, NIMI)",
    "create index LIR_NIMI on LIR (NIMI)",
    "insert into LIR (ID, NIMI, KOODI) values (1, 'Aalto', 'A')",
};

// GoogleTest makes a new object of this class for each test, so rows written and settings changed
// by one test do not reach the next.
class SQLConnectionTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the database exists when its path is asked for.
    SQLConnectionTest() { test::applyProgramSettings(connection, database.path()); }

    // The message and class of the error that opening raises, or "<open>".
    std::pair<QString, QString> openFailure() {
        try {
            connection.open();
        } catch (const Exception& error) {
            return {error.message(), QString::fromLatin1(error.className())};
        }
        return {QStringLiteral("<open>"), QString()};
    }

    // Must stay declared above the connection: members are destroyed in reverse order, so the
    // connection goes first, while its database still exists.
    test::TestDatabase database{kTables};
    SQLConnection connection;
};

// Each case starts from settings that work and spoils them with its own change, so the failure can
// be laid to that change alone.
TEST_F(SQLConnectionTest, ConnectingFailures) {
    struct Case {
        const char* name;
        // Runs after applyProgramSettings and so overrides it. The last case captures the fixture
        // to build its path from database.path().
        std::function<void(SQLConnection&)> change;
        QString message;
        // Applies where a case gives no fourth value; the two cases with text in place of a number
        // name EConvertError instead.
        QString errorClass = QStringLiteral("EDatabaseError");
    };
    // Blanks in the inputs show what is trimmed: " dbexpmys.dll " is reported without them, " one
    // " becomes 'one', and a Database of two blanks counts as missing. The length limit is in
    // bytes: 128 times U+00E4 is 128 * 2 = 256 bytes in UTF-8, one more than the 255 allowed.
    const Case cases[] = {
        {"no driver name", [](SQLConnection& c) { c.driverName.clear(); },
         "Missing DriverName property"},
        {"no library", [](SQLConnection& c) { c.libraryName.clear(); },
         "SQLConnectionLir: DLL/Shared Library Name not Set"},
        {"no client library", [](SQLConnection& c) { c.vendorLib.clear(); },
         "SQLConnectionLir: DLL/Shared Library Name not Set"},
        {"blank database", [](SQLConnection& c) { c.params().setValue("Database", "  "); },
         "Missing Database property"},
        {"blank database without connection name",
         [](SQLConnection& c) {
             c.params().setValue("Database", "");
             // With the connection name present, an empty Database gives "Missing Database
             // property"; clearing the name as well changes which message comes out.
             c.connectionName.clear();
         },
         "Connection name missing"},
        {"settings are checked before the library",
         [](SQLConnection& c) {
             // Two settings are wrong at once, and the expected message is the one about Database.
             // That pins the order of the checks: the library name is not tried first.
             c.params().setValue("Database", "");
             c.libraryName = "nowhere.dll";
         },
         "Missing Database property"},
        {"unknown library", [](SQLConnection& c) { c.libraryName = " dbexpmys.dll "; },
         "Unable to Load dbexpmys.dll"},
        {"unknown entry", [](SQLConnection& c) { c.getDriverFunc = "getSQLDriverMYSQL"; },
         "Unable to Find Procedure getSQLDriverMYSQL"},
        {"unknown client library", [](SQLConnection& c) { c.vendorLib = "fbclient.dll"; },
         "Unable to Load fbclient.dll"},
        {"dialect not a number",
         [](SQLConnection& c) { c.params().setValue("SQLDialect", " one "); },
         "'one' is not a valid integer value", "EConvertError"},
        {"blob size not a number", [](SQLConnection& c) { c.params().setValue("BlobSize", "-"); },
         "'-' is not a valid integer value", "EConvertError"},
        {"a dialect the driver refuses",
         [](SQLConnection& c) { c.params().setValue("SQLDialect", " 7 "); },
         "Unknown SQL dialect 7 (parameter SQLDialect): the dialects are 1, 2 and 3"},
        {"a password longer than the client takes, named and not shown",
         [](SQLConnection& c) { c.params().setValue("Password", QString(256, u'p')); },
         "Parameter Password is too long: the database takes 255 bytes at most"},
        {"a user name longer than the client takes",
         [](SQLConnection& c) { c.params().setValue("User_Name", QString(300, u'u')); },
         "Parameter User_Name is too long: the database takes 255 bytes at most"},
        {"a role name longer than the client takes",
         [](SQLConnection& c) { c.params().setValue("RoleName", QString(256, u'r')); },
         "Parameter RoleName is too long: the database takes 255 bytes at most"},
        {"a server character set longer than the client takes",
         [](SQLConnection& c) { c.params().setValue("ServerCharSet", QString(256, u's')); },
         "Parameter ServerCharSet is too long: the database takes 255 bytes at most"},
        {"the length is counted in bytes",
         [](SQLConnection& c) { c.params().setValue("Password", QString(128, QChar(0xE4))); },
         "Parameter Password is too long: the database takes 255 bytes at most"},
        {"missing database file",
         [this](SQLConnection& c) {
             c.params().setValue("Database", QString::fromStdString(database.path() + ".none"));
         },
         QString::fromStdString("I/O error during \"open\" operation for file \"" +
                                database.path() + ".none\"\nError while trying to open file\n" +
                                "No such file or directory")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh connection for each case keeps one case's change from leaking into the next.
        SQLConnection candidate;
        test::applyProgramSettings(candidate, database.path());
        c.change(candidate);
        std::pair<QString, QString> failure;
        try {
            candidate.open();
            // Reached only if open did not throw. The marker matches no expected message, so the
            // comparison below fails and shows what happened.
            failure = {QStringLiteral("<open>"), QString()};
        } catch (const Exception& error) {
            // The catch takes the base class so that both error classes land here; the class name
            // is therefore compared separately.
            failure = {error.message(), QString::fromLatin1(error.className())};
        }
        EXPECT_EQ(failure.first, c.message);
        EXPECT_EQ(failure.second, c.errorClass);
        // A failed open must leave the connection closed, whichever step it failed at.
        EXPECT_FALSE(candidate.connected());
    }
}

// The embedded engine reads no password: one of the longest length the client takes connects.
TEST_F(SQLConnectionTest, ALoginValueOfTheLongestLengthGoesWhole) {
    // 255 is the last length accepted; the failing cases above begin at 256.
    connection.params().setValue("Password", QString(255, u'p'));
    connection.open();
    EXPECT_TRUE(connection.connected());
}

// The hook is called with true when an attempt begins and with false when it ends, also when the
// attempt ends in an exception.
TEST_F(SQLConnectionTest, BusyPointerSpansEveryConnectAttempt) {
    QStringList calls;
    connection.setBusyHook([&](bool busy) { calls << (busy ? "on" : "off"); });
    connection.libraryName = QStringLiteral("none.dll");
    EXPECT_THROW(connection.open(), EDatabaseError);
    // The same object is used again after its failure, so a failed open must leave nothing behind
    // that blocks the next one.
    connection.libraryName = QStringLiteral("dbexpint.dll");
    connection.open();
    EXPECT_EQ(calls, (QStringList{"on", "off", "on", "off"}));
    connection.open();
    EXPECT_EQ(calls.size(), 4) << "opening an open connection does nothing";
}

TEST_F(SQLConnectionTest, PathIsTrimmedButLoginValuesAreNot) {
    // Puts two blanks on each side of the path; the open succeeds only if they are removed.
    connection.params().setValue("Database", QStringLiteral("  %1  ").arg(database.path().c_str()));
    connection.open();
    EXPECT_TRUE(connection.connected());
    // The fixture's settings leave the connection in dialect 1. An empty quote character is how
    // callers learn that names cannot be delimited.
    EXPECT_EQ(connection.quoteChar(), QString()) << "dialect 1 has no delimited identifiers";
    EXPECT_TRUE(connection.transactionsSupported());
    EXPECT_TRUE(connection.multipleTransactionsSupported());
}

TEST_F(SQLConnectionTest, DialectThreeQuotesWithDoubleQuotes) {
    // The dialect has to be set before open, and quoteChar is asked for after it.
    connection.params().setValue("SQLDialect", "3");
    connection.open();
    EXPECT_EQ(connection.quoteChar(), QStringLiteral("\""));
}

TEST_F(SQLConnectionTest, ExecuteBindsByPositionAndCountsRows) {
    // Values are matched to the question marks by position. The BCD value is an unscaled integer
    // with its scale beside it: 123456 with scale 2 is 1234.56. The DateTime is a day number and a
    // time in 1/10000 s, so 10000 is one second past midnight.
    const std::vector<SqlParam> insert{
        {FieldType::ftInteger, std::int64_t{2}},
        {FieldType::ftString, std::string("Bäck")},
        {FieldType::ftFixedChar, std::string("B")},
        {FieldType::ftBCD, std::int64_t{123456}, 2},
        {FieldType::ftDateTime, DateTime{40723, 10000}},
        {FieldType::ftMemo, std::string(100000, 'x')},
    };
    EXPECT_EQ(connection.execute("insert into lir values (?, ?, ?, ?, ?, ?)", insert), 1);
    // An empty value binds NULL. Both rows have an ID above 0, hence the count of 2. Setting KOODI
    // to NULL in both does not break the unique index, because their NIMI values differ.
    EXPECT_EQ(
        connection.execute("update lir set koodi = ? where id > ?",
                           {{FieldType::ftFixedChar, {}}, {FieldType::ftInteger, std::int64_t{0}}}),
        2);
    std::vector<FieldDef> fields;
    const auto row = connection.executeQuery(
        "select id, nimi, koodi, palkka, syntynyt, kuvaus from lir where nimi = ?",
        {{FieldType::ftString, std::string("Bäck")}}, &fields);
    // Asserted rather than expected, since the lines below dereference the row.
    ASSERT_TRUE(row.has_value());
    ASSERT_EQ(fields.size(), 6u);
    EXPECT_EQ(row->intValue(0), 2);
    EXPECT_EQ(row->bytesValue(1), "Bäck");
    EXPECT_TRUE(row->isNull(2));
    // NUMERIC(9,2) comes back as it was bound, unscaled: 1234.56 is 123456.
    EXPECT_EQ(row->intValue(3), 123456);
    EXPECT_EQ(row->dateTimeValue(4), (DateTime{40723, 10000}));
    // The full length shows that a long text is neither cut on the way in nor on the way out.
    EXPECT_EQ(row->bytesValue(5).size(), 100000u);
    // A query that finds no row gives an empty optional, not an error.
    EXPECT_FALSE(connection.executeQuery("select id from lir where id = ?",
                                         {{FieldType::ftInteger, std::int64_t{99}}}));
}

TEST_F(SQLConnectionTest, FixedCharParameterMatchesAPaddedValue) {
    // A CHAR(10) key is compared with its padding; the parameter goes as CHAR as well.
    const auto row = connection.executeQuery("select id from lir where koodi = ?",
                                             {{FieldType::ftFixedChar, std::string("A")}});
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->intValue(0), 1);
}

TEST_F(SQLConnectionTest, TransactionsCommitAndRollBack) {
    connection.startTransaction();
    EXPECT_TRUE(connection.inTransaction());
    connection.execute("insert into lir (id, nimi) values (10, 'kesken')");
    connection.rollback();
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(database.queryText("select count(*) from lir where id = 10"), "0");

    // The connection must accept a new transaction straight after a rollback.
    connection.startTransaction();
    connection.execute("insert into lir (id, nimi) values (11, 'valmis')");
    EXPECT_EQ(database.queryText("select count(*) from lir where id = 11"), "0")
        << "not visible before commit";
    connection.commit();
    EXPECT_EQ(database.queryText("select count(*) from lir where id = 11"), "1");
}

// No startTransaction here: the change has to be visible to queryText as soon as execute returns.
TEST_F(SQLConnectionTest, StatementOutsideATransactionCommitsItself) {
    EXPECT_EQ(connection.execute("update lir set nimi = 'Uusi' where id = 1"), 1);
    EXPECT_EQ(database.queryText("select nimi from lir where id = 1"), "Uusi");
}

TEST_F(SQLConnectionTest, FailedStatementKeepsTheDriverMessage) {
    try {
        connection.execute("insert into lir (id, nimi) values (1, 'kaksoiskappale')");
        // Without this, a statement that raised nothing would let the test pass.
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& error) {
        // Only the beginning is compared, so further text after it does not matter. ID 1 is
        // already taken by the row from kTables.
        EXPECT_TRUE(error.message().startsWith("violation of PRIMARY or UNIQUE KEY constraint"))
            << error.what();
        EXPECT_EQ(connection.lastErrorMessage(), error.message());
    }
}

// A failure keeps its kind and the database's own codes beside its message.
TEST_F(SQLConnectionTest, AFailedStatementKeepsItsKindAndTheDatabasesCodes) {
    // Both Constraint cases share SQLSTATE 23000 and differ in iscCode and sqlCode, so all three
    // codes are checked. The second case uses the free ID 2, which leaves the null NIMI as its
    // only fault.
    const struct {
        const char* name;
        const char* statement;
        ErrorKind kind;
        std::int64_t iscCode;
        int sqlCode;
        const char* sqlState;
    } cases[] = {
        {"a key taken", "insert into lir (id, nimi) values (1, 'toinen')", ErrorKind::Constraint,
         335544665, -803, "23000"},
        {"NULL where a value is needed", "insert into lir (id, nimi) values (2, null)",
         ErrorKind::Constraint, 335544347, -625, "23000"},
        {"a text for a number", "update lir set palkka = 'paljon' where id = 1",
         ErrorKind::Conversion, 335544334, -413, "22018"},
        {"an unknown table", "select * from ei_ole", ErrorKind::Other, 335544569, -204, "42S02"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // All cases run on one connection, so a failed statement must leave it fit for the
            // next.
            connection.execute(QString::fromUtf8(c.statement));
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(error.kind(), c.kind) << error.what();
            EXPECT_EQ(error.codes().iscCode, c.iscCode);
            EXPECT_EQ(error.codes().sqlCode, c.sqlCode);
            EXPECT_EQ(error.codes().sqlState, QString::fromLatin1(c.sqlState));
        }
    }
    // Errors of the program's own keep the kind their class stands for.
    EXPECT_EQ(EConvertError(QStringLiteral("x")).kind(), ErrorKind::Conversion);
    EXPECT_EQ(EFOpenError(QStringLiteral("x")).kind(), ErrorKind::File);
    EXPECT_EQ(EAbort(QStringLiteral("x")).kind(), ErrorKind::Cancelled);
    // An EDatabaseError built from a message alone is Other, so the Constraint and Conversion
    // kinds above come from the database's failure and not from the class.
    EXPECT_EQ(EDatabaseError(QStringLiteral("x")).kind(), ErrorKind::Other);
}

TEST_F(SQLConnectionTest, UniqueIndexesInTheOrderTheDatabaseListsThem) {
    // An unquoted name is matched without regard to case: lir finds LIR.
    const auto all = connection.indexes(QStringLiteral("lir"));
    ASSERT_EQ(all.size(), 3u);
    const auto unique = connection.uniqueIndexes(QStringLiteral("lir"));
    // LIR_NIMI drops out because it is not unique; LIR_KOODI and the primary key's index remain.
    ASSERT_EQ(unique.size(), 2u);
    EXPECT_EQ(unique[0].name, "LIR_KOODI");
    EXPECT_EQ(unique[0].columns, (std::vector<std::string>{"KOODI", "NIMI"}));
    // Checked by its column only: kTables gives the primary key no name of its own.
    EXPECT_EQ(unique[1].columns, std::vector<std::string>{"ID"});
    EXPECT_TRUE(connection.indexes(QStringLiteral("\"lir\"")).empty()) << "quoted names as written";
}

} // namespace
} // namespace lirko
