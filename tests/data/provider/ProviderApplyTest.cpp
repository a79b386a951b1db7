// Applying the change log to real tables: outcomes, row checks, the transaction frame and the
// key columns. Another connection stands for another user.
#include "ProviderWiring.h"
#include "core/Exceptions.h"
#include "support/DataSetSteps.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace lirko {
namespace {

// The check constraint on LIR rejects the name 'VIRHE', which gives the failure cases a statement
// the database is sure to refuse, and the default 'ZZ' of KOODI shows whether an insert leaves an
// unassigned column out. KAKSI gets its row here and not in kRows, because no case changes it. Its
// unique index names the columns as B, A, the reverse of the table's order.
const std::vector<std::string> kSchema{
    "create table LIR (ID integer not null, NIMI varchar(40), KOODI char(10) default 'ZZ', "
    "PALKKA numeric(9,2), SYNTYNYT date, MUISTIO blob sub_type 1, "
    "constraint PK_LIR primary key (ID), "
    "constraint CK_LIR_NIMI check (NIMI is null or NIMI <> 'VIRHE'))",
    // The same shape and matching rows: a statement sent to the wrong table would succeed.
    "create table TOINEN (ID integer not null primary key, NIMI varchar(40), KOODI char(10), "
    "PALKKA numeric(9,2), SYNTYNYT date, MUISTIO blob sub_type 1)",
    "create table PARIT (A integer, B varchar(10))",
    // Through a view the equal rows cannot be told apart: a statement changes both.
    "create view PARIT_V as select * from PARIT",
    "create table KAKSI (A integer not null, B integer not null, C varchar(5), "
    "constraint UQ_KAKSI unique (B, A))",
    "insert into KAKSI values (1, 2, 'c')",
    "create table MUISTIOT (M blob sub_type 1)",
};

// Every case starts from these rows.
const std::vector<std::string> kRows{
    "delete from LIR",
    "insert into LIR values (1, 'punainen', 'AB', 2500.50, '1970-05-17 13:45:10', 'yksi')",
    "insert into LIR values (2, 'sininen', null, null, null, null)",
    "insert into LIR values (3, null, 'CD', 10.25, '2001-01-02', 'kolme')",
    "delete from TOINEN",
    "insert into TOINEN select * from LIR",
    "delete from PARIT",
    "insert into PARIT values (1, 'x')",
    "insert into PARIT values (1, 'x')",
    "delete from MUISTIOT",
    "insert into MUISTIOT values ('teksti')",
};

// The schema has to come first, since the rows need its tables. Tests that loop over writing cases
// create the tables once from kSchema and run kRows before each case instead; the deletes in kRows
// make that repeatable.
std::vector<std::string> tablesWithRows() {
    std::vector<std::string> sql = kSchema;
    sql.insert(sql.end(), kRows.begin(), kRows.end());
    return sql;
}

// Renders the table as one string, so a single comparison also catches a change to the wrong row
// or column. Without coalesce one null column would make the whole concatenated row null. KOODI is
// a char(10) padded with blanks, hence the trim. Row 2 comes out as 2:sininen:-:-:-:-.
const char* const kLirRows =
    "select list(R, ' / ') from (select ID || ':' || coalesce(NIMI, '-') "
    "|| ':' || coalesce(trim(KOODI), '-') || ':' || "
    "coalesce(cast(PALKKA as varchar(20)), '-') || ':' || "
    "coalesce(cast(SYNTYNYT as varchar(30)), '-') || ':' || "
    "coalesce(cast(MUISTIO as varchar(100)), '-') as R from LIR order by ID)";
const char* const kOriginalLir =
    "1:punainen:AB:2500.50:17-MAY-1970 13:45:10.0000:yksi / 2:sininen:-:-:-:- / "
    "3:-:CD:10.25:02-JAN-2001:kolme";

// Prints the raw stored value, not the display text: PALKKA 2500.50 with two decimals is the
// integer 250050, and 1970-05-17 13:45:10 becomes 40723.495100000, a day number followed by 49510
// seconds in ten-thousandths. The last branch relies on a string being the one kind left; std::get
// throws for another alternative.
std::string valueText(const Value& value) {
    std::ostringstream out;
    if (isNull(value))
        out << "null";
    else if (const auto* i = std::get_if<std::int64_t>(&value))
        out << *i;
    else if (const auto* d = std::get_if<double>(&value))
        out << *d;
    else if (const auto* t = std::get_if<DateTime>(&value))
        out << t->days << '.' << t->fraction;
    else
        out << std::get<std::string>(value);
    return out.str();
}

// A missing record gives "-", which differs from a record of nulls such as "null|null". Slots are
// read by position, with slotKind telling from the field type how slot i is stored, so defs must
// describe the record's own layout.
std::string recordText(const Record& record, const std::vector<FieldDef>& defs) {
    if (!record)
        return "-";
    std::string text;
    for (std::size_t i = 0; i < defs.size(); ++i)
        text +=
            (i ? "|" : "") + valueText(record.value(static_cast<int>(i), slotKind(defs[i].type)));
    return text;
}

// Everything the change log holds, so that "unchanged" can be compared.
std::string logText(const ClientDataSet& dataSet) {
    std::string text;
    for (const Row* row : dataSet.changeLog()) {
        // A side without a record shows as "-". The assigned flags belong in the comparison
        // because they decide which columns a repeated apply writes; losing one would go unnoticed
        // if only values were compared.
        text += std::to_string(static_cast<int>(row->change->status)) + " old " +
                recordText(row->change->original, dataSet.fieldDefs()) + " new " +
                recordText(row->current, dataSet.fieldDefs()) + " assigned";
        for (bool assigned : row->change->assigned)
            text += assigned ? " 1" : " 0";
        text += "\n";
    }
    return text;
}

using test::goToId;
using test::modify;
using test::remove;
using test::setText;

class ProviderApplyTest : public ::testing::Test {
protected:
    void open(const char* text = "select * from lir") {
        window.query.setText(QString::fromUtf8(text));
        window.build();
    }
    // Reads through the test database's own connection, not the window's, so uncommitted changes
    // of an apply do not show.
    std::string lirRows() const { return database.queryText(kLirRows); }

    // Must stay declared before window: members are built in this order and window needs the path,
    // and the reverse order of destruction ends the window before its database goes.
    test::TestDatabase database{tablesWithRows()};
    test::ProviderWiring window{database.path()};
};

using Change = std::function<void(ClientDataSet&)>;

// The window is new for each case, so neither log entries nor an open transaction pass from one
// case to the next.
TEST(ProviderApply, WritesEveryKindOfChange) {
    const struct {
        const char* name;
        Change change;
        const char* rows;
    } cases[] = {
        {"modified", [](ClientDataSet& d) { modify(d, 1, "NIMI", "vihrea"); },
         "1:vihrea:AB:2500.50:17-MAY-1970 13:45:10.0000:yksi / 2:sininen:-:-:-:- / "
         "3:-:CD:10.25:02-JAN-2001:kolme"},
        {"old values null", [](ClientDataSet& d) { modify(d, 2, "KOODI", "XY"); },
         "1:punainen:AB:2500.50:17-MAY-1970 13:45:10.0000:yksi / 2:sininen:XY:-:-:- / "
         "3:-:CD:10.25:02-JAN-2001:kolme"},
        {"fixed char and decimal in the where clause",
         [](ClientDataSet& d) { modify(d, 3, "PALKKA", "11.5"); },
         "1:punainen:AB:2500.50:17-MAY-1970 13:45:10.0000:yksi / 2:sininen:-:-:-:- / "
         "3:-:CD:11.50:02-JAN-2001:kolme"},
        {"fixed char written", [](ClientDataSet& d) { modify(d, 1, "KOODI", "EF"); },
         "1:punainen:EF:2500.50:17-MAY-1970 13:45:10.0000:yksi / 2:sininen:-:-:-:- / "
         "3:-:CD:10.25:02-JAN-2001:kolme"},
        {"column set to null", [](ClientDataSet& d) { modify(d, 1, "NIMI", ""); },
         "1:-:AB:2500.50:17-MAY-1970 13:45:10.0000:yksi / 2:sininen:-:-:-:- / "
         "3:-:CD:10.25:02-JAN-2001:kolme"},
        {"memo changed", [](ClientDataSet& d) { modify(d, 3, "MUISTIO", "uusi muistio"); },
         "1:punainen:AB:2500.50:17-MAY-1970 13:45:10.0000:yksi / 2:sininen:-:-:-:- / "
         "3:-:CD:10.25:02-JAN-2001:uusi muistio"},
        {"inserted, unassigned column takes its default",
         [](ClientDataSet& d) {
             // KOODI is not set, so the insert omits it and the database fills in ZZ. PALKKA and
             // SYNTYNYT are omitted as well but have no default and end up null.
             d.append();
             setText(d, "ID", "4");
             setText(d, "NIMI", "musta");
             setText(d, "MUISTIO", "nelja");
             d.post();
         },
         "1:punainen:AB:2500.50:17-MAY-1970 13:45:10.0000:yksi / 2:sininen:-:-:-:- / "
         "3:-:CD:10.25:02-JAN-2001:kolme / 4:musta:ZZ:-:-:nelja"},
        {"deleted", [](ClientDataSet& d) { remove(d, 2); },
         "1:punainen:AB:2500.50:17-MAY-1970 13:45:10.0000:yksi / 3:-:CD:10.25:02-JAN-2001:kolme"},
        {"deleted with a timestamp and a null name", [](ClientDataSet& d) { remove(d, 3); },
         "1:punainen:AB:2500.50:17-MAY-1970 13:45:10.0000:yksi / 2:sininen:-:-:-:-"},
        {"pending edit posted by the apply",
         [](ClientDataSet& d) {
             goToId(d, 2);
             d.edit();
             setText(d, "NIMI", "harmaa");
         },
         "1:punainen:AB:2500.50:17-MAY-1970 13:45:10.0000:yksi / 2:harmaa:-:-:-:- / "
         "3:-:CD:10.25:02-JAN-2001:kolme"},
        {"every kind in one apply",
         [](ClientDataSet& d) {
             modify(d, 1, "NIMI", "vihrea");
             // The changes must be sent in the order they were made. The new row reuses ID 2, so
             // its insert would break the primary key if it ran before this delete.
             remove(d, 2);
             d.append();
             setText(d, "ID", "2");
             setText(d, "NIMI", "uusi");
             d.post();
         },
         "1:vihrea:AB:2500.50:17-MAY-1970 13:45:10.0000:yksi / 2:uusi:ZZ:-:-:- / "
         "3:-:CD:10.25:02-JAN-2001:kolme"},
    };
    const test::TestDatabase database(kSchema);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to run before the window is built, or the data set would cache the previous case's
        // rows and its where clauses would look for old values.
        database.run(kRows);
        test::ProviderWiring window(database.path());
        window.build();
        c.change(window.dataSet);

        EXPECT_EQ(window.dataSet.applyUpdates(0), 0);
        for (const UpdateError& error : window.dataSet.updateErrors())
            ADD_FAILURE() << error.message.toStdString();
        EXPECT_EQ(window.dataSet.changeCount(), 0);
        EXPECT_FALSE(window.connection.inTransaction());
        EXPECT_EQ(database.queryText(kLirRows), c.rows);
    }
}

// Closing the connection turns it into a probe: if it is still closed after an apply, no
// transaction was started. With one pending change the same call opens it again. The cached rows
// do not depend on the connection, so NIMI can still be read at the end.
TEST_F(ProviderApplyTest, NothingPendingStartsNoTransaction) {
    open();
    // A closed connection would have to be opened again to start a transaction.
    window.connection.close();
    EXPECT_EQ(window.dataSet.applyUpdates(0), 0);
    EXPECT_FALSE(window.connection.connected());

    modify(window.dataSet, 1, "NIMI", "vihrea");
    EXPECT_EQ(window.dataSet.applyUpdates(0), 0);
    EXPECT_TRUE(window.connection.connected());
    EXPECT_EQ(window.dataSet.changeCount(), 0);

    // After success the second click has nothing to send.
    window.connection.close();
    EXPECT_EQ(window.dataSet.applyUpdates(0), 0);
    EXPECT_FALSE(window.connection.connected());
    EXPECT_EQ(window.dataSet.fieldByName(QStringLiteral("NIMI")).displayText(), "vihrea");
}

// A failed row rolls everything back and leaves the change log exactly as it was.
TEST(ProviderApplyFailure, RollsBackAndKeepsTheLog) {
    const struct {
        const char* name;
        const char* query;
        Change change;
        std::vector<std::string> otherUser; // run after the rows were read
        const char* message;                // the row's message, or a part of the database's
        bool exact;
        // Position in the change log counted from 0: the second of three changes gives 1.
        int logIndex;
        const char* currentValues; // the row as read after the failure, "-" for none
    } cases[] = {
        {"second of three fails",
         "select * from lir",
         [](ClientDataSet& d) {
             modify(d, 1, "NIMI", "a");
             modify(d, 2, "NIMI", "VIRHE");
             modify(d, 3, "NIMI", "c");
         },
         {},
         "Operation violates CHECK constraint CK_LIR_NIMI on view or table LIR",
         false,
         1,
         "2|sininen|null|null|null|null"},
        {"changed by another user",
         "select * from lir",
         [](ClientDataSet& d) { modify(d, 1, "KOODI", "XY"); },
         {"update LIR set NIMI = 'toinen' where ID = 1"},
         "Record not found or changed by another user",
         true,
         0,
         "1|toinen|AB|250050|40723.495100000|yksi"},
        {"deleted by another user",
         "select * from lir",
         [](ClientDataSet& d) { remove(d, 1); },
         {"delete from LIR where ID = 1"},
         "Record not found or changed by another user",
         true,
         0,
         "-"},
        {"constraint violated",
         "select * from lir",
         [](ClientDataSet& d) {
             modify(d, 2, "NIMI", "a");
             d.append();
             // Collides with the existing row 1. What the row holds now is looked up by the key of
             // the new record, so the error reports the row that already owns ID 1.
             setText(d, "ID", "1");
             d.post();
         },
         {},
         "violation of PRIMARY or UNIQUE KEY constraint \"PK_LIR\" on table \"LIR\"",
         false,
         1,
         "1|punainen|AB|250050|40723.495100000|yksi"},
        // Without the column A the where clause cannot tell whether the equal rows are alike.
        {"identical rows without a key, a column left out",
         "select B from parit",
         [](ClientDataSet& d) {
             // The result has no ID to go to, so the case edits the row that is current after the
             // fill. Its old B is 'x', which both rows of PARIT match.
             d.edit();
             setText(d, "B", "y");
             d.post();
         },
         {},
         "Update affected more than 1 record.",
         true,
         0,
         "-"},
        // Two tables: the second table's columns are no longer written to the first (they are
        // read-only), so the first table's row is found by its own columns; a column of it
        // that the database rejects still fails the apply.
        {"two tables, a column the database rejects",
         "select * from lir, parit where lir.ID = 1",
         [](ClientDataSet& d) {
             d.edit();
             setText(d, "NIMI", "VIRHE");
             d.post();
         },
         {},
         "CK_LIR_NIMI",
         false,
         0,
         "-"},
        {"parenthesised select",
         "select * from (select * from lir)",
         [](ClientDataSet& d) { modify(d, 1, "NIMI", "a"); },
         {},
         "Unable to resolve records.  Table name not found.",
         true,
         0,
         "-"},
        // A tab belongs to the token it touches, so no FROM is seen.
        {"no FROM",
         "select *\tfrom\tlir",
         [](ClientDataSet& d) { modify(d, 1, "NIMI", "a"); },
         {},
         "Unable to resolve records.  Table name not found.",
         true,
         0,
         "-"},
        {"only memo columns",
         "select * from muistiot",
         [](ClientDataSet& d) {
             // Memo columns are not used to find a row, and this table has no other column, so
             // nothing is left for a where clause. The change is refused instead of updating the
             // whole table.
             d.edit();
             setText(d, "M", "muu");
             d.post();
         },
         {},
         "Unable to find record.  No key specified",
         true,
         0,
         "-"},
    };
    const test::TestDatabase database(kSchema);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        database.run(kRows);
        test::ProviderWiring window(database.path());
        window.query.setText(QString::fromUtf8(c.query));
        window.build();
        c.change(window.dataSet);
        // Another user's change has to fall between the read and the apply. In the second case it
        // alters NIMI while the pending edit touches KOODI; the apply still fails, because the
        // where clause also compares old values of columns that were not edited.
        database.run(c.otherUser);
        // Taken after the other user's change, so that this change counts as the starting state
        // and only traces of the failed apply make a difference.
        const std::string tablesBefore =
            database.queryText(kLirRows) +
            database.queryText("select count(*) from PARIT where B = 'x'") +
            database.queryText("select M from MUISTIOT");
        const std::string logBefore = logText(window.dataSet);
        const int countBefore = window.dataSet.changeCount();

        EXPECT_EQ(window.dataSet.applyUpdates(0), 1);
        ASSERT_EQ(window.dataSet.updateErrors().size(), 1u);
        const UpdateError& error = window.dataSet.updateErrors().front();
        if (c.exact)
            EXPECT_EQ(error.message, QString::fromUtf8(c.message));
        else
            EXPECT_TRUE(error.message.contains(QString::fromUtf8(c.message)))
                << error.message.toStdString();
        EXPECT_EQ(error.logIndex, c.logIndex);
        EXPECT_EQ(error.response, 2);
        // The row is read again by its key. "-" is expected where that finds nothing: the row was
        // deleted, the result has no key column, or no table name was recognised.
        EXPECT_EQ(recordText(error.currentValues, window.dataSet.fieldDefs()), c.currentValues);

        EXPECT_FALSE(window.connection.inTransaction());
        EXPECT_EQ(database.queryText(kLirRows) +
                      database.queryText("select count(*) from PARIT where B = 'x'") +
                      database.queryText("select M from MUISTIOT"),
                  tablesBefore);
        EXPECT_EQ(window.dataSet.changeCount(), countBefore);
        EXPECT_EQ(logText(window.dataSet), logBefore);
    }
}

TEST_F(ProviderApplyTest, FailedRowBecomesCurrentAndCanBeCorrected) {
    open();
    modify(window.dataSet, 1, "NIMI", "a");
    modify(window.dataSet, 2, "NIMI", "VIRHE");
    modify(window.dataSet, 3, "NIMI", "c");
    ASSERT_EQ(window.dataSet.applyUpdates(0), 1);
    EXPECT_EQ(window.dataSet.fieldByName(QStringLiteral("ID")).displayText(), "2");

    window.dataSet.edit();
    setText(window.dataSet, "NIMI", "b");
    // All three changes go out now, as the rollback undid row 1 too. Row 2 must still be searched
    // by its old name 'sininen', since the rejected 'VIRHE' never reached the table.
    EXPECT_EQ(window.dataSet.applyUpdates(0), 0);
    EXPECT_TRUE(window.dataSet.updateErrors().empty());
    EXPECT_EQ(lirRows(), "1:a:AB:2500.50:17-MAY-1970 13:45:10.0000:yksi / 2:b:-:-:-:- / "
                         "3:c:CD:10.25:02-JAN-2001:kolme");
}

TEST_F(ProviderApplyTest, BlankFixedCharIdentifiesItsRow) {
    // In a char(10) an empty string is stored as blanks, not as null. The old value must therefore
    // be compared as text; a test for null would match no row and the update would fail. This runs
    // before open() so that the cache holds the blank value.
    database.run({"update LIR set KOODI = '' where ID = 2"});
    open();
    modify(window.dataSet, 2, "NIMI", "harmaa");
    EXPECT_EQ(window.dataSet.applyUpdates(0), 0);
    EXPECT_TRUE(window.dataSet.updateErrors().empty());
    EXPECT_EQ(database.queryText("select NIMI from LIR where ID = 2"), "harmaa");
}

TEST_F(ProviderApplyTest, BusyPointerAroundEveryStatement) {
    std::string shown;
    window.provider.setBusyHook([&shown](bool busy) { shown += busy ? "+" : "-"; });
    open();
    modify(window.dataSet, 1, "NIMI", "a");
    modify(window.dataSet, 2, "NIMI", "b");
    ASSERT_EQ(window.dataSet.applyUpdates(0), 0);
    // One pair for each of the two updates. The hook was set before open(), so this also shows
    // that filling the data set does not call it.
    EXPECT_EQ(shown, "+-+-");

    // A failed row, then the read of what the row holds now.
    shown.clear();
    modify(window.dataSet, 3, "NIMI", "VIRHE");
    ASSERT_EQ(window.dataSet.applyUpdates(0), 1);
    EXPECT_EQ(shown, "+-+-");
}

// The query runner set a text naming another table that failed to open; the cached rows are
// still those of LIR, so their changes go to LIR.
TEST_F(ProviderApplyTest, TableNameComesFromTheTextThatFilledTheResultSet) {
    open();
    modify(window.dataSet, 1, "NIMI", "vihrea");
    window.query.close();
    window.query.setText(QStringLiteral("select * from toinen where"));
    EXPECT_THROW(window.query.open(), EDatabaseError);
    ASSERT_TRUE(window.dataSet.active());

    EXPECT_EQ(window.dataSet.applyUpdates(0), 0);
    EXPECT_TRUE(window.dataSet.updateErrors().empty());
    EXPECT_EQ(database.queryText("select NIMI from LIR where ID = 1"), "vihrea");
    // TOINEN holds a matching row 1, so an update sent there would return no error; only the
    // contents of the tables can tell.
    EXPECT_EQ(database.queryText("select NIMI from TOINEN where ID = 1"), "punainen");
}

TEST_F(ProviderApplyTest, RunsInsideAnOpenTransactionWithoutEndingIt) {
    open();
    // The test owns this transaction. The apply works inside it but must neither commit it nor
    // roll it back, even when the database refuses a row.
    window.connection.startTransaction();
    modify(window.dataSet, 1, "NIMI", "vihrea");
    EXPECT_EQ(window.dataSet.applyUpdates(0), 0);
    EXPECT_TRUE(window.connection.inTransaction());
    EXPECT_EQ(lirRows(), kOriginalLir); // not committed yet

    // A failed row leaves the transaction to its owner too.
    modify(window.dataSet, 2, "NIMI", "VIRHE");
    EXPECT_EQ(window.dataSet.applyUpdates(0), 1);
    EXPECT_TRUE(window.connection.inTransaction());

    window.connection.commit();
    EXPECT_EQ(database.queryText("select NIMI from LIR where ID = 1"), "vihrea");
    EXPECT_EQ(database.queryText("select NIMI from LIR where ID = 2"), "sininen");
}

TEST_F(ProviderApplyTest, MoreThanOneRecordRollsBackEvenATransactionOpenedBefore) {
    open("select * from parit_v");
    window.connection.startTransaction();
    // This row belongs to the open transaction and not to the apply, so it shows how the
    // transaction ended: had it been committed, PARIT would count 3 rows; rolled back, it counts
    // 2.
    window.connection.execute(QStringLiteral("insert into PARIT values (2, 'z')"));
    window.dataSet.edit();
    setText(window.dataSet, "B", "y");
    window.dataSet.post();

    EXPECT_EQ(window.dataSet.applyUpdates(0), 1);
    EXPECT_EQ(window.dataSet.updateErrors().front().message, "Update affected more than 1 record.");
    EXPECT_FALSE(window.connection.inTransaction());
    EXPECT_EQ(database.queryText("select count(*) from PARIT"), "2");
}

// A database trigger refuses the commit while a row holds a certain name.
TEST_F(ProviderApplyTest, FailedCommitReachesTheUserAndLeavesNoTransactionOpen) {
    // The trigger lets a commit through unless a row is named KIELLETTY, so the update statement
    // itself succeeds and the failure comes only at the commit.
    database.run({
        "create exception E_COMMIT 'commit refused'",
        "create trigger TR_COMMIT on transaction commit as begin if (exists(select 1 from LIR "
        "where NIMI = 'KIELLETTY')) then exception E_COMMIT; end",
    });
    open();
    modify(window.dataSet, 1, "NIMI", "KIELLETTY");
    // A refused commit belongs to no single row, so it arrives as an exception and not as a count
    // of failed rows.
    try {
        window.dataSet.applyUpdates(0);
        ADD_FAILURE() << "the commit did not fail";
    } catch (const EDatabaseError& error) {
        EXPECT_TRUE(error.message().contains("commit refused")) << error.message().toStdString();
    }
    // Left open, the transaction would take in the next apply, which then would not commit, as an
    // apply leaves a transaction it did not start to its owner.
    EXPECT_FALSE(window.connection.inTransaction());
    EXPECT_EQ(window.dataSet.changeCount(), 1);
    EXPECT_EQ(lirRows(), kOriginalLir);

    // Corrected, the next apply commits on its own.
    window.dataSet.edit();
    setText(window.dataSet, "NIMI", "sallittu");
    EXPECT_EQ(window.dataSet.applyUpdates(0), 0);
    EXPECT_EQ(database.queryText("select NIMI from LIR where ID = 1"), "sallittu");
}

// Key flags are all or nothing: they are set only if one table is read and the result holds all
// columns of a unique index under their own names. The index of KAKSI on B, A marks both A and B;
// selecting ID as TUNNUS marks nothing.
TEST(ProviderKeyColumns, FirstUniqueIndexWhenTheResultHoldsAllOfIt) {
    const struct {
        const char* name;
        const char* query;
        std::vector<bool> keys;
    } cases[] = {
        {"primary key", "select * from lir", {true, false, false, false, false, false}},
        {"upper-cased name, other order", "select NIMI, ID from Lir where ID > 0", {false, true}},
        {"index column missing", "select NIMI from lir", {false}},
        {"alias hides the column", "select ID as TUNNUS from lir", {false}},
        {"unique constraint over two columns", "select * from kaksi", {true, true, false}},
        {"no unique index", "select * from parit", {false, false}},
        {"two tables", "select lir.ID, A from lir, parit", {false, false}},
        {"join", "select lir.ID, A from lir join parit on A = lir.ID", {false, false}},
    };
    const test::TestDatabase database(tablesWithRows());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ProviderWiring window(database.path());
        window.query.setText(QString::fromUtf8(c.query));
        window.build();
        EXPECT_EQ(window.provider.keyColumns(), c.keys);
    }
}

} // namespace
} // namespace lirko
