// An apply that meets another connection's work or a constraint: the row fails, nothing is
// committed, the change log stays as it was and the error record carries the message.
#include "DataChain.h"
#include "core/Exceptions.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include <functional>
#include <gtest/gtest.h>

namespace lirko {
namespace {

const std::vector<std::string> kTable{
    "create table lir (ID integer not null primary key, NIMI varchar(40), "
    "ARVO integer check (ARVO is null or ARVO >= 0))",
    "insert into lir values (1, 'yksi', 1)",
    "insert into lir values (2, 'kaksi', 2)",
    "insert into lir values (3, 'kolme', 3)",
};

constexpr const char* kRows =
    "select list(ID || '=' || NIMI || '/' || coalesce(ARVO, 'null'), ',') from "
    "(select * from lir order by ID)";
constexpr const char* kStartRows = "1=yksi/1,2=kaksi/2,3=kolme/3";

struct ConflictCase {
    const char* name;
    // What another connection does after the rows were read; it may keep its transaction open.
    std::function<void(const test::TestDatabase&, SQLConnection& other)> other;
    // The user's changes: the first always succeeds on its own, a later one meets the conflict.
    std::function<void(test::DataChain&)> changes;
    // The start of the message in the error record.
    const char* message;
    // The rows the database holds afterwards (the other connection's committed work included).
    const char* rowsAfter;
};

void noOther(const test::TestDatabase&, SQLConnection&) {
}

class ApplyConflict : public ::testing::TestWithParam<ConflictCase> {};

TEST_P(ApplyConflict, NothingIsCommittedAndTheLogStays) {
    const ConflictCase& c = GetParam();
    test::TestDatabase database(kTable);
    test::DataChain chain(database.path(), QStringLiteral("unused"));
    // A lock held by another transaction is reported at once instead of waiting for it.
    chain.connection.params().setValue(QStringLiteral("WaitOnLocks"), QStringLiteral("False"));
    chain.dataSet.open();

    SQLConnection other(QStringLiteral("Other"));
    test::applyProgramSettings(other, database.path());
    c.other(database, other);

    chain.change(1, QStringLiteral("NIMI"), QStringLiteral("muutettu"));
    c.changes(chain);
    const QStringList logBefore = chain.changeLogTexts();

    int result = -1;
    EXPECT_EQ(test::applyError(chain.dataSet, &result), QString());
    EXPECT_EQ(result, 1);
    ASSERT_EQ(chain.dataSet.updateErrors().size(), 1u);
    const QString message = chain.dataSet.updateErrors().front().message;
    EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.message))) << message.toStdString();
    EXPECT_EQ(chain.changeLogTexts(), logBefore);
    EXPECT_FALSE(chain.connection.inTransaction());

    if (other.inTransaction())
        other.rollback();
    other.close();
    EXPECT_EQ(database.queryText(kRows), c.rowsAfter);

    // The dataset is still usable: the failing change dropped, the rest goes out.
    chain.dataSet.close();
    chain.dataSet.open();
    chain.change(1, QStringLiteral("NIMI"), QStringLiteral("taas"));
    EXPECT_EQ(test::applyError(chain.dataSet, &result), QString());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(chain.dataSet.changeCount(), 0);
    EXPECT_EQ(database.queryText("select NIMI from lir where ID = 1"), "taas");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyConflict,
    ::testing::Values(
        ConflictCase{"ChangedByAnother",
                     [](const test::TestDatabase& db, SQLConnection&) {
                         db.run1("update lir set NIMI = 'toinen' where ID = 2");
                     },
                     [](test::DataChain& chain) {
                         chain.change(2, QStringLiteral("NIMI"), QStringLiteral("minun"));
                     },
                     "Record not found or changed by another user",
                     "1=yksi/1,2=toinen/2,3=kolme/3"},
        ConflictCase{"DeletedByAnother",
                     [](const test::TestDatabase& db, SQLConnection&) {
                         db.run1("delete from lir where ID = 3");
                     },
                     [](test::DataChain& chain) {
                         chain.change(3, QStringLiteral("NIMI"), QStringLiteral("minun"));
                     },
                     "Record not found or changed by another user", "1=yksi/1,2=kaksi/2"},
        ConflictCase{"DuplicateKey", noOther,
                     [](test::DataChain& chain) {
                         chain.dataSet.append();
                         chain.dataSet.fieldByName(QStringLiteral("ID")).setText("2");
                         chain.dataSet.fieldByName(QStringLiteral("NIMI")).setText("kopio");
                         chain.dataSet.post();
                     },
                     "violation of PRIMARY or UNIQUE KEY constraint", kStartRows},
        ConflictCase{"CheckConstraint", noOther,
                     [](test::DataChain& chain) {
                         chain.change(2, QStringLiteral("ARVO"), QStringLiteral("-5"));
                     },
                     "Operation violates CHECK constraint", kStartRows},
        ConflictCase{"LockedByAnotherTransaction",
                     [](const test::TestDatabase&, SQLConnection& other) {
                         other.startTransaction();
                         other.execute(
                             QStringLiteral("update lir set NIMI = 'lukittu' where ID = 2"));
                     },
                     [](test::DataChain& chain) {
                         chain.change(2, QStringLiteral("NIMI"), QStringLiteral("minun"));
                     },
                     "deadlock", kStartRows},
        ConflictCase{"DeleteOfLockedRow",
                     [](const test::TestDatabase&, SQLConnection& other) {
                         other.startTransaction();
                         other.execute(QStringLiteral("update lir set ARVO = 7 where ID = 3"));
                     },
                     [](test::DataChain& chain) {
                         chain.dataSet.last();
                         chain.dataSet.deleteRecord();
                     },
                     "deadlock", kStartRows}),
    [](const ::testing::TestParamInfo<ConflictCase>& param) { return param.param.name; });

} // namespace
} // namespace lirko
