// The cached result set seen through a filter and an order: the cursor, the counts and the rows
// of the bound controls follow the view, while the rows read, the change log and the apply keep
// the order read.

#include "TestDoubles.h"
#include "data/dataset/DataSetView.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace lirko {
namespace {

using test::ProviderFixture;

enum ViewedColumn { kViewedId, kViewedName };
// Works as a marker because no row here has the ID -1. A bare -1 in the filter and sort calls
// below is a column argument and unrelated to it.
constexpr int kNull = -1; // an ID that is NULL

// Rows in the order read: NULLs in both sorted columns, ties in the name.
const std::vector<std::pair<int, const char*>> kTable = {
    {1, "beta"}, {2, "alpha"}, {kNull, "gamma"}, {4, nullptr}, {5, "beta"}, {6, "delta"},
};

int idOf(const Record& record) {
    return record.isNull(kViewedId) ? kNull : static_cast<int>(record.intValue(kViewedId));
}

// The IDs of the shown rows, by rowAt (what the grid draws).
std::vector<int> shownIds(const ClientDataSet& set) {
    std::vector<int> ids;
    for (int i = 0; i < set.recordCount(); ++i)
        ids.push_back(idOf(set.rowAt(i).current));
    return ids;
}

// Goes by storedCount() and storedRow(), so hidden rows are included and the list tells where an
// inserted row was put in the order read.
std::vector<int> storedIds(const ClientDataSet& set) {
    std::vector<int> ids;
    for (int i = 0; i < set.storedCount(); ++i)
        ids.push_back(idOf(set.storedRow(i).current));
    return ids;
}

// Reads through the field, so it checks the row under the cursor and not one fetched by index. A
// set ID must be held as std::int64_t, otherwise std::get throws.
int currentId(const ClientDataSet& set) {
    return set.field(kViewedId).isNull()
               ? kNull
               : static_cast<int>(std::get<std::int64_t>(set.field(kViewedId).value()));
}

// The IDs met by the cursor from first() to the end flag, and from last() to the beginning flag.
std::vector<int> walkForward(ClientDataSet& set) {
    std::vector<int> ids;
    for (set.first(); !set.eof(); set.next())
        ids.push_back(currentId(set));
    return ids;
}

// Puts each ID in front of those already met, so a correct walk back gives the same list as
// walkForward().
std::vector<int> walkBackward(ClientDataSet& set) {
    std::vector<int> ids;
    for (set.last(); !set.bof(); set.prior())
        ids.insert(ids.begin(), currentId(set));
    return ids;
}

class ViewedDataSet : public ::testing::Test {
protected:
    void SetUp() override {
        fixture.provider.table.clear();
        for (const auto& [id, name] : kTable) {
            fixture.provider.table.push_back({id == kNull ? Value{} : Value{std::int64_t{id}},
                                              name ? Value{std::string(name)} : Value{}, Value{}});
        }
        set().open();
    }
    ClientDataSet& set() { return *fixture.dataSet; }
    // Searches the shown rows only, so a hidden row counts as not found; kNull finds the row with
    // the NULL ID. FAIL() returns from this helper alone: the calling test goes on, with the
    // cursor left at the end.
    void moveToId(int id) {
        for (set().first(); !set().eof(); set().next()) {
            if (currentId(set()) == id)
                return;
        }
        FAIL() << "no shown row with ID " << id;
    }

    ProviderFixture fixture{0};
    // Has to list the IDs of kTable in the same sequence; change both together.
    const std::vector<int> readOrder{1, 2, kNull, 4, 5, 6};
};

TEST_F(ViewedDataSet, CursorCountsAndRowsFollowTheView) {
    struct Case {
        const char* name;
        const char* filter;
        // -1 searches every column, a column number that one alone: "4" looked for in the names
        // finds nothing, although a row has the ID 4.
        int filterColumn;
        int sortColumn;
        SortDirection direction;
        std::vector<int> ids;
    };
    // Descending is not ascending reversed. NULLs come first either way, and rows 1 and 5, both
    // named beta, stay in the order read: by name the lists are 4, 2, 1, 5, 6, NULL and 4, NULL,
    // 6, 1, 5, 2. A NULL name does not match "a", so that filter hides row 4.
    const Case cases[] = {
        {"sort by number, NULL first",
         "",
         -1,
         kViewedId,
         SortDirection::Ascending,
         {kNull, 1, 2, 4, 5, 6}},
        {"sort by number descending, NULL still first",
         "",
         -1,
         kViewedId,
         SortDirection::Descending,
         {kNull, 6, 5, 4, 2, 1}},
        {"sort by text, ties in the order read",
         "",
         -1,
         kViewedName,
         SortDirection::Ascending,
         {4, 2, 1, 5, 6, kNull}},
        {"sort by text descending, ties in the order read",
         "",
         -1,
         kViewedName,
         SortDirection::Descending,
         {4, kNull, 6, 1, 5, 2}},
        {"filter in every column", "ta", -1, kViewedId, SortDirection::None, {1, 5, 6}},
        {"filter in one column", "4", kViewedName, kViewedId, SortDirection::None, {}},
        {"filter and order",
         "a",
         kViewedName,
         kViewedName,
         SortDirection::Descending,
         {kNull, 6, 1, 5, 2}},
        {"filter hiding every row", "zzz", -1, kViewedId, SortDirection::Ascending, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set().setFilter(QString::fromUtf8(c.filter), c.filterColumn);
        set().setSort(c.sortColumn, c.direction);
        EXPECT_EQ(shownIds(set()), c.ids);
        EXPECT_EQ(set().recordCount(), static_cast<int>(c.ids.size()));
        EXPECT_EQ(set().isEmpty(), c.ids.empty());
        EXPECT_EQ(walkForward(set()), c.ids);
        EXPECT_EQ(walkBackward(set()), c.ids);
        if (c.ids.empty()) {
            EXPECT_EQ(set().recNo(), 0);
            EXPECT_TRUE(set().bof() && set().eof());
        } else {
            set().last();
            EXPECT_EQ(set().recNo(), static_cast<int>(c.ids.size()));
            set().setRecNo(1);
            EXPECT_EQ(currentId(set()), c.ids.front());
            // moveBy() returns the steps made, not the steps asked for: with six rows shown, the
            // jump from row 1 stops at row 6 and gives 5. Trying to go past the last row also sets
            // eof().
            EXPECT_EQ(set().moveBy(100), static_cast<int>(c.ids.size()) - 1);
            EXPECT_TRUE(set().eof());
        }
        EXPECT_EQ(storedIds(set()), readOrder);
        EXPECT_EQ(set().changeCount(), 0);
        set().setFilter({});
        set().setSort(-1, SortDirection::None);
        EXPECT_EQ(shownIds(set()), readOrder);
    }
}

// Each case starts on ID 5, which is row 4 when sorted by name (4, 2, 1, 5, 6, NULL). If the new
// view shows it, it stays current and only its number changes. If not, a replacement is looked for
// in the order read: the filter "l" leaves 2 and 6, and 6 comes after 5 there.
TEST_F(ViewedDataSet, CurrentRowIsKeptWhenTheViewChanges) {
    struct Case {
        const char* name;
        std::function<void(ClientDataSet&)> change;
        int current; // the ID current afterwards
        int recNo;
    };
    // From the row of ID 5, sorted by name.
    const Case cases[] = {
        {"another order", [](ClientDataSet& s) { s.setSort(kViewedId, SortDirection::Descending); },
         5, 3},
        {"back to the order read", [](ClientDataSet& s) { s.setSort(-1, SortDirection::None); }, 5,
         5},
        {"a filter showing it", [](ClientDataSet& s) { s.setFilter(QStringLiteral("BETA")); }, 5,
         2},
        {"a filter hiding it: the next row read that is shown",
         [](ClientDataSet& s) { s.setFilter(QStringLiteral("l"), kViewedName); }, 6, 2},
        {"a filter hiding it and every later row: the one before",
         [](ClientDataSet& s) { s.setFilter(QStringLiteral("alpha")); }, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set().setFilter({});
        set().setSort(kViewedName, SortDirection::Ascending);
        moveToId(5);
        c.change(set());
        EXPECT_EQ(currentId(set()), c.current);
        EXPECT_EQ(set().recNo(), c.recNo);
    }
    // Clearing the filter shows every row again, the current one kept.
    set().setFilter({});
    set().setSort(-1, SortDirection::None);
    // Goes on from the last case, which left ID 2 current; in the order read that is row 2.
    EXPECT_EQ(currentId(set()), 2);
    EXPECT_EQ(set().recNo(), 2);
}

// A view without rows has no current row to keep, so when the rows come back the cursor starts on
// the first one and eof() is cleared.
TEST_F(ViewedDataSet, ClearingAFilterThatHidEveryRowStartsAtTheFirstRow) {
    set().setFilter(QStringLiteral("zzz"));
    EXPECT_EQ(set().recNo(), 0);
    set().setFilter({});
    EXPECT_EQ(set().recNo(), 1);
    EXPECT_EQ(currentId(set()), 1);
    EXPECT_TRUE(set().bof());
    EXPECT_FALSE(set().eof());
}

// Each case works on ID 5, row 3 of the view NULL, 6, 5, 4, 2, 1. Posting sorts the row anew in
// the view but leaves it in place among the stored rows: given the ID 0, it goes to the end of the
// view and remains fifth in the order read.
TEST_F(ViewedDataSet, ChangesInsideTheViewGoToTheChangeLogInTheOrderRead) {
    struct Case {
        const char* name;
        std::function<void(ClientDataSet&)> change; // on the row of ID 5, sorted by ID descending
        std::vector<int> shown;
        // The view decides which row this is: after 5 is deleted it is 4, though 6 follows 5 in
        // the order read.
        int current;
        std::vector<int> stored;
        std::vector<RowStatus> log;
    };
    const auto setName = [](ClientDataSet& s, const char* name) {
        s.edit();
        s.field(kViewedName).setText(QString::fromUtf8(name));
        s.post();
    };
    const Case cases[] = {
        {"edit that moves the row",
         [](ClientDataSet& s) {
             s.edit();
             s.field(kViewedId).setValue(std::int64_t{0});
             s.post();
         },
         {kNull, 6, 4, 2, 1, 0},
         0,
         {1, 2, kNull, 4, 0, 6},
         {RowStatus::Modified}},
        {"edit that keeps it",
         [&](ClientDataSet& s) { setName(s, "epsilon"); },
         {kNull, 6, 5, 4, 2, 1},
         5,
         {1, 2, kNull, 4, 5, 6},
         {RowStatus::Modified}},
        {"insert: shown in place while new, sorted when posted",
         [](ClientDataSet& s) {
             // The new row goes in before the current one, so it takes row 3 and counts at once.
             // Only post() sorts it, here between 4 and 2.
             s.insert();
             EXPECT_EQ(s.recNo(), 3);
             EXPECT_EQ(s.recordCount(), 7);
             s.field(kViewedId).setValue(std::int64_t{3});
             s.post();
         },
         {kNull, 6, 5, 4, 3, 2, 1},
         3,
         {1, 2, kNull, 4, 3, 5, 6},
         {RowStatus::Inserted}},
        {"append: shown last while new",
         [](ClientDataSet& s) {
             // Row 7 is its place only while it is new: the posted ID 9 belongs right after NULL,
             // while among the stored rows it stays at the end.
             s.append();
             EXPECT_EQ(s.recNo(), 7);
             s.field(kViewedId).setValue(std::int64_t{9});
             s.post();
         },
         {kNull, 9, 6, 5, 4, 2, 1},
         9,
         {1, 2, kNull, 4, 5, 6, 9},
         {RowStatus::Inserted}},
        {"insert cancelled",
         [](ClientDataSet& s) {
             s.insert();
             s.cancel();
         },
         {kNull, 6, 5, 4, 2, 1},
         5,
         {1, 2, kNull, 4, 5, 6},
         {}},
        {"delete: the next row of the view becomes current",
         [](ClientDataSet& s) { s.deleteRecord(); },
         {kNull, 6, 4, 2, 1},
         4,
         {1, 2, kNull, 4, 6},
         {RowStatus::Deleted}},
        {"delete then undo",
         [](ClientDataSet& s) {
             s.deleteRecord();
             s.undo();
         },
         {kNull, 6, 5, 4, 2, 1},
         5,
         {1, 2, kNull, 4, 5, 6},
         {}},
        {"edit then revert row",
         [](ClientDataSet& s) {
             s.edit();
             s.field(kViewedId).setValue(std::int64_t{0});
             s.post();
             s.revertRow();
         },
         {kNull, 6, 5, 4, 2, 1},
         5,
         {1, 2, kNull, 4, 5, 6},
         {}},
        {"several changes then revert all",
         [](ClientDataSet& s) {
             // When revertAll() runs, the cursor is on the appended row, which goes away; the
             // deleted row 5 returns and must be current.
             s.deleteRecord();
             s.append();
             s.field(kViewedId).setValue(std::int64_t{9});
             s.post();
             s.revertAll();
         },
         {kNull, 6, 5, 4, 2, 1},
         5,
         {1, 2, kNull, 4, 5, 6},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reopening discards the changes of the case before, which were not applied, and reads the
        // table again. Closing also drops the order, so it has to be set again before moving to ID
        // 5.
        fixture.dataSet->close();
        set().open();
        set().setSort(kViewedId, SortDirection::Descending);
        moveToId(5);
        c.change(set());
        EXPECT_EQ(shownIds(set()), c.shown);
        EXPECT_EQ(currentId(set()), c.current);
        EXPECT_EQ(storedIds(set()), c.stored);
        std::vector<RowStatus> log;
        for (const Row* row : set().changeLog())
            log.push_back(row->change->status);
        EXPECT_EQ(log, c.log);
    }
}

// The filter shows 1 and 5. With its new name posted, row 1 no longer matches and the cursor
// passes to 5, but the change still counts.
TEST_F(ViewedDataSet, AnEditThatLeavesTheFilterHidesTheRow) {
    set().setFilter(QStringLiteral("beta"));
    moveToId(1);
    set().edit();
    set().field(kViewedName).setText(QStringLiteral("omega"));
    set().post();
    EXPECT_EQ(shownIds(set()), (std::vector<int>{5}));
    EXPECT_EQ(currentId(set()), 5);
    EXPECT_EQ(set().changeCount(), 1);
    // Shown again once the filter goes, with its new value.
    set().setFilter({});
    EXPECT_EQ(set().storedRow(0).current.bytesValue(kViewedName), "omega");
}

// The three changes end differently: 6 is deleted, 1 is hidden because "zulu" has no "a", and 2
// stays shown as 7. All three must reach the provider, in one apply and in the order they were
// made.
TEST_F(ViewedDataSet, ApplySendsEveryChangeInLogOrderShownOrNot) {
    set().setFilter(QStringLiteral("a"), kViewedName);
    set().setSort(kViewedId, SortDirection::Descending); // NULL, 6, 5, 2, 1
    moveToId(6);
    set().deleteRecord();
    moveToId(1);
    set().edit();
    set().field(kViewedName).setText(QStringLiteral("zulu")); // leaves the filter
    set().post();
    moveToId(2);
    set().edit();
    set().field(kViewedId).setValue(std::int64_t{7});
    set().post();
    ASSERT_EQ(shownIds(set()), (std::vector<int>{kNull, 7, 5}));
    EXPECT_EQ(currentId(set()), 7);

    EXPECT_EQ(set().applyUpdates(0), 0);
    ASSERT_EQ(fixture.provider.applies.size(), 1U);
    const auto& applied = fixture.provider.applies.front();
    ASSERT_EQ(applied.size(), 3U);
    EXPECT_EQ(applied[0].status, RowStatus::Deleted);
    EXPECT_EQ(std::get<std::int64_t>(applied[0].original[kViewedId]), 6);
    EXPECT_EQ(applied[1].status, RowStatus::Modified);
    EXPECT_EQ(std::get<std::string>(applied[1].current[kViewedName]), "zulu");
    EXPECT_EQ(applied[2].status, RowStatus::Modified);
    EXPECT_EQ(std::get<std::int64_t>(applied[2].current[kViewedId]), 7);
    // After the apply the view and its current row stay.
    EXPECT_EQ(set().changeCount(), 0);
    EXPECT_EQ(shownIds(set()), (std::vector<int>{kNull, 7, 5}));
    EXPECT_EQ(currentId(set()), 7);
}

// Unlike closing, a refresh keeps the order and the current row. ID 4 starts as row 4 of NULL, 6,
// 5, 4, 2, 1 and becomes row 3, since 5 above it is gone.
TEST_F(ViewedDataSet, RefreshReadsTheRowsAgainThroughTheView) {
    set().setSort(kViewedId, SortDirection::Descending);
    moveToId(4);
    // Another user's changes: a new row, and ID 5 gone.
    fixture.provider.table.push_back({std::int64_t{3}, std::string("beta"), Value{}});
    // Index 4 is still ID 5, because the row just added went to the end.
    fixture.provider.table.erase(fixture.provider.table.begin() + 4);
    set().refresh();
    EXPECT_EQ(shownIds(set()), (std::vector<int>{kNull, 6, 4, 3, 2, 1}));
    EXPECT_EQ(storedIds(set()), (std::vector<int>{1, 2, kNull, 4, 6, 3}));
    EXPECT_EQ(set().recordCount(), 6);
    EXPECT_EQ(currentId(set()), 4);
    EXPECT_EQ(set().recNo(), 3);
    EXPECT_EQ(set().view().sortColumn(), kViewedId);
}

// Distances count rows of the view. ID 1 is sixth after the sort, so last() moves by 0, prior() by
// -1, and first() goes from row 5 to row 1, which is -4. In the order read, last() would have
// moved by 5.
TEST_F(ViewedDataSet, ControlsHearOfViewChangesAndMovesInViewPositions) {
    DataSource source(QStringLiteral("DataSourceLir"));
    source.setDataSet(&set());
    test::RecordingLink link;
    link.setDataSource(&source);
    // Discards whatever was recorded while the link was being connected, so the list compared
    // below starts with the sort.
    link.events.clear();
    set().setSort(kViewedId, SortDirection::Descending); // NULL, 6, 5, 4, 2, 1; row 1 current
    set().last();
    set().prior();
    set().first();
    EXPECT_EQ(link.events,
              (QStringList{QStringLiteral("changed"), QStringLiteral("scrolled 0"),
                           QStringLiteral("scrolled -1"), QStringLiteral("scrolled -4")}));
}

TEST_F(ViewedDataSet, ClosingDropsTheView) {
    set().setFilter(QStringLiteral("beta"));
    set().setSort(kViewedId, SortDirection::Descending);
    fixture.dataSet->close();
    set().open();
    EXPECT_FALSE(set().view().active());
    EXPECT_EQ(shownIds(set()), readOrder);
}

} // namespace
} // namespace lirko
