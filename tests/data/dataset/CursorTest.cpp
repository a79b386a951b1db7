/*
 * Moves a data set's cursor through sequences of named steps and checks the bof and eof flags and
 * the record number after each one. The flags tell how the cursor came to its row, not only where
 * it stands, which is why the steps of a case build on each other and run on one data set. Further
 * tests cover the distance that moveBy() returns, the fields following the cursor, and moves on a
 * closed set.
 */
#include "TestDoubles.h"

#include <functional>
#include <gtest/gtest.h>

namespace lirko {
namespace {

using test::ProviderFixture;

// One move and the state expected right after it. Record numbers start at 1; 0 means that there
// are no rows.
struct Step {
    const char* move;
    bool bof;
    bool eof;
    int recNo;
};

struct CursorCase {
    const char* name;
    int rows;
    std::vector<Step> steps;
};

// FAIL() returns from this function only, so after an unknown move the caller goes on and still
// checks its expectations.
void apply(ClientDataSet& set, const std::string& move) {
    if (move == "open")
        set.open();
    else if (move == "first")
        set.first();
    else if (move == "last")
        set.last();
    else if (move == "next")
        set.next();
    else if (move == "prior")
        set.prior();
    else if (move == "by +5")
        set.moveBy(5);
    else if (move == "by -5")
        set.moveBy(-5);
    else if (move == "by +1")
        set.moveBy(1);
    else if (move == "recno 2")
        set.setRecNo(2);
    else
        FAIL() << "unknown move " << move;
}

// Reaching the last row does not set eof; trying to go past it does. With three rows the second
// "next" gives record 3 with eof false, and the third stays on 3 with eof true. "prior" then goes
// to row 2, so eof is no extra place behind the last row. bof works the same way at the top, and
// without rows both flags stay true.
TEST(Cursor, BeginningAndEndFlagsAfterEachMove) {
    const CursorCase cases[] = {
        {"no rows",
         0,
         {{"open", true, true, 0},
          {"next", true, true, 0},
          {"prior", true, true, 0},
          {"last", true, true, 0},
          {"first", true, true, 0},
          {"by +5", true, true, 0}}},
        {"one row",
         1,
         {{"open", true, false, 1},
          {"next", false, true, 1},
          {"next", false, true, 1},
          {"prior", true, false, 1},
          {"prior", true, false, 1},
          {"last", false, true, 1},
          {"first", true, false, 1}}},
        {"three rows",
         3,
         {{"open", true, false, 1},
          {"next", false, false, 2},
          {"next", false, false, 3},
          {"next", false, true, 3},
          {"prior", false, false, 2},
          {"prior", false, false, 1},
          {"prior", true, false, 1},
          {"last", false, true, 3},
          {"first", true, false, 1},
          {"by +5", false, true, 3},
          {"by -5", true, false, 1},
          {"by +1", false, false, 2},
          {"last", false, true, 3},
          {"recno 2", false, false, 2}}},
    };
    for (const auto& c : cases) {
        // A new data set for each case, as position and flags carry over from step to step.
        ProviderFixture fixture(c.rows);
        auto& set = *fixture.dataSet;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            SCOPED_TRACE(std::string(c.name) + ", step " + std::to_string(i) + " " + step.move);
            apply(set, step.move);
            EXPECT_EQ(set.bof(), step.bof);
            EXPECT_EQ(set.eof(), step.eof);
            EXPECT_EQ(set.recNo(), step.recNo);
        }
    }
}

// With five rows the cursor goes from 1 to 4, then to 5, where the second +10 finds no room and
// returns 0; -100 goes back to row 1, which is -4.
TEST(Cursor, MoveByReportsTheDistanceMoved) {
    ProviderFixture fixture(5);
    auto& set = *fixture.dataSet;
    set.open();
    EXPECT_EQ(set.moveBy(3), 3);
    EXPECT_EQ(set.moveBy(10), 1);
    EXPECT_EQ(set.moveBy(10), 0);
    EXPECT_EQ(set.moveBy(-100), -4);
    // The largest and smallest int must be cut to the rows there are; simply adding them to the
    // position could overflow.
    EXPECT_EQ(set.moveBy(std::numeric_limits<int>::max()), 4);
    EXPECT_EQ(set.moveBy(std::numeric_limits<int>::min()), -4);
}

TEST(Cursor, FieldsShowTheCurrentRow) {
    ProviderFixture fixture(3);
    auto& set = *fixture.dataSet;
    set.open();
    set.next();
    // The name is given in lower case on purpose: field names are found regardless of case.
    EXPECT_EQ(set.fieldByName(QStringLiteral("nimi")).displayText(), QStringLiteral("row2"));
    EXPECT_EQ(set.field(0).displayText(), QStringLiteral("2"));
    set.last();
    EXPECT_EQ(set.field(0).value(), Value{std::int64_t{3}});
}

// The set is never opened here. Each move must throw with the data set's name in the message, and
// a move that returns quietly counts as a failure.
TEST(Cursor, MovesOnAClosedDataSetAreRefused) {
    ProviderFixture fixture(3);
    auto& set = *fixture.dataSet;
    const std::function<void()> moves[] = {[&] { set.first(); }, [&] { set.next(); },
                                           [&] { set.prior(); }, [&] { set.last(); },
                                           [&] { set.moveBy(2); }};
    for (const auto& move : moves) {
        try {
            move();
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral(
                          "ClientDataSetLir: Cannot perform this operation on a closed dataset"));
        }
    }
}

} // namespace
} // namespace lirko
