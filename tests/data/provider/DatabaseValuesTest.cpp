// Tables as their owners build them: the database's own dialect, columns it fills or works out,
// aliases and expressions, and rows read back after an apply so that the cache holds what the
// database holds.
#include "ProviderWiring.h"
#include "core/Exceptions.h"
#include "snapshot/DataSetPacketFile.h"
#include "support/DataSetSteps.h"
#include "support/QtPrinters.h"
#include "support/StaffTable.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <ibase.h>

namespace lirko {
namespace {

using test::failure;
using test::goToId;
using test::setText;

QString text(const ClientDataSet& dataSet, const char* field) {
    return dataSet.fieldByName(QString::fromUtf8(field)).displayText();
}

TEST(DatabaseDialect, TakenFromTheDatabaseUnlessTheParametersRule) {
    const struct {
        const char* name;
        unsigned short databaseDialect;
        bool fromDatabase;
        const char* quote;
        FieldType division; // of 7 / 2: a double in dialect 1, an integer in dialect 3
    } cases[] = {
        {"dialect 3 database, its own dialect", 3, true, "\"", FieldType::ftLargeint},
        {"dialect 1 database, its own dialect", 1, true, "", FieldType::ftFloat},
        {"dialect 3 database, the parameters' dialect 1", 3, false, "", FieldType::ftFloat},
        {"dialect 1 database, the parameters' dialect 1", 1, false, "", FieldType::ftFloat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TestDatabase database({}, c.databaseDialect);
        SQLConnection connection;
        test::applyProgramSettings(connection, database.path());
        connection.databaseDialect = c.fromDatabase;
        connection.open();
        EXPECT_EQ(connection.quoteChar(), QString::fromLatin1(c.quote));
        std::vector<FieldDef> fields;
        const auto row =
            connection.executeQuery(QStringLiteral("select 7 / 2 from rdb$database"), {}, &fields);
        ASSERT_TRUE(row.has_value());
        ASSERT_EQ(fields.size(), 1U);
        EXPECT_EQ(fields[0].type, c.division);
    }
}

class StaffTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.connection.databaseDialect = true;
        window.query.setText(QString::fromUtf8(test::kStaffQuery));
        window.build();
    }
    std::string inDatabase(const std::string& column, int id) const {
        return database.queryText("select " + column +
                                  " from \"Staff List\" where ID = " + std::to_string(id));
    }

    test::TestDatabase database{test::staffTableSql(), 3};
    test::ProviderWiring window{database.path()};
};

TEST_F(StaffTest, FieldsKnowWhatTheDatabaseDoes) {
    const struct {
        const char* name;
        bool required, readOnly, filled, computed, expression;
        const char* origin;
    } cases[] = {
        {"ID", true, false, true, false, false, "ID"}, // the BEFORE INSERT trigger sets it
        {"Value", false, false, false, false, false, "Value"},
        {"ORDER", false, false, false, false, false, "ORDER"},
        {"FN", true, false, false, false, false, "FIRST_NAME"},
        {"FULL_NAME", false, true, false, true, false, "FULL_NAME"},
        {"DOUBLE_SAL", false, true, false, false, true, ""},
        {"KOODI", true, false, true, false, false, "KOODI"}, // a default
        {"EDITS", true, false, true, false, false, "EDITS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FieldDef& def = window.dataSet.fieldByName(QString::fromUtf8(c.name)).def();
        EXPECT_EQ(def.required, c.required);
        EXPECT_EQ(def.readOnly, c.readOnly);
        EXPECT_EQ(def.filledByDatabase, c.filled);
        EXPECT_EQ(def.computed, c.computed);
        EXPECT_EQ(def.expression, c.expression);
        EXPECT_EQ(def.originColumn, QString::fromUtf8(c.origin));
    }
    EXPECT_EQ(failure([&] {
                  window.dataSet.edit();
                  setText(window.dataSet, "FULL_NAME", "x");
              }),
              "Field 'FULL_NAME' cannot be modified");
}

TEST_F(StaffTest, NewRowLeavesToTheDatabaseWhatItFillsAndShowsWhatItMade) {
    ClientDataSet& d = window.dataSet;
    d.append();
    setText(d, "Value", "kolmas");
    setText(d, "FN", "Test");
    setText(d, "LAST_NAME", "Tester");
    ASSERT_EQ(failure([&] { d.post(); }), "<no error>");
    ASSERT_EQ(d.applyUpdates(0), 0);
    EXPECT_EQ(d.changeCount(), 0);
    EXPECT_EQ(inDatabase("FULL_NAME", 3), "Tester, Test");
    // The cache holds what the database made of the row: its key, defaults, computed value.
    EXPECT_EQ(text(d, "ID"), "3");
    EXPECT_EQ(text(d, "FULL_NAME"), "Tester, Test");
    EXPECT_EQ(text(d, "KOODI"), "UUSI");
    EXPECT_EQ(text(d, "EDITS"), "0");

    // And the row can be changed again at once: its where clause matches the database.
    d.edit();
    setText(d, "ORDER", "30");
    d.post();
    ASSERT_EQ(d.applyUpdates(0), 0);
    EXPECT_TRUE(d.updateErrors().empty());
    EXPECT_EQ(inDatabase("\"ORDER\"", 3), "30");
    EXPECT_EQ(text(d, "EDITS"), "1"); // set by the BEFORE UPDATE trigger
    EXPECT_EQ(inDatabase("EDITS", 3), "1");
}

TEST_F(StaffTest, ColumnsTheDatabaseDoesNotFillAreStillRequired) {
    ClientDataSet& d = window.dataSet;
    d.append();
    setText(d, "LAST_NAME", "Tester");
    EXPECT_EQ(failure([&] { d.post(); }), "Field 'FN' must have a value");
    EXPECT_EQ(d.state(), DataSetState::dsInsert);
    // A column that is filled is not refused while the row is new, but is in an edit.
    d.cancel();
    goToId(d, 1);
    d.edit();
    d.fieldByName(QStringLiteral("KOODI")).clear();
    EXPECT_EQ(failure([&] { d.post(); }), "Field 'KOODI' must have a value");
}

// A new row is new until "&Update" sends it: changed again before that, it still leaves to the
// database what the database fills.
TEST_F(StaffTest, ANewRowChangedAgainBeforeItIsSentIsStillNew) {
    ClientDataSet& d = window.dataSet;
    d.append();
    setText(d, "FN", "Test");
    setText(d, "LAST_NAME", "Tester");
    d.post();
    d.edit();
    setText(d, "Value", "toinen");
    EXPECT_EQ(failure([&] { d.post(); }), "<no error>");
    ASSERT_EQ(d.applyUpdates(0), 0);
    EXPECT_EQ(text(d, "ID"), "3");
    EXPECT_EQ(inDatabase("\"Value\" || '/' || KOODI", 3), "toinen/UUSI");
}

TEST_F(StaffTest, UpdateNamesRealColumnsQuotedAndReadsTheRowBack) {
    ClientDataSet& d = window.dataSet;
    goToId(d, 1);
    d.edit();
    setText(d, "Value", "uusi");
    setText(d, "FN", "Aili");
    d.post();
    const GeneratedStatement statement =
        window.provider.resolver(d.fieldDefs()).statement(*d.changeLog().front());
    EXPECT_EQ(statement.text, QStringLiteral("update \"Staff List\"  set\r\n"
                                             " \"Value\" = ?,\r\n"
                                             " \"FIRST_NAME\" = ?\r\n"
                                             "where\r\n"
                                             " \"ID\" = ? and\r\n"
                                             " \"Value\" = ? and\r\n"
                                             " \"ORDER\" = ? and\r\n"
                                             " \"DATE\" = ? and\r\n"
                                             " \"FIRST_NAME\" = ? and\r\n"
                                             " \"LAST_NAME\" = ? and\r\n"
                                             " \"SALARY\" = ? and\r\n"
                                             " \"KOODI\" = ? and\r\n"
                                             " \"EDITS\" = ?\r\n"
                                             "returning\r\n"
                                             " \"ID\",\r\n"
                                             " \"Value\",\r\n"
                                             " \"ORDER\",\r\n"
                                             " \"DATE\",\r\n"
                                             " \"FIRST_NAME\",\r\n"
                                             " \"LAST_NAME\",\r\n"
                                             " \"FULL_NAME\",\r\n"
                                             " \"SALARY\",\r\n"
                                             " \"KOODI\",\r\n"
                                             " \"EDITS\"\r\n"));
    ASSERT_EQ(d.applyUpdates(0), 0);
    EXPECT_EQ(inDatabase("FIRST_NAME || '/' || \"Value\"", 1), "Aili/uusi");
    EXPECT_EQ(text(d, "FULL_NAME"), "Aalto, Aili");
    EXPECT_EQ(text(d, "EDITS"), "1");

    // A delete finds the row without the computed and the expression column.
    d.deleteRecord();
    ASSERT_EQ(d.applyUpdates(0), 0);
    EXPECT_EQ(database.queryText("select count(*) from \"Staff List\""), "1");
}

TEST_F(StaffTest, TwoRowsMetByAnUpdateThatReadsBackFailAsSuch) {
    // Without a unique key two equal rows answer one update; RETURNING cannot say which.
    database.run({"alter table \"Staff List\" drop constraint " +
                      database.queryText("select rdb$constraint_name from rdb$relation_constraints "
                                         "where rdb$relation_name = 'Staff List' "
                                         "and rdb$constraint_type = 'PRIMARY KEY'"),
                  "update \"Staff List\" set ID = 1, \"Value\" = 'eka', \"ORDER\" = 10, "
                  "\"DATE\" = '2020-01-31', FIRST_NAME = 'Aino', LAST_NAME = 'Aalto', "
                  "SALARY = 3250.50, KOODI = 'HKI'"});
    window.runQuery(QString::fromUtf8(test::kStaffQuery));
    ClientDataSet& d = window.dataSet;
    d.edit();
    setText(d, "Value", "x");
    d.post();
    EXPECT_EQ(d.applyUpdates(0), 1);
    ASSERT_EQ(d.updateErrors().size(), 1U);
    EXPECT_EQ(d.updateErrors().front().message, "Update affected more than 1 record.");
    EXPECT_EQ(database.queryText("select count(*) from \"Staff List\" where \"Value\" = 'eka'"),
              "2");
}

// In a dialect 1 database the same rules hold without quotes; a row that gives every value
// reads nothing back, so its statement is the plain one.
TEST(DatabaseValuesDialectOne, InsertReadsBackOnlyWhatItLeftToTheDatabase) {
    const test::TestDatabase database({"create table LIR (ID integer not null primary key, "
                                       "NIMI varchar(40), KOODI char(10) default 'ZZ')"});
    test::ProviderWiring window(database.path());
    window.build();
    ClientDataSet& d = window.dataSet;
    d.append();
    setText(d, "ID", "1");
    setText(d, "NIMI", "kaikki");
    setText(d, "KOODI", "AB");
    d.post();
    d.append();
    setText(d, "ID", "2");
    setText(d, "NIMI", "oletus");
    d.post();
    const ChangeResolver resolver = window.provider.resolver(d.fieldDefs());
    EXPECT_EQ(
        resolver.statement(*d.changeLog()[0]).text,
        QStringLiteral("insert into lir\r\n  (ID, NIMI, KOODI)\r\nvalues\r\n  (?, ?, ?)\r\n"));
    EXPECT_EQ(resolver.statement(*d.changeLog()[1]).text,
              QStringLiteral("insert into lir\r\n  (ID, NIMI)\r\nvalues\r\n  (?, ?)\r\n"
                             "returning\r\n ID,\r\n NIMI,\r\n KOODI\r\n"));
    ASSERT_EQ(d.applyUpdates(0), 0);
    goToId(d, 2);
    EXPECT_EQ(text(d, "KOODI"), "ZZ");
}

// A new row posted without a single value: where the table numbers its rows itself (a key a
// BEFORE INSERT trigger assigns, an identity column) the row comes back from the database with
// its number, and takes a change at once. A CHECK constraint is no trigger of the table's own:
// the statements on such a table read nothing back.
TEST(DatabaseValuesNewRows, ARowWithoutAValueComesBackNumbered) {
    const struct {
        const char* name;
        std::vector<std::string> table; // of T (ID, HETKI, HUOM)
        const char* insert;
    } cases[] = {
        {"key by a trigger",
         {"create generator G_T",
          "create table T (ID integer not null primary key, "
          "HETKI timestamp default 'NOW' not null, HUOM varchar(10))",
          "create trigger T_BI for T before insert as begin "
          "if (new.ID is null) then new.ID = gen_id(G_T, 1); end"},
         "insert into \"T\"\r\ndefault values\r\nreturning\r\n \"ID\",\r\n \"HETKI\",\r\n "
         "\"HUOM\"\r\n"},
        {"identity",
         {"create table T (ID integer generated by default as identity primary key, "
          "HETKI timestamp default 'NOW' not null, HUOM varchar(10), "
          "constraint T_ID check (ID > 0))"},
         "insert into \"T\"\r\ndefault values\r\nreturning\r\n \"ID\",\r\n \"HETKI\",\r\n "
         "\"HUOM\"\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TestDatabase database(c.table, 3);
        test::ProviderWiring window(database.path());
        window.connection.databaseDialect = true;
        window.query.setText(QStringLiteral("select * from T"));
        window.build();
        ClientDataSet& d = window.dataSet;
        d.append();
        d.post();
        ASSERT_EQ(d.changeCount(), 1);
        EXPECT_EQ(window.provider.resolver(d.fieldDefs()).statement(*d.changeLog().front()).text,
                  QString::fromUtf8(c.insert));
        ASSERT_EQ(d.applyUpdates(0), 0);
        EXPECT_EQ(text(d, "ID"), "1");
        const test::RawValue hetki = database.queryRaw("select HETKI from T where ID = 1");
        ISC_TIMESTAMP stamp{};
        ASSERT_EQ(hetki.bytes.size(), sizeof stamp);
        std::memcpy(&stamp, hetki.bytes.data(), sizeof stamp);
        const DateTime held{stamp.timestamp_date, stamp.timestamp_time};
        EXPECT_EQ(std::get<DateTime>(d.fieldByName(QStringLiteral("HETKI")).value()), held)
            << "the moment of the insert";

        // Neither table has a trigger before an update, a COMPUTED BY column or a trigger for
        // its CHECK constraint: the update reads nothing back.
        d.edit();
        setText(d, "HUOM", "toinen");
        d.post();
        EXPECT_EQ(window.provider.resolver(d.fieldDefs()).statement(*d.changeLog().front()).text,
                  QStringLiteral("update \"T\"  set\r\n \"HUOM\" = ?\r\nwhere\r\n \"ID\" = ? "
                                 "and\r\n \"HETKI\" = ? and\r\n \"HUOM\" is null\r\n"));
        ASSERT_EQ(d.applyUpdates(0), 0);
        EXPECT_TRUE(d.updateErrors().empty());
        EXPECT_EQ(database.queryText("select HUOM from T where ID = 1"), "toinen");
    }
}

// Names are written as the database stores them, whole: a dot or a double quote in a quoted
// name is part of it. The catalogue is asked for the table under that name too, so the key of a
// table in mixed case is known.
TEST(DatabaseValuesNames, ADotOrAQuoteInANameIsPartOfIt) {
    const test::TestDatabase database(
        {"create table \"Sales.Data\" (ID integer not null primary key, \"A\"\"B\" varchar(10))",
         "insert into \"Sales.Data\" values (1, 'eka')"},
        3);
    test::ProviderWiring window(database.path());
    window.connection.databaseDialect = true;
    window.query.setText(QStringLiteral("select * from \"Sales.Data\""));
    window.build();
    EXPECT_EQ(window.provider.keyColumns(), (std::vector<bool>{true, false}));
    ClientDataSet& d = window.dataSet;
    d.edit();
    setText(d, "A\"B", "toka");
    d.post();
    EXPECT_EQ(window.provider.resolver(d.fieldDefs()).statement(*d.changeLog().front()).text,
              QStringLiteral("update \"Sales.Data\"  set\r\n \"A\"\"B\" = ?\r\nwhere\r\n \"ID\" "
                             "= ? and\r\n \"A\"\"B\" = ?\r\n"));
    ASSERT_EQ(d.applyUpdates(0), 0);
    EXPECT_TRUE(d.updateErrors().empty());
    EXPECT_EQ(database.queryText("select \"A\"\"B\" from \"Sales.Data\""), "toka");
}

// An array shows as one, apart from NULL, is never written, and the snapshot keeps it apart.
TEST(DatabaseValuesArrays, ShownApartFromNullNeverWrittenKeptInTheSnapshot) {
    const test::TestDatabase database(
        {"create table ARR (ID integer not null primary key, NIMI varchar(10), LUVUT integer[3])",
         "insert into ARR (ID, NIMI) values (1, 'a')"},
        3);
    database.insertArray("insert into ARR (ID, NIMI, LUVUT) values (2, 'b', ?)", "ARR", "LUVUT",
                         {1, 2, 3});
    test::ProviderWiring window(database.path());
    window.connection.databaseDialect = true;
    window.query.setText(QStringLiteral("select * from ARR order by ID"));
    window.build();
    ClientDataSet& d = window.dataSet;
    const Field& luvut = d.fieldByName(QStringLiteral("LUVUT"));
    EXPECT_EQ(luvut.def().type, FieldType::ftArray);
    EXPECT_TRUE(luvut.readOnly());
    EXPECT_EQ(luvut.displayText(), "(Array)"); // NULL
    d.next();
    EXPECT_EQ(luvut.displayText(), "(ARRAY)");
    EXPECT_FALSE(luvut.isNull());

    d.edit();
    setText(d, "NIMI", "c");
    d.post();
    ASSERT_EQ(d.applyUpdates(0), 0);
    EXPECT_EQ(database.queryText("select NIMI || (select count(*) from ARR where LUVUT is not null)"
                                 " from ARR where ID = 2"),
              "c1");

    snapshot::DataSetPacketFile packetFile;
    const QString file = QString::fromStdString((database.directory() / "lir.xml").string());
    d.setPacketFile(&packetFile);
    d.saveToFile(file, DataPacketFormat::Xml);
    QFile xml(file);
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    const QByteArray written = xml.readAll();
    EXPECT_TRUE(written.contains("<R><V>1</V><V>a</V><N/></R>")) << written.toStdString();
    EXPECT_TRUE(written.contains("<R><V>2</V><V>c</V><V></V></R>")) << written.toStdString();
    ClientDataSet reloaded{QStringLiteral("ClientDataSetXML")};
    reloaded.setPacketFile(&packetFile);
    reloaded.loadFromFile(file);
    const Field& again = reloaded.fieldByName(QStringLiteral("LUVUT"));
    EXPECT_EQ(again.displayText(), "(Array)");
    reloaded.next();
    EXPECT_EQ(again.displayText(), "(ARRAY)");
}

} // namespace
} // namespace lirko
