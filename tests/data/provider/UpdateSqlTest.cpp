/*
 * Pins down the SQL that is generated to write one changed row back to its table, and the table
 * name parsing it rests on. The TableName tests feed query texts to the parser and the quoting
 * function directly. The StatementTest cases build a context from a query, combine it with column
 * descriptions and a hand-made row, and compare the resulting text and parameters exactly, down to
 * spaces and line breaks. Cases that cannot give a usable statement expect an EDatabaseError with
 * a fixed message.
 */
#include "data/provider/UpdateSql.h"

#include "core/Exceptions.h"
#include "data/provider/TableName.h"

#include <gtest/gtest.h>
#include <optional>

namespace lirko {
namespace {

// The name is what follows the first real "from", up to a space, line break or comma; a tab or
// semicolon does not end it. Quotes are dropped around each part, but an unclosed one stays in the
// name. In the "comment" case the words "from x" and "from y" sit inside comments and are skipped,
// so the "from" between them leads to "lir". An empty result means that no name was found.
TEST(TableName, FollowsTheTokenRules) {
    const struct {
        const char* name;
        const char* sql;
        const char* table;
    } cases[] = {
        {"default", "select * from lir", "lir"},
        {"where", "select ID, NIMI from lir where ID > 5 order by NIMI", "lir"},
        {"line breaks", "select *\r\nfrom\r\nlir\r\n", "lir"},
        {"owner", "select * from sysdba.lir", "sysdba.lir"},
        {"quoted", "select * from \"Lir Table\" where x=1", "Lir Table"},
        {"quoted owner", "select * from \"own\".\"lir\"", "own.lir"},
        {"join", "select * from lir join other on lir.ID = other.ID", "lir"},
        {"comma", "select * from lir, other", "lir"},
        {"comment", "select * /* from x */ from // from y\n lir", "lir"},
        {"semicolon stays", "select * from lir;", "lir;"},
        {"tab stays", "select * from lir\twhere", "lir\twhere"},
        {"parenthesised select", "select * from (select * from lir)", ""},
        {"no from", "select 1 as one", ""},
        {"from at the end", "select * from", ""},
        {"upper case", "SELECT * FROM LIR WHERE ID = 1", "LIR"},
        {"unclosed quote", "select * from 'lir", "'lir"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tableNameFromSql(QString::fromUtf8(c.sql)), QString::fromUtf8(c.table));
    }
}

// An alias after the table, as in "lir l", still counts as one table, while a comma or any join
// does not. A query without "from" reads no table and gives false as well.
TEST(TableName, SingleTableOnlyWithoutCommaOrJoin) {
    EXPECT_TRUE(readsSingleTable(QStringLiteral("select a, b from lir where a = 1")));
    EXPECT_TRUE(readsSingleTable(QStringLiteral("select * from lir l order by 1")));
    EXPECT_FALSE(readsSingleTable(QStringLiteral("select * from lir, other")));
    EXPECT_FALSE(readsSingleTable(QStringLiteral("select * from lir left join other on 1=1")));
    EXPECT_FALSE(readsSingleTable(QStringLiteral("select 1")));
}

// An empty quote string returns the name unchanged. Otherwise the name is split at its first two
// dots and each part is enclosed, so "a.b.c.d" gives three parts and the last one, "c.d", keeps
// its dot. A name that is already quoted is not quoted twice, and an empty name stays empty
// instead of becoming a pair of quotes.
TEST(TableName, QuotingEnclosesTheFirstTwoDots) {
    EXPECT_EQ(quoteTableName(QStringLiteral("lir"), QString()), QStringLiteral("lir"));
    EXPECT_EQ(quoteTableName(QStringLiteral("lir"), QStringLiteral("\"")),
              QStringLiteral("\"lir\""));
    EXPECT_EQ(quoteTableName(QStringLiteral("a.b.c.d"), QStringLiteral("\"")),
              QStringLiteral("\"a\".\"b\".\"c.d\""));
    EXPECT_EQ(quoteTableName(QStringLiteral("\"x\""), QStringLiteral("\"")),
              QStringLiteral("\"x\""));
    EXPECT_EQ(quoteTableName(QString(), QStringLiteral("\"")), QString());
}

// The worked example's table: ID (integer key), NAME (character 40), NOTE (memo).
class StatementTest : public ::testing::Test {
protected:
    // ID is spelled out as part of the key. NAME and NOTE take the default flags of
    // ResolverColumn; the expected texts show that NAME is then compared in the where clause,
    // while the memo NOTE is written but not compared.
    std::vector<ResolverColumn> columns{
        {FieldDef{QStringLiteral("ID"), FieldType::ftInteger, 0, 0, 0, true, false},
         pfInUpdate | pfInWhere | pfInKey},
        {FieldDef{QStringLiteral("NAME"), FieldType::ftString, 40, 0, 0, false, false}},
        {FieldDef{QStringLiteral("NOTE"), FieldType::ftMemo, 0, 0, 0, false, false}},
    };
    // Names go into the statements bare here, since no quote string is given.
    ApplyContext context = makeApplyContext(QStringLiteral("select * from lir"), QString());

    // An absent argument leaves its slot unwritten, and the cases count on such a slot being null:
    // "old null" expects "NAME is null" for a name passed as nullptr. An empty string would be
    // written as a value.
    static Record record(std::optional<int> id, const char* name, const char* note) {
        RecordWriter writer(3);
        if (id)
            writer.setInt(0, *id);
        if (name)
            writer.setBytes(1, name);
        if (note)
            writer.setBytes(2, note);
        return writer.finish();
    }

    // The flags in assigned line up with the columns by position: {false, true, false} marks NAME
    // alone. A deleted row passes an empty vector, as it has no new values to write.
    static Row change(RowStatus status, Record current, Record original,
                      std::vector<bool> assigned) {
        Row row;
        row.current = std::move(current);
        row.change = std::make_unique<RowChange>();
        row.change->status = status;
        row.change->original = std::move(original);
        row.change->assigned = std::move(assigned);
        return row;
    }

    // Keeps the order of the parameters, which has to match the order of the question marks.
    // Anything that is neither an integer nor a string comes out as "NULL", which is enough for a
    // table of one integer and two text columns.
    static std::vector<QString> paramTexts(const GeneratedStatement& statement) {
        std::vector<QString> texts;
        for (const SqlParam& p : statement.params) {
            if (const auto* i = std::get_if<std::int64_t>(&p.value))
                texts.push_back(QString::number(*i));
            else if (const auto* s = std::get_if<std::string>(&p.value))
                texts.push_back(QString::fromStdString(*s));
            else
                texts.push_back(QStringLiteral("NULL"));
        }
        return texts;
    }
};

// New values come from the current record and the values to compare from the original one, so
// "modified" binds "blue" for the set list, then 7 and "red" for the where clause. A null original
// value becomes "is null" and takes no parameter, which leaves two in "old null". A null new value
// still takes a question mark and is bound as null.
TEST_F(StatementTest, GoldenTexts) {
    struct Case {
        const char* name;
        Row row;
        const char* text;
        std::vector<QString> params;
    };
    Case cases[] = {
        {"modified",
         change(RowStatus::Modified, record(7, "blue", nullptr), record(7, "red", nullptr),
                {false, true, false}),
         "update lir  set\r\n NAME = ?\r\nwhere\r\n ID = ? and\r\n NAME = ?\r\n",
         {"blue", "7", "red"}},
        {"old null",
         change(RowStatus::Modified, record(7, "blue", nullptr), record(7, nullptr, nullptr),
                {false, true, false}),
         "update lir  set\r\n NAME = ?\r\nwhere\r\n ID = ? and\r\n NAME is null\r\n",
         {"blue", "7"}},
        {"set to null",
         change(RowStatus::Modified, record(7, nullptr, nullptr), record(7, "red", nullptr),
                {false, true, false}),
         "update lir  set\r\n NAME = ?\r\nwhere\r\n ID = ? and\r\n NAME = ?\r\n",
         {"NULL", "7", "red"}},
        {"memo changed",
         change(RowStatus::Modified, record(7, "red", "long text"), record(7, "red", "old text"),
                {false, false, true}),
         "update lir  set\r\n NOTE = ?\r\nwhere\r\n ID = ? and\r\n NAME = ?\r\n",
         {"long text", "7", "red"}},
        {"inserted",
         change(RowStatus::Inserted, record(8, "green", "note"), Record(), {true, true, true}),
         "insert into lir\r\n  (ID, NAME, NOTE)\r\nvalues\r\n  (?, ?, ?)\r\n",
         {"8", "green", "note"}},
        {"inserted without memo",
         change(RowStatus::Inserted, record(8, "green", nullptr), Record(), {true, true, false}),
         "insert into lir\r\n  (ID, NAME)\r\nvalues\r\n  (?, ?)\r\n",
         {"8", "green"}},
        {"deleted",
         change(RowStatus::Deleted, Record(), record(7, "red", nullptr), {}),
         "delete from lir \r\nwhere\r\n ID = ? and\r\n NAME = ?\r\n",
         {"7", "red"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GeneratedStatement statement = buildChangeStatement(context, columns, c.row);
        EXPECT_EQ(statement.text, QString::fromUtf8(c.text));
        EXPECT_EQ(paramTexts(statement), c.params);
    }
}

TEST_F(StatementTest, QuotedNamesAndFixedCharParameters) {
    // Changes only this test's columns, because each test gets a fresh fixture. The parameter must
    // carry the column's own type, not a general string type.
    columns[1].def.type = FieldType::ftFixedChar;
    const ApplyContext quoted =
        makeApplyContext(QStringLiteral("select * from own.lir"), QStringLiteral("\""));
    const Row row = change(RowStatus::Deleted, Record(), record(7, "red", nullptr), {});
    const GeneratedStatement statement = buildChangeStatement(quoted, columns, row);
    EXPECT_EQ(statement.text, QStringLiteral("delete from \"own\".\"lir\" \r\nwhere\r\n \"ID\" = ? "
                                             "and\r\n \"NAME\" = ?\r\n"));
    ASSERT_EQ(statement.params.size(), 2u);
    EXPECT_EQ(statement.params[1].type, FieldType::ftFixedChar);
}

TEST_F(StatementTest, LongCharacterColumnsLeaveTheWhereClause) {
    const Row row = change(RowStatus::Deleted, Record(), record(7, "red", nullptr), {});
    // Takes ID out of the where clause, so that NAME alone decides whether any condition is left.
    columns[0].flags = pfInUpdate;
    columns[1].def.size = 8190;
    EXPECT_EQ(buildChangeStatement(context, columns, row).text,
              QStringLiteral("delete from lir \r\nwhere\r\n NAME = ?\r\n"));
    // One more than the largest size that is still compared. Now no column is left, and an error
    // has to be raised, since a delete without a condition would remove every row of the table.
    columns[1].def.size = 8191;
    try {
        buildChangeStatement(context, columns, row);
        FAIL() << "no where column should remain";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Unable to find record.  No key specified"));
    }
}

// Covers both ways to an empty table name: a parenthesised select after "from", and no "from" at
// all. The context is made inside the try block, so the error may come from either call.
TEST_F(StatementTest, NoTableName) {
    const Row row = change(RowStatus::Deleted, Record(), record(7, "red", nullptr), {});
    for (const char* sql : {"select * from (select * from lir)", "select 1"}) {
        SCOPED_TRACE(sql);
        try {
            buildChangeStatement(makeApplyContext(QString::fromUtf8(sql), QString()), columns, row);
            FAIL() << "the table name should be missing";
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral("Unable to resolve records.  Table name not found."));
        }
    }
}

// All three columns are read back, but only the one flagged pfInKey is compared. NAME has the
// value "red" in the record and is still absent from the condition, so 7 is the single parameter.
TEST_F(StatementTest, RefetchUsesKeyColumnsOnly) {
    const GeneratedStatement statement =
        buildRefetchStatement(context, columns, record(7, "red", nullptr));
    EXPECT_EQ(
        statement.text,
        QStringLiteral("select\r\n ID,\r\n NAME,\r\n NOTE\r\n from lir \r\nwhere\r\n ID = ?\r\n"));
    EXPECT_EQ(paramTexts(statement), std::vector<QString>{QStringLiteral("7")});
}

} // namespace
} // namespace lirko
