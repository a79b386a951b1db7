// Commands on ranges of cells: one value into every cell, fill down, a paste into a range and
// deleting rows, each one undo step that a failing value leaves no part of.
#include "data/dataset/RangeEdits.h"

#include "TestDoubles.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/FieldText.h"
#include "data/dataset/RowTexts.h"
#include "support/RowsText.h"

#include <gtest/gtest.h>

namespace lirko::range_edits_test {
namespace {

using test::makeRecord;

using test::u8;

// ID integer (required), NIMI string(10), NOTE memo, KUVA binary.
DataPacket fourRows() {
    DataPacket packet;
    packet.fields = test::personFields(true);
    packet.fields.push_back(
        FieldDef{QStringLiteral("KUVA"), FieldType::ftBlob, 0, 0, 0, false, false});
    const auto add = [&packet](std::vector<Value> values) {
        packet.rows.push_back(Row{makeRecord(values), nullptr});
    };
    // The bytes are given with their length, so the binary value does not depend on where a C
    // string would end. Rows 1 and 4 hold different bytes, so a copy from one over the other can
    // be seen.
    add({std::int64_t{1}, std::string("yksi"), Value{}, std::string("\x01\x02", 2)});
    add({std::int64_t{2}, std::string("kaksi"), std::string("a\r\nb"), Value{}});
    add({std::int64_t{3}, Value{}, std::string(""), Value{}});
    add({std::int64_t{4}, std::string("neljä"), Value{}, std::string("\xFF", 1)});
    return packet;
}

std::string rowsText(const ClientDataSet& set) {
    // Hex shows the bytes themselves; with a placeholder, 0102 filled down over ff would look like
    // no change.
    return test::rowsText(set, test::BinaryText::Hex);
}

const char* const kAsRead =
    "1|yksi|<null>|0102 / 2|kaksi|a\r\nb|<null> / 3|<null>|''|<null> / 4|neljä|<null>|ff";

enum class Command { SetCell, FillDown, Paste, Delete };

// Each command runs on a fresh dataset, and success and failure go through the same checks; a
// failed command must look as if it had never run.
TEST(RangeEditsTest, EachCommandIsOneUndoStepAndAFailureLeavesNothing) {
    const TextCell null;
    const struct {
        const char* name;
        Command command;
        // First row, last row, first column, last column, counted from 0 with both ends included:
        // {0, 2, 1, 2} is NIMI and NOTE in the first three rows. A last row past the end is cut,
        // so {1, 9, 1, 1} fills only the rows with ID 3 and 4.
        CellRange range;
        TextBlock block; // SetCell: its first cell
        const char* rows;
        // Counts changed rows, not cells. Fill down over {0, 3, 2, 3} gives 3, since its source
        // row stays as it is, and the source's NULL memo is copied as well, clearing the memo of
        // row 2.
        int changes;
        const char* error;
    } cases[] = {
        {"one value into every cell of the range",
         Command::SetCell,
         {0, 2, 1, 2},
         {{u8("x")}},
         "1|x|x|0102 / 2|x|x|<null> / 3|x|x|<null> / 4|neljä|<null>|ff",
         3,
         ""},
        {"NULL into every cell, a row that holds it already is no change",
         Command::SetCell,
         {1, 3, 2, 3},
         {{null}},
         "1|yksi|<null>|0102 / 2|kaksi|<null>|<null> / 3|<null>|<null>|<null> / "
         "4|neljä|<null>|<null>",
         3,
         ""},
        {"the required field refuses NULL on the first row: nothing stays",
         Command::SetCell,
         {1, 2, 0, 1},
         {{null}},
         kAsRead,
         0,
         "Field 'ID' must have a value"},
        {"a text the field refuses changes nothing",
         Command::SetCell,
         {0, 3, 0, 0},
         {{u8("zz")}},
         kAsRead,
         0,
         "'zz' is not a valid integer value"},
        {"fill down copies the first row's values, bytes exactly",
         Command::FillDown,
         {0, 3, 2, 3},
         {},
         "1|yksi|<null>|0102 / 2|kaksi|<null>|0102 / 3|<null>|<null>|0102 / "
         "4|neljä|<null>|0102",
         3,
         ""},
        {"fill down of a text into a range cut at the last row",
         Command::FillDown,
         {1, 9, 1, 1},
         {},
         "1|yksi|<null>|0102 / 2|kaksi|a\r\nb|<null> / 3|kaksi|''|<null> / "
         "4|kaksi|<null>|ff",
         2,
         ""},
        {"a paste fills from the top-left cell and appends past the end",
         Command::Paste,
         {3, 3, 0, 1},
         {{u8("8"), u8("a")}, {u8("9"), u8("b")}},
         "1|yksi|<null>|0102 / 2|kaksi|a\r\nb|<null> / 3|<null>|''|<null> / 8|a|<null>|ff / "
         "9|b|<null>|<null>",
         2,
         ""},
        {"a paste that fails on its second row leaves its first",
         Command::Paste,
         {0, 0, 0, 0},
         {{u8("7")}, {u8("y")}},
         kAsRead,
         0,
         "'y' is not a valid integer value"},
        {"rows deleted",
         Command::Delete,
         {1, 2, 3, 3},
         {},
         "1|yksi|<null>|0102 / 4|neljä|<null>|ff",
         2,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClientDataSet set(QStringLiteral("Range"));
        set.openPacket(fourRows());
        const auto run = [&set, &c] {
            switch (c.command) {
            case Command::SetCell:
                // Only this command reads a single cell from the block. The fill and delete cases
                // have an empty block, on which front() must not be called.
                setRangeCell(set, c.range, c.block.front().front());
                break;
            case Command::FillDown:
                fillDown(set, c.range);
                break;
            case Command::Paste:
                // The range gives only the top-left cell, not a limit: {0, 0, 0, 0} takes a block
                // of two lines, and the second one's 'y' fails and takes the 7 of the first back
                // with it.
                pasteIntoRange(set, c.range, c.block);
                break;
            case Command::Delete:
                // The columns of the range play no part here: {1, 2, 3, 3} names only KUVA, yet
                // both rows go entirely.
                deleteRows(set, c.range);
                break;
            }
        };
        if (*c.error == '\0') {
            run();
        } else {
            try {
                run();
                ADD_FAILURE() << "no error";
            } catch (const Exception& error) {
                EXPECT_EQ(error.message(), u8(c.error));
            }
        }
        EXPECT_EQ(set.state(), DataSetState::dsBrowse);
        EXPECT_EQ(rowsText(set), c.rows);
        EXPECT_EQ(set.changeCount(), c.changes);
        // One undo takes the whole command back.
        EXPECT_EQ(set.undo(), c.changes > 0);
        EXPECT_EQ(set.changeCount(), 0);
        EXPECT_EQ(rowsText(set), kAsRead);
        // Nothing may remain after that single undo, which shows that a command with 3 changes
        // made one step and that a failed command left none behind.
        EXPECT_FALSE(set.canUndo());
    }
}

TEST(RangeEditsTest, AGroupStandsBesideTheStepsBeforeAndAfterIt) {
    ClientDataSet set(QStringLiteral("Range"));
    set.openPacket(fourRows());
    set.edit();
    set.field(1).setText(u8("eka"));
    set.post();
    // Only row 2 changes, as row 1 is the source. The value copied is the posted "eka", so this
    // step builds on the typed edit before it.
    fillDown(set, {0, 1, 1, 1});
    set.last();
    set.deleteRecord();
    // One change each for the typed row, the filled row and the deleted row.
    EXPECT_EQ(set.changeCount(), 3);
    ASSERT_TRUE(set.undo()); // the deletion
    EXPECT_EQ(rowsText(set), "1|eka|<null>|0102 / 2|eka|a\r\nb|<null> / 3|<null>|''|<null> / "
                             "4|neljä|<null>|ff");
    // Row 2 gets kaksi back while row 1 keeps "eka": the fill's group must not take in the edit
    // made before it.
    ASSERT_TRUE(set.undo()); // the fill
    EXPECT_EQ(rowsText(set), "1|eka|<null>|0102 / 2|kaksi|a\r\nb|<null> / 3|<null>|''|<null> / "
                             "4|neljä|<null>|ff");
    ASSERT_TRUE(set.undo()); // the typed edit
    EXPECT_EQ(rowsText(set), kAsRead);
}

TEST(RangeEditsTest, TheRowsAreThoseShownWhenTheCommandStarts) {
    // Sorted by NIMI, the rows shown are 2 kaksi, 4 neljä, 1 yksi, 3 NULL (nulls last or first
    // by the order's rule); every row of the range gets the value once, however posting it
    // re-places the row.
    ClientDataSet set(QStringLiteral("Range"));
    set.openPacket(fourRows());
    set.setSort(1, SortDirection::Ascending);
    // Taken after the sort is set, so both texts compared are made under the same order.
    const std::string before = rowsText(set);
    // All four rows are in the range and none holds "a" yet, so four changes are due. Going by
    // position while posted rows move could skip a row and leave its old name.
    setRangeCell(set, {0, 3, 1, 1}, u8("a"));
    EXPECT_EQ(set.changeCount(), 4);
    for (int row = 0; row < set.recordCount(); ++row)
        EXPECT_EQ(shownValue(set, row, 1), Value{std::string("a")}) << row;
    ASSERT_TRUE(set.undo());
    EXPECT_EQ(rowsText(set), before);
}

} // namespace
} // namespace lirko::range_edits_test
