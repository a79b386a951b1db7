/*
 * Runs scripted edits on a ClientDataSet and checks that undo, revertRow and revertAll bring back
 * the earlier state. Small factory functions make the steps, and a step does nothing until it is
 * called with a dataset. The state is captured as text that covers the rows, the deleted rows and
 * the change entries, so two states can be compared as a whole and a mismatch can be read. Most
 * tests open a fixture of two or three rows, run steps, take them back and compare with a state
 * captured before.
 */
#include "TestDoubles.h"

#include <bit>
#include <functional>
#include <gtest/gtest.h>

namespace lirko {
namespace {

using test::ProviderFixture;

// A record's values exactly: every column's null flag and its bytes, bit for bit.
std::string recordBytes(const Record& record, const std::vector<FieldDef>& defs) {
    // The current record of a deleted row and the original of an inserted one do not exist, which
    // is kept apart from a record whose columns are all null.
    if (!record)
        return "none";
    // The size is part of the text, so a record rebuilt with equal values but stored at another
    // length counts as different.
    std::string text = "size " + std::to_string(record.byteSize());
    for (std::size_t i = 0; i < defs.size(); ++i) {
        const int column = static_cast<int>(i);
        text += " |";
        // Tested before the value is read, because a null column also reads as empty bytes. Null
        // gives "null" and an empty text gives a pair of quotes, so an undo that mixes them up is
        // noticed.
        if (record.isNull(column)) {
            text += "null";
            continue;
        }
        switch (slotKind(defs[i].type)) {
        case SlotKind::Int:
            text += std::to_string(record.intValue(column));
            break;
        case SlotKind::Double:
            // The bit pattern tells 0.0 from -0.0 and shows differences that a decimal text of six
            // places would hide.
            text += std::to_string(std::bit_cast<std::uint64_t>(record.doubleValue(column)));
            break;
        case SlotKind::DateTime:
            text += std::to_string(record.dateTimeValue(column).days) + "." +
                    std::to_string(record.dateTimeValue(column).fraction);
            break;
        case SlotKind::Bytes:
            text += "'" + std::string(record.bytesValue(column)) + "'";
            break;
        }
    }
    return text;
}

// The sequence number is included, so a change brought back by undo must also regain its old place
// in the log. A row without a change gives only its current values.
std::string rowState(const Row& row, const std::vector<FieldDef>& defs) {
    std::string text = "current " + recordBytes(row.current, defs);
    if (row.change) {
        text += " status " + std::to_string(static_cast<int>(row.change->status)) + " original " +
                recordBytes(row.change->original, defs) + " assigned ";
        for (bool mark : row.change->assigned)
            text += mark ? '1' : '0';
        text += " sequence " + std::to_string(row.change->sequence);
    }
    return text;
}

// Everything the rows and the change log hold, in shown order, the deleted rows after them.
struct DataState {
    std::vector<std::string> rows;
    std::vector<std::string> deleted;
    int changeCount = 0;
    friend bool operator==(const DataState&, const DataState&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DataState. Without it a failed comparison would not show the rows line by line.
void PrintTo(const DataState& state, std::ostream* out) {
    *out << "count " << state.changeCount;
    for (const auto& row : state.rows)
        *out << "\n  row " << row;
    for (const auto& row : state.deleted)
        *out << "\n  deleted " << row;
}

// Reads through a const reference and by index, so taking a snapshot moves neither the current row
// nor a pending edit.
DataState stateOf(const ClientDataSet& set) {
    DataState state;
    for (int i = 0; i < set.recordCount(); ++i)
        state.rows.push_back(rowState(set.rowAt(i), set.fieldDefs()));
    for (const Row* row : set.deletedRows())
        state.deleted.push_back(rowState(*row, set.fieldDefs()));
    state.changeCount = set.changeCount();
    return state;
}

using UndoStep = std::function<void(ClientDataSet&)>;

// Record numbers start at 1 and mean the order at the time the step runs, not the order as read.
// The lambda keeps the bare pointers, so field and text must outlive the step; the string literals
// used here do.
UndoStep edit(int recNo, const char* field, const char* text) {
    return [=](ClientDataSet& set) {
        set.setRecNo(recNo);
        set.edit();
        set.fieldByName(QString::fromLatin1(field)).setText(QString::fromUtf8(text));
        set.post();
    };
}

// Sets a value directly, so that an empty text (which typing turns into null) can be given.
UndoStep setValue(int recNo, const char* field, Value value) {
    // The value is captured by copy and only read, so the same step can be run on several
    // datasets.
    return [=](ClientDataSet& set) {
        set.setRecNo(recNo);
        set.edit();
        set.fieldByName(QString::fromLatin1(field)).setValue(value);
        set.post();
    };
}

// The new row takes the given number and the rest move down: insertBefore(2, 9) on rows 1, 2, 3
// gives 1, 9, 2, 3. Only ID is set, the other columns stay null.
UndoStep insertBefore(int recNo, int id) {
    return [=](ClientDataSet& set) {
        set.setRecNo(recNo);
        set.insert();
        set.field(0).setText(QString::number(id));
        set.post();
    };
}

// The new row comes last, so after the three rows as read it has number 4, which later steps rely
// on.
UndoStep append(int id, const char* name) {
    return [=](ClientDataSet& set) {
        set.append();
        set.field(0).setText(QString::number(id));
        set.field(1).setText(QString::fromUtf8(name));
        set.post();
    };
}

// A deletion takes effect at once and needs no post.
UndoStep remove(int recNo) {
    return [=](ClientDataSet& set) {
        set.setRecNo(recNo);
        set.deleteRecord();
    };
}

// Expects the row to have a change; on an unchanged row revertRow returns false and the step
// fails.
UndoStep revert(int recNo) {
    return [=](ClientDataSet& set) {
        set.setRecNo(recNo);
        EXPECT_TRUE(set.revertRow());
    };
}

// There must be one count per step. A count is the number of changed rows, not of steps: two edits
// of one row leave it at 1, and inserting a row and then deleting it gives 1, 0.
struct SequenceCase {
    const char* name;
    std::vector<UndoStep> steps;
    std::vector<int> counts; // the change count after each step
};

// Three rows as read: 1/row1, 2/row2, 3/row3, NOTE null.
const SequenceCase kSequences[] = {
    {"edit", {edit(1, "NIMI", "a")}, {1}},
    {"edit twice, other columns", {edit(1, "NIMI", "a"), edit(1, "ID", "10")}, {1, 1}},
    {"edit twice, same column", {edit(2, "NIMI", "a"), edit(2, "NIMI", "b")}, {1, 1}},
    {"edit to null, then to an empty text",
     {edit(2, "NIMI", ""), setValue(2, "NIMI", std::string()), setValue(2, "NOTE", std::string())},
     {1, 1, 1}},
    {"insert in the middle", {insertBefore(2, 9)}, {1}},
    {"append", {append(9, "new")}, {1}},
    {"insert then edit", {insertBefore(1, 9), edit(1, "NIMI", "x")}, {1, 1}},
    {"edit then delete", {edit(2, "NIMI", "a"), remove(2)}, {1, 1}},
    {"edit twice then delete", {edit(2, "NIMI", "a"), edit(2, "ID", "7"), remove(2)}, {1, 1, 1}},
    {"delete", {remove(1)}, {1}},
    {"delete the last row", {remove(3)}, {1}},
    {"delete every row", {remove(2), remove(1), remove(1)}, {1, 2, 3}},
    {"insert then delete", {insertBefore(2, 9), remove(2)}, {1, 0}},
    {"insert, edit, delete", {append(9, "n"), edit(4, "NIMI", "m"), remove(4)}, {1, 1, 0}},
    {"revert a modified row", {edit(3, "NIMI", "a"), edit(3, "NIMI", "b"), revert(3)}, {1, 1, 0}},
    {"revert an inserted row", {insertBefore(1, 9), edit(1, "NIMI", "c"), revert(1)}, {1, 1, 0}},
    {"every kind mixed",
     {edit(1, "NIMI", "a"), remove(2), append(8, "n"), insertBefore(1, 7), edit(2, "ID", "11"),
      remove(3), edit(3, "NIMI", "z"), remove(1), revert(2)},
     {1, 2, 3, 4, 4, 5, 5, 4, 3}},
};

// In the longest sequence the ids run 1 2 3, then 1 3 after the deletion, 1 3 8 after the append
// and 7 1 3 8 after the insertion. Row 1 becomes 11 without a new entry, 3 is deleted, 8 is
// edited, 7 is deleted and leaves the log, and 8 is reverted. Row 11 remains with the deleted 2
// and 3, which is the final count of 3.
TEST(Undo, EachStepTakenBackRestoresTheStateBeforeIt) {
    for (const auto& c : kSequences) {
        SCOPED_TRACE(c.name);
        ProviderFixture fixture(3);
        ClientDataSet& set = *fixture.dataSet;
        set.open();
        const DataState asRead = stateOf(set);
        std::vector<DataState> before;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            // Captured before the step runs, so the last element is what the next undo has to
            // restore.
            before.push_back(stateOf(set));
            c.steps[i](set);
            // Fatal, since after a step that went wrong the record numbers of the later steps
            // would mean other rows.
            ASSERT_EQ(set.changeCount(), c.counts[i]) << "after step " << i;
        }
        while (!before.empty()) {
            // Holds even where the change count is 0: an insertion followed by a deletion leaves
            // nothing pending but still has two steps to take back.
            ASSERT_TRUE(set.canUndo());
            ASSERT_TRUE(set.undo());
            EXPECT_EQ(set.state(), DataSetState::dsBrowse);
            EXPECT_EQ(stateOf(set), before.back()) << "undoing step " << before.size() - 1;
            before.pop_back();
        }
        EXPECT_EQ(set.changeCount(), 0);
        EXPECT_EQ(stateOf(set), asRead);
        EXPECT_FALSE(set.canUndo());
        // With the history used up, undo reports false and must leave the rows alone.
        EXPECT_FALSE(set.undo());
        EXPECT_EQ(stateOf(set), asRead);
    }
}

TEST(Undo, RevertAllTakesEverythingBackAtOnce) {
    for (const auto& c : kSequences) {
        SCOPED_TRACE(c.name);
        ProviderFixture fixture(3);
        ClientDataSet& set = *fixture.dataSet;
        set.open();
        const DataState asRead = stateOf(set);
        for (const auto& step : c.steps)
            step(set);
        // Unlike revertRow, which is itself a step that can be undone, this ends the history.
        set.revertAll();
        EXPECT_EQ(stateOf(set), asRead);
        EXPECT_FALSE(set.canUndo());
    }
}

TEST(Undo, AStepTakenBackLeavesNoTraceInTheLog) {
    // The next entry gets the place it would have had without the step taken back, so that the
    // log (and a snapshot of it) is the same as if the step had never been made.
    ProviderFixture undone(3);
    undone.dataSet->open();
    edit(1, "NIMI", "a")(*undone.dataSet);
    remove(3)(*undone.dataSet);
    undone.dataSet->undo();
    undone.dataSet->undo();
    // Both earlier steps were taken back, so this edit must get the sequence number of a first
    // change.
    edit(2, "NIMI", "b")(*undone.dataSet);

    ProviderFixture straight(3);
    straight.dataSet->open();
    edit(2, "NIMI", "b")(*straight.dataSet);
    // The sequence numbers are part of the state, so a counter left advanced by the undone steps
    // would show here.
    EXPECT_EQ(stateOf(*undone.dataSet), stateOf(*straight.dataSet));
}

TEST(Undo, TheRowTakenBackBecomesCurrentInItsPlace) {
    const struct {
        const char* name;
        // The edit case moves to the first row afterwards, so that undo has to bring the current
        // row back to 3. Undoing the append removes row 4, and the last remaining row, 3, becomes
        // current.
        std::vector<UndoStep> steps;
        int recNo;      // after the undo
        const char* id; // of the current row after the undo
    } cases[] = {
        {"deletion", {remove(2)}, 2, "2"},
        {"deletion of the last row", {remove(3)}, 3, "3"},
        {"deletion of an inserted row", {insertBefore(2, 9), remove(2)}, 2, "9"},
        {"edit", {edit(3, "NIMI", "a"), [](ClientDataSet& s) { s.first(); }}, 3, "3"},
        {"insertion", {insertBefore(2, 9)}, 2, "2"},
        {"append", {append(9, "x")}, 3, "3"},
        {"revert of an inserted row", {append(9, "x"), revert(4)}, 4, "9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProviderFixture fixture(3);
        ClientDataSet& set = *fixture.dataSet;
        set.open();
        for (const auto& step : c.steps)
            step(set);
        DataSource source{QStringLiteral("DataSourceLir")};
        test::RecordingLink link;
        source.setDataSet(&set);
        link.setDataSource(&source);
        // Drops whatever attaching the link has logged, so that only the notifications of the undo
        // are left.
        link.events.clear();
        ASSERT_TRUE(set.undo());
        EXPECT_EQ(set.recNo(), c.recNo);
        EXPECT_EQ(set.fieldByName(QStringLiteral("ID")).displayText(), QString::fromLatin1(c.id));
        // Must be false even where the restored row is the first or the last one.
        EXPECT_FALSE(set.bof() || set.eof());
        // Exactly one notification is expected, with no separate scroll event for the move to the
        // restored row.
        EXPECT_EQ(link.events, QStringList{QStringLiteral("changed")});
    }
}

TEST(Undo, APendingEditIsCancelledFirst) {
    ProviderFixture fixture(3);
    ClientDataSet& set = *fixture.dataSet;
    set.open();
    edit(1, "NIMI", "posted")(set);
    const DataState posted = stateOf(set);
    set.edit();
    set.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("typed"));
    // True while the edit is still open, though undo will then drop only the typed text.
    ASSERT_TRUE(set.canUndo());
    EXPECT_TRUE(set.undo());
    EXPECT_EQ(set.state(), DataSetState::dsBrowse);
    // The posted step survives the first undo, as only the pending input was dropped.
    EXPECT_EQ(stateOf(set), posted);
    // A new row not yet posted goes the same way, even with nothing typed.
    set.append();
    EXPECT_TRUE(set.undo());
    EXPECT_EQ(stateOf(set), posted);
    // An edit that changed nothing is left and the posted step is taken back.
    set.edit();
    // With no input to drop, the same call reaches the posted edit, and NIMI reads row1 again.
    EXPECT_TRUE(set.undo());
    EXPECT_EQ(set.changeCount(), 0);
    EXPECT_EQ(set.field(1).displayText(), QStringLiteral("row1"));
}

TEST(Undo, HistoryEndsAtApplyAndClose) {
    const struct {
        const char* name;
        // Gets the whole fixture, because the failing case has to prepare the provider's answer
        // before it applies.
        std::function<void(ProviderFixture&)> end;
        bool undoable;
    } cases[] = {
        {"successful apply", [](ProviderFixture& f) { EXPECT_EQ(f.dataSet->applyUpdates(0), 0); },
         false},
        {"merge", [](ProviderFixture& f) { f.dataSet->mergeChangeLog(); }, false},
        {"failed apply keeps it",
         [](ProviderFixture& f) {
             // The error count set here is what applyUpdates returns, and with an error reported
             // the steps stay available.
             f.provider.answer.errorCount = 1;
             f.provider.answer.errors.push_back(UpdateError{0, 2, QStringLiteral("failed"), {}});
             EXPECT_EQ(f.dataSet->applyUpdates(0), 1);
         },
         true},
        {"close and open",
         [](ProviderFixture& f) {
             f.dataSet->close();
             f.dataSet->open();
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProviderFixture fixture(3);
        ClientDataSet& set = *fixture.dataSet;
        set.open();
        edit(1, "NIMI", "a")(set);
        append(9, "x")(set);
        c.end(fixture);
        // The two must agree: where canUndo says no, undo also returns false.
        EXPECT_EQ(set.canUndo(), c.undoable);
        EXPECT_EQ(set.undo(), c.undoable);
    }
}

TEST(Undo, InsertedThenDeletedRowCanBeRefreshedAway) {
    // Nothing is pending, so refresh is allowed; the steps that led there end with it.
    ProviderFixture fixture(2);
    ClientDataSet& set = *fixture.dataSet;
    set.open();
    append(9, "x")(set);
    remove(3)(set);
    // Nothing is pending, yet the insertion and the deletion are both still in the undo history.
    ASSERT_EQ(set.changeCount(), 0);
    set.refresh();
    // The history refers to rows that the refresh has replaced, so it may not outlive them.
    EXPECT_FALSE(set.canUndo());
    EXPECT_EQ(set.recordCount(), 2);
}

TEST(RevertRow, TakesBackTheCurrentRowWhateverItsAge) {
    ProviderFixture fixture(3);
    ClientDataSet& set = *fixture.dataSet;
    set.open();
    const DataState asRead = stateOf(set);
    // The ids go from 1 2 3 to 1 20 3 9 after the append and to 1 20 9 after the deletion. Four
    // rows then have a change: 1 and 2 modified, 9 inserted and 3 deleted.
    edit(2, "NIMI", "a")(set);
    edit(1, "NIMI", "b")(set);
    edit(2, "ID", "20")(set);
    append(9, "x")(set);
    remove(3)(set);
    const DataState beforeRevert = stateOf(set);

    // Row 2 was changed first and last: both changes go, the read values come back.
    set.setRecNo(2);
    EXPECT_TRUE(set.revertRow());
    EXPECT_EQ(set.changeCount(), 3);
    // Index 1 is record number 2. Both of its edits are gone although other rows were changed
    // between them.
    EXPECT_EQ(stateOf(set).rows[1], asRead.rows[1]);
    EXPECT_EQ(set.recNo(), 2);
    // The inserted row goes.
    set.last();
    EXPECT_TRUE(set.revertRow());
    // The edit of row 1 and the deletion of row 3 are left; reverting a row touches no other
    // entry.
    EXPECT_EQ(set.changeCount(), 2);
    EXPECT_EQ(set.recordCount(), 2);
    // A row without a change: nothing to revert.
    set.setRecNo(2);
    EXPECT_FALSE(set.revertRow());
    // Undo brings the reverted changes back, last revert first.
    EXPECT_TRUE(set.undo());
    EXPECT_TRUE(set.undo());
    // Each revertRow was one step, so two undos are enough, and the entries return with their old
    // sequence numbers.
    EXPECT_EQ(stateOf(set), beforeRevert);
}

TEST(RevertRow, InTheEditStateDropsThePendingInputWithThePostedChange) {
    ProviderFixture fixture(3);
    ClientDataSet& set = *fixture.dataSet;
    set.open();
    const DataState asRead = stateOf(set);
    edit(1, "NIMI", "a")(set);
    set.edit();
    set.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("typed"));
    // One call drops both the typed text and the edit posted before it.
    EXPECT_TRUE(set.revertRow());
    EXPECT_EQ(set.state(), DataSetState::dsBrowse);
    EXPECT_EQ(stateOf(set), asRead);
    // In the insert state only the new row goes.
    edit(1, "NIMI", "a")(set);
    set.insert();
    // The current row is the new one, so the posted edit of row 1 stays, which the count of 1
    // confirms.
    EXPECT_TRUE(set.revertRow());
    EXPECT_EQ(set.changeCount(), 1);
    EXPECT_EQ(set.recordCount(), 3);
}

TEST(RevertAll, EntriesThatCameWithTheDataGoBackToTheRowsAsRead) {
    // A snapshot that holds pending entries has no undo steps for them.
    ClientDataSet set(QStringLiteral("ClientDataSetXML"));
    DataPacket packet;
    packet.fields = test::personFields();
    // An empty list stands for a record that does not exist: a deleted row is given without
    // current values, an inserted one without originals.
    auto changed = [](std::vector<Value> current, RowStatus status, std::vector<Value> original,
                      std::uint64_t sequence) {
        Row row{current.empty() ? Record() : test::makeRecord(current), nullptr};
        row.change = std::make_unique<RowChange>(
            RowChange{status,
                      original.empty() ? Record() : test::makeRecord(original),
                      {true, true, false},
                      sequence});
        return row;
    };
    packet.rows.push_back(Row{test::makeRecord(test::person(1, "one")), nullptr});
    packet.rows.push_back(
        changed(test::person(2, "new"), RowStatus::Modified, test::person(2, "two"), 3));
    packet.rows.push_back(changed(test::person(5, "five"), RowStatus::Inserted, {}, 1));
    packet.deleted.push_back(changed({}, RowStatus::Deleted, test::person(4, "four"), 4));
    packet.deleted.push_back(changed({}, RowStatus::Deleted, test::person(3, "three"), 2));
    // Moved, because the rows own their change entries.
    set.openPacket(std::move(packet));
    ASSERT_EQ(set.changeCount(), 4);
    // Four changes are pending, but undo steps come from edits made on this dataset and not from
    // entries loaded with the data.
    EXPECT_FALSE(set.canUndo());
    set.revertAll();
    EXPECT_EQ(set.changeCount(), 0);
    EXPECT_TRUE(set.deletedRows().empty());
    // The data still counts as changed after the revert, although no entry is pending any more.
    EXPECT_TRUE(set.dataChanged());
    QStringList rows;
    for (set.first(); !set.eof(); set.next())
        rows << set.field(0).displayText() + QLatin1Char('/') + set.field(1).displayText();
    // Row 5 was inserted and goes, row 2 has its old name back, and the deleted rows return as 3,
    // 4 although the packet lists 4 first.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1/one"), QStringLiteral("2/two"),
                                 QStringLiteral("3/three"), QStringLiteral("4/four")}));
}

} // namespace
} // namespace lirko
