/*
 * Checks the row container by making the same changes to it and to a plain vector of ids, then
 * comparing size, order and iteration. Each row holds one integer column, its id, so a misplaced
 * row shows up as a wrong number. Two shorter tests cover a store that is emptied and filled
 * again, and indexes out of range.
 */
#include "data/dataset/RowStore.h"

#include "TestDoubles.h"

#include <gtest/gtest.h>
#include <random>
#include <stdexcept>
#include <utility>

namespace lirko {
namespace {

Row rowWith(std::int64_t id) {
    return Row{test::makeRecord({id}), nullptr};
}

std::int64_t idAt(const RowStore& store, int index) {
    return store.at(index).current.intValue(0);
}

// Inserts and removals at random places, across many chunks, must keep the same order as a
// plain vector would.
TEST(RowStore, KeepsOrderThroughInsertsAndRemovalsAnywhere) {
    // Rows own their change entry through a unique pointer and cannot be copied, hence the move
    // into assign.
    std::vector<Row> initial;
    std::vector<std::int64_t> expected;
    for (std::int64_t i = 0; i < 6000; ++i) {
        initial.push_back(rowWith(i));
        expected.push_back(i);
    }
    RowStore store;
    store.assign(std::move(initial));
    // A fixed seed gives the same steps at every run, so a failure can be repeated.
    std::mt19937 random(7);
    // Starts above the initial ids 0 to 5999, so no two rows share an id and a swapped pair cannot
    // pass unnoticed.
    std::int64_t next = 100000;
    for (int step = 0; step < 6000; ++step) {
        const int size = store.size();
        // About two steps in three insert, so the store grows to around 8000 rows. The test for
        // zero also keeps the other branch from taking a remainder by zero.
        if (size == 0 || random() % 3 != 0) {
            // There is one more place to insert at than there are rows: at == size appends.
            const int at = static_cast<int>(random() % static_cast<unsigned>(size + 1));
            store.insert(at, rowWith(next));
            expected.insert(expected.begin() + at, next++);
        } else {
            const int at = static_cast<int>(random() % static_cast<unsigned>(size));
            // The removed row is handed back, so its id can still be compared with the model.
            const Row removed = store.erase(at);
            ASSERT_EQ(removed.current.intValue(0), expected[static_cast<std::size_t>(at)]);
            expected.erase(expected.begin() + at);
        }
    }
    ASSERT_EQ(store.size(), static_cast<int>(expected.size()));
    for (int i = 0; i < store.size(); ++i)
        ASSERT_EQ(idAt(store, i), expected[static_cast<std::size_t>(i)]) << "at " << i;
    // Without the count, an iteration that stopped early would pass.
    int visited = 0;
    store.forEach([&](const Row& row, int index) {
        EXPECT_EQ(row.current.intValue(0), expected[static_cast<std::size_t>(index)]);
        ++visited;
    });
    EXPECT_EQ(visited, store.size());
}

// The three inserts go first, in front and at the end, giving 0, 1, 2. The middle row is erased,
// then the front one twice, and the last insert starts from an emptied store.
TEST(RowStore, EmptiesAndRefills) {
    RowStore store;
    store.insert(0, rowWith(1));
    store.insert(0, rowWith(0));
    store.insert(2, rowWith(2));
    EXPECT_EQ(idAt(store, 0), 0);
    EXPECT_EQ(idAt(store, 2), 2);
    store.erase(1);
    store.erase(0);
    store.erase(0);
    EXPECT_TRUE(store.empty());
    store.insert(0, rowWith(5));
    EXPECT_EQ(idAt(store, 0), 5);
}

// A row index outside the store is refused in every build, never read from another row.
TEST(RowStore, AnIndexOutsideTheRowsIsRefused) {
    RowStore store;
    EXPECT_THROW(store.at(0), std::out_of_range);
    store.insert(0, rowWith(1));
    store.insert(1, rowWith(2));
    // Just before the first row, just past the last of the two, and far outside.
    for (const int index : {-1, 2, 1 << 30}) {
        SCOPED_TRACE(index);
        EXPECT_THROW(store.at(index), std::out_of_range);
        EXPECT_THROW(std::as_const(store).at(index), std::out_of_range);
    }
    // The refused accesses leave the rows as they were.
    EXPECT_EQ(idAt(store, 1), 2);
}

} // namespace
} // namespace lirko
