// Changes kept from an earlier run made pending again on the rows read now: each finds its row by
// the key, keeps the values it was made on, shows the row as read with its own new values, and
// goes back with undo; a change whose row is not there is counted, not made.
#include "TestDoubles.h"

#include <gtest/gtest.h>

namespace lirko::test {
namespace {

DataPacket rowsNow() {
    DataPacket packet;
    packet.fields = personFields();
    // Row 2's note was changed by someone else since the earlier run read it.
    for (const auto& values :
         {std::vector<Value>{std::int64_t{1}, std::string("aino"), Value{}},
          std::vector<Value>{std::int64_t{2}, std::string("bertta"), std::string("muutettu")},
          std::vector<Value>{std::int64_t{3}, std::string("cecilia"), Value{}}})
        packet.rows.push_back(Row{makeRecord(values), nullptr});
    return packet;
}

// A kept entry: its kind, the values it was made on and its new values.
Row kept(RowStatus status, std::uint64_t sequence, std::vector<Value> original,
         std::vector<Value> current, std::vector<bool> assigned) {
    Row row;
    if (!current.empty())
        row.current = makeRecord(current);
    row.change = std::make_unique<RowChange>(RowChange{
        status, original.empty() ? Record() : makeRecord(original), std::move(assigned), sequence});
    return row;
}

std::string text(const ClientDataSet& set, int stored, int column) {
    const Value value =
        set.storedRow(stored).current.value(column, slotKind(set.fieldDefs()[column].type));
    const auto* s = std::get_if<std::string>(&value);
    return s ? *s : "<null>";
}

TEST(Resume, ChangesFindTheirRowsByKeyAndKeepTheValuesTheyWereMadeOn) {
    std::vector<Row> changes;
    changes.push_back(
        kept(RowStatus::Modified, 4, {std::int64_t{2}, std::string("bertta"), Value{}},
             {std::int64_t{2}, std::string("BERTTA"), Value{}}, {false, true, false}));
    changes.push_back(
        kept(RowStatus::Deleted, 5, {std::int64_t{3}, std::string("cecilia"), Value{}}, {}, {}));
    changes.push_back(kept(RowStatus::Inserted, 6, {},
                           {std::int64_t{9}, std::string("uusi"), Value{}}, {true, true, false}));
    // Its row is gone from the table.
    changes.push_back(kept(RowStatus::Modified, 7,
                           {std::int64_t{8}, std::string("poissa"), Value{}},
                           {std::int64_t{8}, std::string("X"), Value{}}, {false, true, false}));
    std::vector<const Row*> log;
    for (const Row& row : changes)
        log.push_back(&row);

    ClientDataSet set(QStringLiteral("ClientDataSetLir"));
    set.openPacket(rowsNow());
    const auto outcome = set.resumeChanges(personFields(), log, {true, false, false});
    EXPECT_EQ(outcome.resumed, 3);
    EXPECT_EQ(outcome.notFound, 1);
    ASSERT_EQ(set.changeCount(), 3);
    const auto pending = set.changeLog();
    ASSERT_EQ(pending.size(), 3u);
    // The modification: the row as read now, its NIMI as changed, its old values those it was
    // made on (so an apply finds the note someone else changed).
    EXPECT_EQ(pending[0]->change->status, RowStatus::Modified);
    EXPECT_EQ(text(set, 1, 1), "BERTTA");
    EXPECT_EQ(text(set, 1, 2), "muutettu");
    EXPECT_TRUE(pending[0]->change->original.isNull(2));
    EXPECT_EQ(pending[0]->change->assigned, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(pending[1]->change->status, RowStatus::Deleted);
    EXPECT_EQ(pending[1]->change->original.intValue(0), 3);
    EXPECT_EQ(pending[2]->change->status, RowStatus::Inserted);
    ASSERT_EQ(set.storedCount(), 3);
    EXPECT_EQ(set.storedRow(2).current.intValue(0), 9);

    // Each is a step of its own: undo takes them back, last first, to the rows as read.
    EXPECT_TRUE(set.undo());
    EXPECT_EQ(set.changeCount(), 2);
    EXPECT_TRUE(set.undo());
    EXPECT_EQ(set.storedCount(), 3);
    EXPECT_EQ(set.storedRow(2).current.intValue(0), 3);
    EXPECT_TRUE(set.undo());
    EXPECT_EQ(set.changeCount(), 0);
    EXPECT_EQ(text(set, 1, 1), "bertta");
    EXPECT_EQ(text(set, 1, 2), "muutettu");
}

TEST(Resume, WithoutKeyColumnsARowIsFoundByAllItsValuesAndOtherFieldsAreRefused) {
    std::vector<Row> changes;
    // Made on row 2 as it was before someone changed its note: without a key it is not found.
    changes.push_back(kept(RowStatus::Modified, 1,
                           {std::int64_t{2}, std::string("bertta"), Value{}},
                           {std::int64_t{2}, std::string("B"), Value{}}, {false, true, false}));
    changes.push_back(kept(RowStatus::Modified, 2, {std::int64_t{1}, std::string("aino"), Value{}},
                           {std::int64_t{1}, std::string("A"), Value{}}, {false, true, false}));
    std::vector<const Row*> log{&changes[0], &changes[1]};
    ClientDataSet set(QStringLiteral("ClientDataSetLir"));
    set.openPacket(rowsNow());
    const auto outcome = set.resumeChanges(personFields(), log, {});
    EXPECT_EQ(outcome.resumed, 1);
    EXPECT_EQ(outcome.notFound, 1);
    EXPECT_EQ(text(set, 0, 1), "A");

    std::vector<FieldDef> other = personFields();
    other[1].type = FieldType::ftInteger;
    ClientDataSet fresh(QStringLiteral("ClientDataSetLir"));
    fresh.openPacket(rowsNow());
    EXPECT_THROW(fresh.resumeChanges(other, log, {}), EDatabaseError);
    EXPECT_EQ(fresh.changeCount(), 0);
}

} // namespace
} // namespace lirko::test
