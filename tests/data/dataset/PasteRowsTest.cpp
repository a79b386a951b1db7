// Copying rows as editing texts and pasting rows of texts into a dataset, with undo after.
#include "data/dataset/PasteRows.h"

#include "TestDoubles.h"
#include "core/Progress.h"
#include "data/dataset/DataSource.h"
#include "data/dataset/FieldText.h"
#include "data/dataset/RowTexts.h"
#include "support/CancelAfter.h"
#include "support/RowsText.h"

#include <gtest/gtest.h>

namespace lirko {
namespace {

using test::CancelAfter;

using test::makeRecord;

using test::u8;

// ID integer (required), NIMI string(10), NOTE memo, KUVA binary.
std::vector<FieldDef> fields() {
    // KUVA is added last, so it is column 3, the start column of the cases that paste into binary
    // data.
    std::vector<FieldDef> defs = test::personFields(true);
    defs.push_back(FieldDef{QStringLiteral("KUVA"), FieldType::ftBlob, 0, 0, 0, false, false});
    return defs;
}

// Each row brings an edge case: row 1 a NULL memo beside binary bytes, row 2 a line break inside a
// cell, row 3 a NULL name beside an empty memo, so a paste that mixes up NULL and the empty text
// shows.
DataPacket threeRows() {
    DataPacket packet;
    packet.fields = fields();
    packet.rows.push_back(
        Row{makeRecord({std::int64_t{1}, std::string("yksi"), Value{}, std::string("\x01\x02")}),
            nullptr});
    packet.rows.push_back(
        Row{makeRecord({std::int64_t{2}, std::string("kaksi"), std::string("a\r\nb"), Value{}}),
            nullptr});
    packet.rows.push_back(
        Row{makeRecord({std::int64_t{3}, Value{}, std::string(""), Value{}}), nullptr});
    return packet;
}

// AsShown prints binary data as its placeholder, so these texts tell a NULL binary field from a
// filled one but not one set of bytes from another.
std::string rowsText(const ClientDataSet& set) {
    return test::rowsText(set, test::BinaryText::AsShown);
}

// The rows of threeRows() before any paste. NULL prints as <null> and the empty text as ''. A
// refused paste must leave this text, and undoing each step must bring it back.
const char* const kAsRead = "1|yksi|<null>|(BLOB) / 2|kaksi|a\r\nb|<null> / 3|<null>|''|<null>";

TEST(PasteRowsTest, PastedRowsArePostedOneByOneAndUndoTakesThemBack) {
    const TextCell null;
    // recNo counts from 1 and column from 0. In the second case the lines start at row 2: the
    // first goes to row 2, the second to row 3 and the third becomes a new row, which makes 3
    // changes with row 4 current. Row 2 keeps its memo because its line has only two cells.
    const struct {
        const char* name;
        int recNo;
        int column;
        // Lines may differ in length, and the longest decides whether the block fits. In the last
        // case that is 3 cells against the 2 fields from column 2 on, so even the one-cell line
        // before it is not written.
        TextBlock block;
        const char* rows; // after the paste
        int changes;
        int currentRecNo;
        const char* error; // empty: the paste succeeds
    } cases[] = {
        {"overwrites the following cells and rows",
         1,
         1,
         {{u8("Ä\tö"), u8("m1")}, {u8("b"), null}},
         "1|Ä\tö|m1|(BLOB) / 2|b|<null>|<null> / 3|<null>|''|<null>",
         2,
         2,
         ""},
        {"overwrites to the end and appends past it",
         2,
         0,
         {{u8("2"), u8("uusi")}, {u8("4"), u8("neljä")}, {u8("5"), null, u8("x\ny")}},
         "1|yksi|<null>|(BLOB) / 2|uusi|a\r\nb|<null> / 4|neljä|''|<null> / "
         "5|<null>|x\ny|<null>",
         3,
         4,
         ""},
        {"an empty cell sets NULL, two quotes the empty text",
         1,
         1,
         {{null, u8("")}},
         "1|<null>|''|(BLOB) / 2|kaksi|a\r\nb|<null> / 3|<null>|''|<null>",
         1,
         1,
         ""},
        {"a binary field keeps its value for its placeholder, NULL clears it",
         1,
         3,
         {{null}, {u8("(BLOB)")}, {u8("(Blob)")}},
         "1|yksi|<null>|<null> / 2|kaksi|a\r\nb|<null> / 3|<null>|''|<null>",
         1,
         3,
         ""},
        {"a row that holds the pasted texts already is no change",
         2,
         0,
         {{u8("2"), u8("kaksi"), u8("a\r\nb")}},
         kAsRead,
         0,
         2,
         ""},
        {"a first line of field names places the columns by name",
         3,
         1,
         {{u8("NOTE"), u8("ID")}, {u8("m"), u8("7")}, {null, u8("8")}},
         "1|yksi|<null>|(BLOB) / 2|kaksi|a\r\nb|<null> / 7|<null>|m|<null> / "
         "8|<null>|<null>|<null>",
         2,
         4,
         ""},
        {"stops at a value that fails, the rows before stay",
         1,
         0,
         {{u8("10"), u8("x")}, {u8("zz"), u8("y")}, {u8("30"), u8("z")}},
         "10|x|<null>|(BLOB) / 2|kaksi|a\r\nb|<null> / 3|<null>|''|<null>",
         1,
         2,
         "'zz' is not a valid integer value"},
        {"stops at a new row the required check refuses",
         3,
         1,
         {{u8("c")}, {u8("d")}},
         "1|yksi|<null>|(BLOB) / 2|kaksi|a\r\nb|<null> / 3|c|''|<null>",
         1,
         3,
         "Field 'ID' must have a value"},
        {"text into binary data is refused",
         1,
         3,
         {{u8("bytes")}},
         kAsRead,
         0,
         1,
         "Field 'KUVA' cannot be modified"},
        {"a block wider than the fields from its column changes nothing",
         2,
         2,
         {{u8("a")}, {u8("b"), u8("c"), u8("d")}},
         kAsRead,
         0,
         1,
         "The pasted rows have 3 columns, but from field 'NOTE' on there are only 2"},
    };
    // Every case opens its own dataset, so record numbers, change counts and undo steps start
    // afresh.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClientDataSet set(QStringLiteral("Paste"));
        set.openPacket(threeRows());
        if (*c.error == '\0') {
            // The result counts lines handled, not rows changed: a line equal to its row still
            // counts as 1 while changeCount() stays 0. A line of field names is not counted, so
            // the block that starts with NOTE has 3 lines and gives 2.
            EXPECT_EQ(pasteRows(set, c.recNo, c.column, c.block),
                      static_cast<int>(c.block.size()) -
                          (c.block.front().front() == u8("NOTE") ? 1 : 0));
        } else {
            // When the paste throws there is no result to compare, so how far it came is read from
            // the change count and the rows below.
            try {
                pasteRows(set, c.recNo, c.column, c.block);
                ADD_FAILURE() << "no error";
            } catch (const Exception& error) {
                EXPECT_EQ(error.message(), u8(c.error));
            }
        }
        // This holds after a failure too. With 'zz' the second row was refused its value, and its
        // edit must not stay open, while row 1 keeps 10 and x.
        EXPECT_EQ(set.state(), DataSetState::dsBrowse);
        EXPECT_EQ(rowsText(set), c.rows);
        EXPECT_EQ(set.changeCount(), c.changes);
        // After a failure the current row depends on where it stopped: the row that refused 'zz'
        // is current (2), but a refused new row is gone and row 3 is current again.
        EXPECT_EQ(set.recNo(), c.currentRecNo);
        // Undo takes the pasted rows back, one a step.
        int steps = 0;
        // undo() returns false once nothing is left, so the loop counts the steps. Each changed
        // row must be its own step, unlike the range commands, where one step covers them all.
        while (set.undo())
            ++steps;
        EXPECT_EQ(steps, c.changes);
        EXPECT_EQ(set.changeCount(), 0);
        EXPECT_EQ(rowsText(set), kAsRead);
    }
}

// The first line must go into the row append() has already opened. If the paste added its own row
// instead, an empty one would be left between 3 and 4, or its missing ID would be refused.
TEST(PasteRowsTest, APasteIntoTheNewRowAtTheEndFillsIt) {
    ClientDataSet set(QStringLiteral("Paste"));
    set.openPacket(threeRows());
    set.last();
    set.append(); // as Down on the last row leaves it: untouched
    // The current record number is that of the pending row, so line one fills it and line two is
    // appended after it: two changes for two lines.
    pasteRows(set, set.recNo(), 0, {{u8("4"), u8("d")}, {u8("5"), u8("e")}});
    EXPECT_EQ(set.changeCount(), 2);
    EXPECT_EQ(rowsText(set), std::string(kAsRead) + " / 4|d|<null>|<null> / 5|e|<null>|<null>");
}

// Rows as the user sees them in a sorted or filtered view: line N of a paste goes to the Nth
// row shown when the paste starts, whatever the pasted values do to the order or the filter.
TEST(PasteRowsTest, LinesGoToTheRowsShownWhenThePasteStarts) {
    // Positions in personFields(), used for the filter, the sort and the start column alike.
    enum { kIdColumn, kNameColumn };
    struct Case {
        const char* name;
        const char* filter; // on NIMI
        bool sorted;        // by NIMI ascending
        int recNo;
        int column;
        TextBlock block;
        const char* stored; // every row in the order read, as ID|NIMI
        int changes;
    };
    // In the first case the view is Bertta, Cecilia, Liisa, Uusi, so Zeta goes to row 2, Aapo to
    // row 4 and Xena to row 1. Once Zeta is posted, Bertta's row sorts last and Liisa moves up to
    // second place; finding the next row by position at that point would give Aapo to Liisa
    // instead of Cecilia.
    const Case cases[] = {
        {"sorted: the rows below as shown, not as read",
         "",
         true,
         1,
         kNameColumn,
         {{u8("Zeta")}, {u8("Aapo")}, {u8("Xena")}},
         "1|Xena / 2|Zeta / 3|Uusi / 4|Aapo",
         3},
        {"filtered: values that leave the filter change only their own rows",
         "i",
         false,
         1,
         kNameColumn,
         {{u8("Bob")}, {u8("Ann")}},
         "1|Bob / 2|Bertta / 3|Ann / 4|Cecilia",
         2},
        {"filtered: past the last shown row a line is a new row",
         "Cec",
         false,
         1,
         kIdColumn,
         {{u8("4"), u8("Cissi")}, {u8("5"), u8("Eeva")}},
         "1|Liisa / 2|Bertta / 3|Uusi / 4|Cissi / 5|Eeva",
         2},
        {"sorted and filtered, from the second shown row",
         "i",
         true,
         2,
         kNameColumn,
         {{u8("Aino")}, {u8("Ulla")}},
         "1|Aino / 2|Bertta / 3|Ulla / 4|Cecilia",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataPacket packet;
        packet.fields = test::personFields(true);
        for (const auto& [id, name] :
             {std::pair{1, "Liisa"}, {2, "Bertta"}, {3, "Uusi"}, {4, "Cecilia"}})
            packet.rows.push_back(Row{makeRecord(test::person(id, name)), nullptr});
        ClientDataSet set(QStringLiteral("Paste"));
        set.openPacket(std::move(packet));
        // Filter and sort are in force before the paste, because recNo counts the rows of that
        // view: with "i" Bertta is hidden, and line two goes to Uusi.
        set.setFilter(u8(c.filter), kNameColumn);
        if (c.sorted)
            set.setSort(kNameColumn, SortDirection::Ascending);
        EXPECT_EQ(pasteRows(set, c.recNo, c.column, c.block), static_cast<int>(c.block.size()));
        std::string stored;
        // The stored rows are read rather than the shown ones, so a row whose new value left the
        // filter, such as Bob, is still checked, and the order does not depend on the sort.
        for (int i = 0; i < set.storedCount(); ++i) {
            const Record& row = set.storedRow(i).current;
            stored += (i > 0 ? " / " : "") + std::to_string(row.intValue(kIdColumn)) + "|" +
                      std::string(row.bytesValue(kNameColumn));
        }
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(set.changeCount(), c.changes);
        EXPECT_EQ(set.state(), DataSetState::dsBrowse);
    }
}

// The controls hear of a paste once, and a cancel keeps the rows pasted so far.
TEST(PasteRowsTest, ControlsHearOnceAndCancelKeepsThePastedRows) {
    ClientDataSet set(QStringLiteral("Paste"));
    set.openPacket(threeRows());
    DataSource source(QStringLiteral("DataSourcePaste"));
    source.setDataSet(&set);
    test::RecordingLink link;
    link.setDataSource(&source);
    // Attaching the link may already have told it something; only what the paste itself causes is
    // to be compared.
    link.events.clear();
    CancelAfter cancel(2);
    const TextBlock block = {{u8("a")}, {u8("b")}, {u8("c")}};
    // Two of the three lines are done when the cancel takes effect. It ends the paste with a count
    // instead of an exception, and the second row stays current.
    EXPECT_EQ(pasteRows(set, 1, 1, block, &cancel), 2);
    EXPECT_EQ(set.changeCount(), 2);
    EXPECT_EQ(set.recNo(), 2);
    // The rows still ask the controls for their input before each post.
    link.events.removeAll(QStringLiteral("updateData"));
    // One "editing" and one "changed" stand for both rows; telling the controls row by row would
    // repeat them. The undo steps are not merged, so two undos are still needed.
    EXPECT_EQ(link.events, (QStringList{QStringLiteral("editing"), QStringLiteral("changed")}));
    EXPECT_TRUE(set.undo());
    EXPECT_TRUE(set.undo());
    EXPECT_EQ(rowsText(set), kAsRead);
}

TEST(PasteRowsTest, CopiedRowsAreTheEditingTextsWithThePendingRowAsItIsNow) {
    ClientDataSet set(QStringLiteral("Copy"));
    set.openPacket(threeRows());
    set.setRecNo(2);
    set.edit();
    // The text is set but not posted, so the copy has to take row 2 from the pending edit, not
    // from the stored record.
    set.fieldByName(QStringLiteral("NIMI")).setText(u8("muutettu"));
    const TextCell null;
    // With the field names at index 0, record N is at index N, which is why the slices below start
    // at 2 and 3. A NULL is an empty cell, while the empty text is a cell with nothing in it.
    const TextBlock all = {
        {u8("ID"), u8("NIMI"), u8("NOTE"), u8("KUVA")},
        {u8("1"), u8("yksi"), null, u8("(BLOB)")},
        {u8("2"), u8("muutettu"), u8("a\r\nb"), null},
        {u8("3"), null, u8(""), null},
    };
    EXPECT_EQ(rowTexts(set, 1, 3, true), all);
    EXPECT_EQ(rowTexts(set, 2, 1, false), TextBlock(all.begin() + 2, all.begin() + 3));
    // Past the end there is nothing.
    EXPECT_EQ(rowTexts(set, 3, 5, false), TextBlock(all.begin() + 3, all.end()));
}

TEST(PasteRowsTest, CarriedRowsGiveBackBytesThatDidNotDecode) {
    DataPacket packet;
    packet.fields = fields();
    // None of these texts is valid UTF-8: C4 and E4 each open a sequence that the next byte does
    // not continue, and 80 stands alone.
    const std::vector<Value> raw = {std::int64_t{1}, std::string("\xC4iti \x80"),
                                    std::string("a\xE4\r\n"), Value{}};
    packet.rows.push_back(Row{makeRecord(raw), nullptr});
    packet.rows.push_back(
        Row{makeRecord({std::int64_t{2}, std::string("b"), Value{}, Value{}}), nullptr});
    ClientDataSet set(QStringLiteral("Carried"));
    set.openPacket(std::move(packet));
    // The field names are included, so pasting this block also relies on its first line being
    // taken as names and not as a row.
    const TextBlock carried = rowTexts(set, 1, 1, true, CellForm::Carried);
    // The editing texts are what a user could type, so they are not what goes back.
    EXPECT_NE(carried, rowTexts(set, 1, 1, true));

    // Onto its own row nothing changes; onto the other row every byte arrives.
    pasteRows(set, 1, 0, carried);
    // Had one byte changed on the way out and back, row 1 would differ from its stored value and
    // count as a change.
    EXPECT_EQ(set.changeCount(), 0);
    pasteRows(set, 2, 0, carried);
    EXPECT_EQ(set.changeCount(), 1);
    // KUVA is left out because it is NULL in both rows and would show nothing. rowAt() counts from
    // 0, so rowAt(1) is the record pasted to as 2.
    for (int column = 0; column < 3; ++column) {
        SCOPED_TRACE(column);
        const SlotKind kind = slotKind(set.fieldDefs()[static_cast<std::size_t>(column)].type);
        EXPECT_EQ(set.rowAt(1).current.value(column, kind), raw[static_cast<std::size_t>(column)]);
    }
}

} // namespace
} // namespace lirko
