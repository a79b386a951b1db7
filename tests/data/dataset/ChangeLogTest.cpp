/*
 * Drives a client data set of three rows through edits, inserts and deletes, and compares its
 * change log with the expected one. The log holds one entry for each changed row, with the values
 * as read, the current values and marks for the assigned fields; describe() turns these into lines
 * that can be compared. Later tests apply the log through a test provider, which records what it
 * was sent and gives a prepared answer. A successful apply empties the log, while a failed one
 * leaves it as it was.
 */
#include "TestDoubles.h"

#include <gtest/gtest.h>

namespace lirko {
namespace {

using test::ProviderFixture;

// Anything that is neither a string nor an integer comes out as "null", which is how a NULL field
// shows in the expected lines.
std::string text(const Value& value) {
    if (const auto* s = std::get_if<std::string>(&value))
        return *s;
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return std::to_string(*i);
    return "null";
}

// The log as "status id", in log order, with old and current NIMI values.
std::vector<std::string> describe(const ClientDataSet& set) {
    std::vector<std::string> lines;
    for (const Row* row : set.changeLog()) {
        const auto& change = *row->change;
        std::string line;
        switch (change.status) {
        case RowStatus::Inserted:
            line = "inserted";
            break;
        case RowStatus::Modified:
            line = "modified";
            break;
        case RowStatus::Deleted:
            line = "deleted";
            break;
        case RowStatus::Unchanged:
            line = "unchanged";
            break;
        }
        // An inserted row has no old values and a deleted one no current values, so that part is
        // left out of the line.
        if (change.original)
            line += " old " + text(change.original.value(0, SlotKind::Int)) + "/" +
                    text(change.original.value(1, SlotKind::Bytes));
        if (row->current)
            line += " new " + text(row->current.value(0, SlotKind::Int)) + "/" +
                    text(row->current.value(1, SlotKind::Bytes));
        // One digit for each mark, in field order: "110" means that ID and NIMI were assigned and
        // the third field was not. Deletions carry no marks, so their line ends after "set ".
        line += " set ";
        for (bool mark : change.assigned)
            line += mark ? '1' : '0';
        lines.push_back(line);
    }
    return lines;
}

class ChangeLogSequences : public ::testing::Test {
protected:
    ProviderFixture fixture{3};
    // Refers into fixture and must therefore be declared after it.
    ClientDataSet& set = *fixture.dataSet;

    void SetUp() override { set.open(); }

    // Goes through edit and post, so each call is one finished change to the current row.
    void editCurrent(const char* field, const char* value) {
        set.edit();
        set.fieldByName(QString::fromLatin1(field)).setText(QString::fromLatin1(value));
        set.post();
    }
};

// The second edit of row 1 joins its first entry instead of adding another: the old values stay
// 1/row1, the marks 010 and 100 add up to 110, and the entry stays ahead of row 2.
TEST_F(ChangeLogSequences, RowEditedTwiceKeepsItsOldValuesAndPlace) {
    editCurrent("NIMI", "a");
    set.next();
    editCurrent("NIMI", "b");
    set.prior();
    editCurrent("ID", "10");
    EXPECT_EQ(set.changeCount(), 2);
    EXPECT_EQ(describe(set), (std::vector<std::string>{"modified old 1/row1 new 10/a set 110",
                                                       "modified old 2/row2 new 2/b set 010"}));
}

// The database does not know the row yet, so the later edit changes the values to insert and must
// not become a modification.
TEST_F(ChangeLogSequences, InsertedRowEditedStaysAnInsertion) {
    set.append();
    set.field(0).setText(QStringLiteral("4"));
    set.post();
    editCurrent("NIMI", "x");
    EXPECT_EQ(describe(set), (std::vector<std::string>{"inserted new 4/x set 110"}));
}

// The count falls from 2 to 1 because the insertion goes without leaving a deletion behind; the
// entry that remains is the edit of row 1.
TEST_F(ChangeLogSequences, RowInsertedThenDeletedLeavesNothing) {
    editCurrent("NIMI", "a");
    set.append();
    set.field(0).setText(QStringLiteral("4"));
    set.post();
    EXPECT_EQ(set.changeCount(), 2);
    set.deleteRecord();
    EXPECT_EQ(set.changeCount(), 1);
    EXPECT_TRUE(set.deletedRows().empty());
    EXPECT_EQ(set.recordCount(), 3);
}

// The entry keeps its first place but turns into a deletion with the old value row1, not the
// edited "a", and its marks are dropped.
TEST_F(ChangeLogSequences, ModifiedRowDeletedIsADeletionOfTheValuesAsRead) {
    editCurrent("NIMI", "a");
    set.next();
    editCurrent("NIMI", "b");
    set.prior();
    set.deleteRecord();
    EXPECT_EQ(set.changeCount(), 2);
    EXPECT_EQ(describe(set), (std::vector<std::string>{"deleted old 1/row1 set ",
                                                       "modified old 2/row2 new 2/b set 010"}));
    ASSERT_EQ(set.deletedRows().size(), 1u);
}

// The text typed but not posted must appear nowhere in the log.
TEST_F(ChangeLogSequences, DeleteInTheEditStateDropsThePendingChanges) {
    set.edit();
    set.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("pending"));
    set.deleteRecord();
    EXPECT_EQ(describe(set), (std::vector<std::string>{"deleted old 1/row1 set "}));
}

// The first delete logs row 1. The second only gives up the unposted row, so the count stays 1 and
// the cursor is back on the row with ID 2.
TEST_F(ChangeLogSequences, DeleteInTheInsertStateOnlyRemovesTheNewRow) {
    set.deleteRecord();
    set.insert();
    set.field(0).setText(QStringLiteral("7"));
    set.deleteRecord();
    EXPECT_EQ(set.changeCount(), 1);
    EXPECT_EQ(set.recordCount(), 2);
    EXPECT_EQ(set.field(0).displayText(), QStringLiteral("2"));
}

TEST_F(ChangeLogSequences, AppendThenCancelChangesNothing) {
    set.append();
    set.field(0).setText(QStringLiteral("7"));
    set.cancel();
    EXPECT_EQ(set.changeCount(), 0);
    EXPECT_EQ(set.recordCount(), 3);
    EXPECT_FALSE(set.dataChanged());
}

// A post without any assignment must not send an empty update.
TEST_F(ChangeLogSequences, UnchangedEditDoesNotEnterTheLog) {
    set.edit();
    set.post();
    EXPECT_EQ(set.changeCount(), 0);
    EXPECT_FALSE(set.dataChanged());
}

// The mark 010 is what tells a field set to NULL from a field that was not touched.
TEST_F(ChangeLogSequences, NullAssignedIsANewValue) {
    set.edit();
    set.fieldByName(QStringLiteral("NIMI")).clear();
    set.post();
    EXPECT_EQ(describe(set), (std::vector<std::string>{"modified old 1/row1 new 1/null set 010"}));
}

// The changes are sent in the order they were made, not grouped by kind. Afterwards the current
// values count as the values read, as the edit at the end shows.
TEST_F(ChangeLogSequences, SuccessfulApplyMergesEverything) {
    editCurrent("NIMI", "a");
    set.next();
    set.deleteRecord();
    set.append();
    set.field(0).setText(QStringLiteral("9"));
    set.post();
    ASSERT_EQ(set.applyUpdates(0), 0);
    ASSERT_EQ(fixture.provider.applies.size(), 1u);
    const auto& sent = fixture.provider.applies[0];
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].status, RowStatus::Modified);
    EXPECT_EQ(sent[1].status, RowStatus::Deleted);
    EXPECT_EQ(sent[2].status, RowStatus::Inserted);
    EXPECT_EQ(set.changeCount(), 0);
    EXPECT_TRUE(set.changeLog().empty());
    EXPECT_TRUE(set.deletedRows().empty());
    EXPECT_EQ(set.rowAt(0).current.bytesValue(1), "a");
    // A merged row edited again has the merged values as its old ones.
    set.first();
    editCurrent("NIMI", "b");
    EXPECT_EQ(describe(set), (std::vector<std::string>{"modified old 1/a new 1/b set 010"}));
}

// The cursor stands on row 3 when the apply starts; expecting record 1 afterwards proves that it
// was moved to the failed row. Even the change without an error stays in the log, so that both can
// be sent again.
TEST_F(ChangeLogSequences, FailedApplyKeepsEveryEntryAndShowsTheFailedRow) {
    editCurrent("NIMI", "a");
    set.last();
    editCurrent("NIMI", "c");
    const auto before = describe(set);
    fixture.provider.answer.errorCount = 1;
    fixture.provider.answer.errors.push_back(
        UpdateError{0, 2, QStringLiteral("Record not found or changed by another user"), {}});
    EXPECT_EQ(set.applyUpdates(0), 1);
    EXPECT_EQ(describe(set), before);
    EXPECT_EQ(set.changeCount(), 2);
    EXPECT_EQ(set.recNo(), 1);
    ASSERT_EQ(set.updateErrors().size(), 1u);
    EXPECT_EQ(set.updateErrors()[0].message,
              QStringLiteral("Record not found or changed by another user"));
}

// An empty log returns 0 without a call to the provider.
TEST_F(ChangeLogSequences, ApplyWithNothingPendingAsksNobody) {
    EXPECT_EQ(set.applyUpdates(0), 0);
    EXPECT_TRUE(fixture.provider.applies.empty());
}

// Without the post the typed value would be missing from what is sent, as the log holds posted
// changes only.
TEST_F(ChangeLogSequences, ApplyPostsThePendingEditFirst) {
    set.edit();
    set.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("typed"));
    EXPECT_EQ(set.applyUpdates(0), 0);
    ASSERT_EQ(fixture.provider.applies.size(), 1u);
    EXPECT_EQ(fixture.provider.applies[0][0].current[1], Value{std::string("typed")});
    EXPECT_EQ(set.state(), DataSetState::dsBrowse);
}

TEST_F(ChangeLogSequences, ApplyOnAClosedDataSetIsRefused) {
    set.close();
    try {
        set.applyUpdates(0);
        // Reached only if nothing was thrown; the catch is there to compare the message too.
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(
            error.message(),
            QStringLiteral("ClientDataSetLir: Cannot perform this operation on a closed dataset"));
    }
}

TEST_F(ChangeLogSequences, EveryPostAndDeleteSetsTheChangedDataFlag) {
    EXPECT_FALSE(set.dataChanged());
    editCurrent("NIMI", "a");
    EXPECT_TRUE(set.dataChanged());
    // Closing and opening again clears the flag, so the deletion below has to set it anew.
    set.close();
    set.open();
    EXPECT_FALSE(set.dataChanged());
    set.deleteRecord();
    EXPECT_TRUE(set.dataChanged());
}

} // namespace
} // namespace lirko
