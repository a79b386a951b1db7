// Lines of a file imported into a dataset: new rows or rows found by their key, one undo step.
#include "data/dataset/ImportRows.h"

#include "TestDoubles.h"
#include "data/dataset/FieldText.h"
#include "support/CancelAfter.h"
#include "support/RowsText.h"

#include <gtest/gtest.h>

namespace lirko {
namespace {

using test::makeRecord;

// Literals with letters such as ä are UTF-8 bytes, so they are decoded explicitly.
QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

// ID integer (required), NIMI string(10), NOTE memo, KUVA binary.
DataPacket twoRows() {
    DataPacket packet;
    packet.fields = test::personFields(true);
    // KUVA becomes field 3, after ID, NIMI and NOTE at 0 to 2. The plans below refer to fields by
    // these indexes, and the records that follow need one value for each of the four.
    packet.fields.push_back(
        FieldDef{QStringLiteral("KUVA"), FieldType::ftBlob, 0, 0, 0, false, false});
    packet.rows.push_back(
        Row{makeRecord({std::int64_t{1}, std::string("yksi"), Value{}, Value{}}), nullptr});
    packet.rows.push_back(Row{
        makeRecord({std::int64_t{2}, std::string("kaksi"), std::string("m"), Value{}}), nullptr});
    return packet;
}

// Rows are joined by " / " and fields by "|". Null prints as <null> and an empty string as '', so
// the two stay distinct, and binary data appears as hex.
std::string importedRows(const ClientDataSet& set) {
    return test::rowsText(set, test::BinaryText::Hex);
}

// The text of twoRows() before a change. It is expected after a failed import and again after an
// undo, so it has to follow any change to those rows.
const char* const kImportAsRead = "1|yksi|<null>|<null> / 2|kaksi|m|<null>";

TEST(ImportRowsTest, LinesBecomeNewOrChangedRowsInOneUndoStep) {
    // A default TextCell is NULL, while utf8("") is an empty text; the first case expects them to
    // arrive as <null> and ''.
    const TextCell null;
    // Keys are compared as values, not as text, so "002" finds row 2. In the same case the first
    // "7" adds a row and the second finds that new row and changes it, which gives 1 added and 2
    // updated. An index of -1 in fields drops the column, so "ääkkönen" leaves NIMI null. The
    // base64 text "AP8Q" stands for the bytes 00 ff 10.
    const struct {
        const char* name;
        TextBlock lines;
        std::vector<int> fields; // per column
        bool byKey;
        bool skip;
        const char* rows; // after the import
        int added;
        int updated;
        int skipped;
        const char* error; // the error, or with skip the first line left out; empty: none
    } cases[] = {
        {"every line a new row, NULL and the empty text apart",
         {{utf8("3"), utf8("kolme"), null}, {utf8("4"), utf8(""), utf8("a\r\nb")}},
         {0, 1, 2},
         false,
         false,
         "1|yksi|<null>|<null> / 2|kaksi|m|<null> / 3|kolme|<null>|<null> / 4|''|a\r\nb|<null>",
         2,
         0,
         0,
         ""},
        {"columns in another order, one left out",
         {{utf8("x"), utf8("ääkkönen"), utf8("5")}},
         {2, -1, 0},
         false,
         false,
         "1|yksi|<null>|<null> / 2|kaksi|m|<null> / 5|<null>|x|<null>",
         1,
         0,
         0,
         ""},
        {"a line with the key of a row changes that row, the others are new",
         {{utf8("002"), utf8("uusi")}, {utf8("7"), utf8("seitsemän")}, {utf8("7"), utf8("taas")}},
         {0, 1},
         true,
         false,
         "1|yksi|<null>|<null> / 2|uusi|m|<null> / 7|taas|<null>|<null>",
         1,
         2,
         0,
         ""},
        {"binary data in base64",
         {{utf8("3"), utf8("AP8Q")}},
         {0, 3},
         false,
         false,
         "1|yksi|<null>|<null> / 2|kaksi|m|<null> / 3|<null>|<null>|00ff10",
         1,
         0,
         0,
         ""},
        {"the first failure names its line and column and imports nothing",
         {{utf8("3"), utf8("a")}, {utf8("zz"), utf8("b")}, {utf8("5"), utf8("c")}},
         {0, 1},
         false,
         false,
         kImportAsRead,
         0,
         0,
         0,
         "Line 2, column ID: 'zz' is not a valid integer value"},
        {"a required field left NULL fails its line",
         {{utf8("3"), utf8("a")}, {null, utf8("b")}},
         {0, 1},
         false,
         false,
         kImportAsRead,
         0,
         0,
         0,
         "Line 2: Field 'ID' must have a value"},
        {"a text longer than its field fails",
         {{utf8("3"), utf8("kaksitoista12")}},
         {0, 1},
         false,
         false,
         kImportAsRead,
         0,
         0,
         0,
         "Line 1, column NIMI: "},
        {"bad base64 fails",
         {{utf8("3"), utf8("#!")}},
         {0, 3},
         false,
         false,
         kImportAsRead,
         0,
         0,
         0,
         "Line 1, column KUVA: '#!' is not valid base64"},
        {"on request failed lines are left out and counted",
         {{utf8("3"), utf8("a")},
          {utf8("zz"), utf8("b")},
          {null, utf8("c")},
          {utf8("6"), utf8("d")}},
         {0, 1},
         false,
         true,
         "1|yksi|<null>|<null> / 2|kaksi|m|<null> / 3|a|<null>|<null> / 6|d|<null>|<null>",
         2,
         0,
         2,
         "Line 2, column ID: 'zz' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClientDataSet set(QStringLiteral("Import"));
        set.openPacket(twoRows());
        ImportPlan plan;
        plan.fields = c.fields;
        plan.columnNames = {utf8("ID"), utf8("NIMI"), utf8("NOTE"), utf8("KUVA")};
        // Names belong to the file's columns, not to the fields, so they are rebuilt in column
        // order. With fields {0, 3} the second name becomes KUVA, which is what the bad base64
        // message must show. A dropped column gets X.
        for (std::size_t i = 0; i < c.fields.size() && i < plan.columnNames.size(); ++i)
            plan.columnNames[i] = c.fields[i] >= 0 ? set.field(c.fields[i]).fieldName() : utf8("X");
        plan.updateByKey = c.byKey;
        plan.keyFields = {0};
        plan.skipFailedLines = c.skip;
        std::vector<int> lines;
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            lines.push_back(static_cast<int>(i) + 1);
        // With skip set, the error text is expected in firstSkipped and nothing may be thrown;
        // without it, a non-empty text means that importRows throws.
        const bool fails = !c.skip && *c.error != '\0';
        try {
            const ImportResult result = importRows(set, c.lines, lines, plan);
            EXPECT_FALSE(fails) << "no error";
            EXPECT_EQ(result.added, c.added);
            EXPECT_EQ(result.updated, c.updated);
            EXPECT_EQ(result.skipped, c.skipped);
            EXPECT_EQ(result.firstSkipped, utf8(c.error));
        } catch (const Exception& error) {
            EXPECT_TRUE(fails) << error.what();
            // A prefix is enough: the case with the 13-character name gives just the line and
            // column, leaving out the wording of the length error.
            EXPECT_TRUE(error.message().startsWith(utf8(c.error))) << error.what();
        }
        // Checked after success and failure alike: a failed line must not leave the dataset in the
        // middle of an insert or edit.
        EXPECT_EQ(set.state(), DataSetState::dsBrowse);
        EXPECT_EQ(importedRows(set), c.rows);
        // A new row changed again by a later line is one entry of the log.
        EXPECT_EQ(set.changeCount(), c.added + c.updated - (c.byKey ? 1 : 0));
        // One undo takes the whole import back, and nothing before it.
        EXPECT_EQ(set.undo(), c.added + c.updated > 0);
        EXPECT_EQ(set.changeCount(), 0);
        EXPECT_EQ(importedRows(set), kImportAsRead);
        // With the import undone the log is empty. A second successful undo would mean that the
        // import had left more than one step.
        EXPECT_FALSE(set.undo());
    }
}

TEST(ImportRowsTest, CancelKeepsNothingAndAnEarlierChangeStaysItsOwnStep) {
    ClientDataSet set(QStringLiteral("Import"));
    set.openPacket(twoRows());
    // This edit is posted before the import and is a step of its own. It must survive the cancel
    // and remain possible to undo.
    set.edit();
    set.field(1).setText(utf8("ennen"));
    set.post();
    ImportPlan plan;
    plan.fields = {0, 1};
    TextBlock lines;
    // The IDs 10 to 19 do not occur in twoRows(), and every line is valid, so the cancel is the
    // one reason for the import to stop early.
    for (int id = 10; id < 20; ++id)
        lines.push_back({QString::number(id), utf8("r")});
    test::CancelAfter cancel(5);
    const ImportResult result = importRows(set, lines, {}, plan, &cancel);
    // Cancelling returns normally with a flag and does not throw, so a caller has to look at the
    // result to notice it.
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(set.changeCount(), 1);
    EXPECT_EQ(importedRows(set), "1|ennen|<null>|<null> / 2|kaksi|m|<null>");
    // The import left no step: the edit before it is the last.
    ASSERT_TRUE(set.undo());
    EXPECT_EQ(importedRows(set), kImportAsRead);
}

TEST(ImportRowsTest, UpdateByKeyNeedsTheKeyAmongTheColumns) {
    ClientDataSet set(QStringLiteral("Import"));
    set.openPacket(twoRows());
    ImportPlan plan;
    // The one column goes to NIMI, while the key is field 0. Without a value for ID no line could
    // be matched to a row, so the plan is refused as a whole and the change count stays 0.
    plan.fields = {1};
    plan.updateByKey = true;
    plan.keyFields = {0};
    try {
        importRows(set, {{utf8("x")}}, {1}, plan);
        ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), utf8("The key field 'ID' has no column of the file"));
    }
    EXPECT_EQ(set.changeCount(), 0);
}

TEST(ImportRowsTest, HeaderNamesFindFields) {
    std::vector<FieldDef> defs = test::personFields();
    // The field at index 3 has a name in mixed case, which a quoted header must match letter by
    // letter: "MIXED" in quotes does not find it.
    defs.push_back(FieldDef{QStringLiteral("Mixed"), FieldType::ftString, 5, 0, 0, false, false});
    const TextCell null;
    // A field goes to the first header that finds it: "ID" takes field 0 and the later "Id" gets
    // -1. In a quoted name a doubled quote stands for one quote, so the third case looks for NO"TE
    // and finds nothing; dropping the quotes would wrongly hit NOTE.
    const struct {
        const char* name;
        std::vector<TextCell> header;
        std::vector<int> fields;
    } cases[] = {
        {"without regard to case, blanks around", {utf8(" nimi "), utf8("id")}, {1, 0}},
        {"a quoted name exactly",
         {utf8("\"Mixed\""), utf8("\"MIXED\""), utf8("mixed")},
         {3, -1, -1}},
        {"a doubled quote inside a quoted name", {utf8("\"NO\"\"TE\"")}, {-1}},
        {"unknown, empty and taken names are left out",
         {utf8("X"), null, utf8("ID"), utf8("Id")},
         {-1, -1, 0, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The result has one entry for each header cell, in header order, with -1 for no field.
        // That is the form ImportPlan::fields takes.
        EXPECT_EQ(fieldsNamed(defs, c.header), c.fields);
    }
}

} // namespace
} // namespace lirko
