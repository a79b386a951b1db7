// The pending-changes listing against what the apply really sends: the same change log is listed,
// then applied on a real database through a driver that writes down every executed statement.
#include "data/provider/PendingChanges.h"

#include "ProviderWiring.h"
#include "RecordingDriver.h"
#include "support/DataSetSteps.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace lirko {
namespace {

// LIR has a primary key and one column of each kind the cases edit. MUISTIOT has nothing but a
// blob, so an update of it has no column to find its row by.
const std::vector<std::string> kSchema{
    "create table LIR (ID integer not null, NIMI varchar(40), KOODI char(10), "
    "PALKKA numeric(9,2), SYNTYNYT date, MUISTIO blob sub_type 1, "
    "constraint PK_LIR primary key (ID))",
    "create table MUISTIOT (M blob sub_type 1)",
};

// The deletes come first so that the list can be run again before each case and bring back the
// same three rows. Rows 2 and 3 hold nulls, which a where clause has to meet with "is null".
const std::vector<std::string> kRows{
    "delete from LIR",
    "insert into LIR values (1, 'punainen', 'AB', 2500.50, '1970-05-17 13:45:10', 'yksi')",
    "insert into LIR values (2, 'sininen', null, null, null, null)",
    "insert into LIR values (3, null, 'CD', 10.25, '2001-01-02', 'kolme')",
    "delete from MUISTIOT",
    "insert into MUISTIOT values ('teksti')",
};

// Folds the whole table into one string, rows in ID order. Each nullable column goes through
// coalesce, since one null would turn the whole concatenated row into null and list() would skip
// it. The brackets keep an empty NIMI, "[]", apart from a null one, "-"; trim drops the padding of
// char(10).
const char* const kLirRows =
    "select list(R, ' / ') from (select ID || ':' || coalesce('[' || NIMI || ']', '-') "
    "|| ':' || coalesce(trim(KOODI), '-') || ':' || "
    "coalesce(cast(PALKKA as varchar(20)), '-') || ':' || "
    "coalesce(cast(SYNTYNYT as varchar(30)), '-') || ':' || "
    "coalesce(cast(MUISTIO as varchar(100)), '-') as R from LIR order by ID)";

// Text is quoted so that an empty string, '', cannot be taken for NULL. A date prints as its day
// number, a dot and its raw time fraction. Whatever is none of the tested kinds must be a string,
// or std::get throws.
std::string valueText(const Value& value) {
    std::ostringstream out;
    if (isNull(value))
        out << "NULL";
    else if (const auto* i = std::get_if<std::int64_t>(&value))
        out << *i;
    else if (const auto* d = std::get_if<double>(&value))
        out << *d;
    else if (const auto* t = std::get_if<DateTime>(&value))
        out << t->days << '.' << t->fraction;
    else
        out << '\'' << std::get<std::string>(value) << '\'';
    return out.str();
}

// Puts type, value and scale into one string per parameter, so one comparison covers all three and
// a mismatch is printed readably.
std::vector<std::string> paramTexts(const std::vector<SqlParam>& params) {
    std::vector<std::string> texts;
    for (const SqlParam& p : params)
        texts.push_back(std::to_string(static_cast<int>(p.type)) + " " + valueText(p.value) +
                        " scale " + std::to_string(p.scale));
    return texts;
}

using test::goToId;
using test::modify;
using test::remove;
using test::setText;

// Posts to the change log only; nothing is sent. NIMI is assigned even when the name is "", so it
// then counts as a given column that is null.
void insert(ClientDataSet& dataSet, const char* id, const char* name) {
    dataSet.append();
    setText(dataSet, "ID", id);
    setText(dataSet, "NIMI", name);
    dataSet.post();
}

using Change = std::function<void(ClientDataSet&)>;

TEST(PendingChanges, StatementsAreWhatTheApplySends) {
    const struct {
        const char* name;
        Change change;
        const char* rows; // the table after the apply
    } cases[] = {
        {"modified", [](ClientDataSet& d) { modify(d, 1, "NIMI", "vihrea"); },
         "1:[vihrea]:AB:2500.50:17-MAY-1970 13:45:10.0000:yksi / 2:[sininen]:-:-:-:- / "
         "3:-:CD:10.25:02-JAN-2001:kolme"},
        {"old values null, fixed char written",
         [](ClientDataSet& d) { modify(d, 2, "KOODI", "XY"); },
         "1:[punainen]:AB:2500.50:17-MAY-1970 13:45:10.0000:yksi / 2:[sininen]:XY:-:-:- / "
         "3:-:CD:10.25:02-JAN-2001:kolme"},
        {"set to null, then to an empty text",
         [](ClientDataSet& d) {
             // Text typed as "" becomes null, while setValue with an empty string below stays an
             // empty text: the expected rows show "-" for row 1 and "[]" for row 2.
             modify(d, 1, "NIMI", "");
             goToId(d, 2);
             d.edit();
             d.fieldByName(QStringLiteral("NIMI")).setValue(std::string());
             d.post();
         },
         "1:-:AB:2500.50:17-MAY-1970 13:45:10.0000:yksi / 2:[]:-:-:-:- / "
         "3:-:CD:10.25:02-JAN-2001:kolme"},
        {"decimal, date and memo",
         [](ClientDataSet& d) {
             // Values are typed as a user would: "11.5" is stored as 11.50, and "3.4.2005" is read
             // day first, as 3 April.
             modify(d, 3, "PALKKA", "11.5");
             modify(d, 3, "SYNTYNYT", "3.4.2005");
             modify(d, 1, "MUISTIO", "uusi muistio");
         },
         "1:[punainen]:AB:2500.50:17-MAY-1970 13:45:10.0000:uusi muistio / 2:[sininen]:-:-:-:- / "
         "3:-:CD:11.50:03-APR-2005:kolme"},
        {"inserted then edited",
         [](ClientDataSet& d) {
             // The row has not been sent when it is edited, so it is still a new row and KOODI has
             // to arrive with it.
             insert(d, "4", "musta");
             modify(d, 4, "KOODI", "QQ");
         },
         "1:[punainen]:AB:2500.50:17-MAY-1970 13:45:10.0000:yksi / 2:[sininen]:-:-:-:- / "
         "3:-:CD:10.25:02-JAN-2001:kolme / 4:[musta]:QQ:-:-:-"},
        {"edited then deleted",
         [](ClientDataSet& d) {
             // The database never sees 'x': the delete has to find row 3 by the values first read,
             // where NIMI is null.
             modify(d, 3, "NIMI", "x");
             remove(d, 3);
         },
         "1:[punainen]:AB:2500.50:17-MAY-1970 13:45:10.0000:yksi / 2:[sininen]:-:-:-:-"},
        {"every kind, with steps taken back",
         [](ClientDataSet& d) {
             modify(d, 1, "NIMI", "vihrea");
             remove(d, 2);
             // Takes the key of the row just deleted, so the delete must be sent before this
             // insert or the primary key refuses it.
             insert(d, "2", "uusi");
             modify(d, 3, "NIMI", "kolmas");
             // A failed ASSERT here leaves only the lambda; the test body goes on with the changes
             // made so far.
             ASSERT_TRUE(d.undo()); // row 3 stays as read
             insert(d, "5", "viides");
             goToId(d, 5);
             ASSERT_TRUE(d.revertRow()); // and row 5 is never sent
             remove(d, 1);
             insert(d, "6", "kuudes");
             ASSERT_TRUE(d.undo());
         },
         "2:[uusi]:-:-:-:- / 3:-:CD:10.25:02-JAN-2001:kolme"},
    };
    const test::TestDatabase database(kSchema);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        database.run(kRows);
        // Declared before the window, so it is destroyed after the connection whose driver writes
        // into it.
        std::vector<test::ExecutedStatement> executed;
        test::ProviderWiring window(database.path());
        test::recordStatements(window.connection, executed);
        window.build();
        c.change(window.dataSet);

        // Drops what building the window executed, so that from here on the record holds only what
        // the listing and the apply run.
        executed.clear();
        const std::vector<PendingEntry> listing =
            listPendingChanges(window.provider, window.dataSet);
        EXPECT_TRUE(executed.empty()) << "the listing ran a statement";
        // Listing must not leave a transaction open behind it either.
        EXPECT_FALSE(window.connection.inTransaction());
        ASSERT_EQ(listing.size(), static_cast<std::size_t>(window.dataSet.changeCount()));

        EXPECT_EQ(window.dataSet.applyUpdates(0), 0);
        // The count alone would not say why a row failed, so each message is added to the output.
        for (const UpdateError& error : window.dataSet.updateErrors())
            ADD_FAILURE() << error.message.toStdString();
        EXPECT_EQ(database.queryText(kLirRows), c.rows);
        // One statement per entry, with nothing extra sent. It is an ASSERT because the loop
        // indexes both vectors by the same i, which also checks the order.
        ASSERT_EQ(executed.size(), listing.size());
        for (std::size_t i = 0; i < listing.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(listing[i].failure.isEmpty());
            EXPECT_EQ(QString::fromLatin1(executed[i].text), listing[i].statement.text);
            EXPECT_EQ(paramTexts(executed[i].params), paramTexts(listing[i].statement.params));
        }
    }
}

// "-" stands for a side that has no value at all, NULL for a value that is null: an inserted
// column reads "ID - -> 7", a changed one "KOODI NULL -> 'EF'".
std::vector<std::string> columnTexts(const PendingEntry& entry) {
    std::vector<std::string> texts;
    for (const PendingColumn& column : entry.columns)
        texts.push_back(column.name.toStdString() + " " +
                        (column.oldValue ? valueText(*column.oldValue) : "-") + " -> " +
                        (column.newValue ? valueText(*column.newValue) : "-"));
    return texts;
}

// Rows are touched in the order 2, 3, 7, 1, and the entries are expected in that order, not by
// key.
TEST(PendingChanges, ListsEachEntryInApplyOrderWithItsChangedColumns) {
    const test::TestDatabase database(kSchema);
    database.run(kRows);
    test::ProviderWiring window(database.path());
    window.build();
    ClientDataSet& d = window.dataSet;
    modify(d, 2, "NIMI", "");    // null
    modify(d, 2, "KOODI", "EF"); // same row: one entry, both columns
    remove(d, 3);                // every column with its old value
    insert(d, "7", "");          // only the assigned columns, NIMI null
    goToId(d, 1);
    d.edit();
    d.fieldByName(QStringLiteral("NIMI")).setValue(std::string()); // an empty text, not null
    d.post();

    const std::vector<PendingEntry> listing = listPendingChanges(window.provider, d);
    ASSERT_EQ(listing.size(), 4u);
    EXPECT_EQ(listing[0].kind, RowStatus::Modified);
    EXPECT_EQ(columnTexts(listing[0]),
              (std::vector<std::string>{"NIMI 'sininen' -> NULL", "KOODI NULL -> 'EF'"}));
    // Old nulls are written "is null", because "= ?" bound to null matches no row; the new null in
    // NIMI is still bound as a parameter. MUISTIO, a blob, is left out of the where clause.
    EXPECT_EQ(listing[0].statement.text,
              QStringLiteral("update lir  set\r\n NIMI = ?,\r\n KOODI = ?\r\nwhere\r\n"
                             " ID = ? and\r\n NIMI = ? and\r\n KOODI is null and\r\n"
                             " PALKKA is null and\r\n SYNTYNYT is null\r\n"));
    EXPECT_EQ(listing[1].kind, RowStatus::Deleted);
    // PALKKA is held as a whole number without its decimal point, 10.25 as 1025. SYNTYNYT is the
    // day count from 17 November 1858, so 2 January 2001 is 51911, with fraction 0 for midnight.
    EXPECT_EQ(columnTexts(listing[1]),
              (std::vector<std::string>{"ID 3 -> -", "NIMI NULL -> -", "KOODI 'CD' -> -",
                                        "PALKKA 1025 -> -", "SYNTYNYT 51911.0 -> -",
                                        "MUISTIO 'kolme' -> -"}));
    EXPECT_EQ(listing[2].kind, RowStatus::Inserted);
    EXPECT_EQ(columnTexts(listing[2]), (std::vector<std::string>{"ID - -> 7", "NIMI - -> NULL"}));
    EXPECT_EQ(listing[2].statement.text,
              QStringLiteral("insert into lir\r\n  (ID, NIMI)\r\nvalues\r\n  (?, ?)\r\n"));
    EXPECT_EQ(listing[3].kind, RowStatus::Modified);
    EXPECT_EQ(columnTexts(listing[3]), (std::vector<std::string>{"NIMI 'punainen' -> ''"}));
    ASSERT_FALSE(listing[3].statement.params.empty());
    // The set clause comes before the where clause, so the first parameter is the new NIMI.
    EXPECT_EQ(listing[3].statement.params[0].value, Value{std::string()}); // bound as '', not null
}

// The listing does not throw for such a row: it returns the entry with an empty statement and the
// same message that the apply then reports for it.
TEST(PendingChanges, AStatementThatCannotBeBuiltCarriesTheApplysRowFailure) {
    const struct {
        const char* name;
        const char* query;
        Change change;
    } cases[] = {
        {"no table name", "select * from (select * from lir)",
         [](ClientDataSet& d) { modify(d, 1, "NIMI", "x"); }},
        {"no where column", "select * from muistiot",
         [](ClientDataSet& d) {
             // MUISTIOT has no ID to look a row up by, so its single row is edited where the
             // cursor stands after opening.
             d.edit();
             setText(d, "M", "uusi");
             d.post();
         }},
    };
    const test::TestDatabase database(kSchema);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        database.run(kRows);
        test::ProviderWiring window(database.path());
        window.query.setText(QString::fromLatin1(c.query));
        window.build();
        c.change(window.dataSet);
        const std::vector<PendingEntry> listing =
            listPendingChanges(window.provider, window.dataSet);
        ASSERT_EQ(listing.size(), 1u);
        EXPECT_TRUE(listing[0].statement.text.isEmpty());
        EXPECT_EQ(window.dataSet.applyUpdates(0), 1);
        ASSERT_EQ(window.dataSet.updateErrors().size(), 1u);
        EXPECT_EQ(listing[0].failure, window.dataSet.updateErrors()[0].message);
    }
}

TEST(PendingChanges, NothingPendingListsNothing) {
    const test::TestDatabase database(kSchema);
    database.run(kRows);
    test::ProviderWiring window(database.path());
    window.build();
    EXPECT_TRUE(listPendingChanges(window.provider, window.dataSet).empty());
    // A change that is taken back must leave no entry behind, not one with equal old and new
    // values.
    modify(window.dataSet, 1, "NIMI", "x");
    ASSERT_TRUE(window.dataSet.undo());
    EXPECT_TRUE(listPendingChanges(window.provider, window.dataSet).empty());
}

} // namespace
} // namespace lirko
