/*
 * Checks the mapping from the positions a user sees to the rows of a dataset, under a filter, a
 * sort order or both. Some tests build a separate view on the dataset, which leaves its cursor
 * alone; others set the filter and order on the dataset itself, where the cursor has to follow.
 * Expected results are lists of source rows, that is, indexes into the six fixed rows in the order
 * read. For the dataset, recNo() counts positions in its view and storedRecNo() counts stored
 * rows, both from 1, hence the many additions and subtractions of 1.
 */
#include "data/dataset/DataSetView.h"

#include "TestDoubles.h"
#include "data/dataset/RowSearch.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace lirko {
namespace {

using test::makeRecord;

constexpr std::int32_t kDay2000 = 51544; // 2000-01-01, in days since 1858-11-17

// Used as column indexes, so the order must match both viewFields() and the values in viewRows().
enum Column { kId, kName, kPrice, kWhen, kRatio, kFlag, kNote };

std::vector<FieldDef> viewFields() {
    // Prices are held as whole hundredths: 1250 is shown as a text that contains 12.5, and -300 as
    // one that contains -3.
    FieldDef price{QStringLiteral("HINTA"), FieldType::ftBCD, 9, 9, 2, false, false};
    return {
        FieldDef{QStringLiteral("ID"), FieldType::ftInteger, 0, 0, 0, false, false},
        FieldDef{QStringLiteral("NIMI"), FieldType::ftString, 20, 0, 0, false, false},
        price,
        FieldDef{QStringLiteral("AIKA"), FieldType::ftDate, 0, 0, 0, false, false},
        FieldDef{QStringLiteral("SUHDE"), FieldType::ftFloat, 0, 0, 0, false, false},
        FieldDef{QStringLiteral("OK"), FieldType::ftBoolean, 0, 0, 0, false, false},
        FieldDef{QStringLiteral("NOTE"), FieldType::ftMemo, 0, 0, 0, false, false},
    };
}

// Dates are given as distances from 2000-01-01: day(3) is 2000-01-04 and day(-40) is 1999-11-22,
// which is why a filter for 1999-11 finds two rows.
Value day(int offset) {
    return DateTime{kDay2000 + offset, 0};
}

// Rows in the order read; source row = index. Values chosen so every column has NULLs and ties.
std::vector<std::vector<Value>> viewRows() {
    using I = std::int64_t;
    // The expected lists in the tests depend on these exact values. Rows 0 and 3 tie in price,
    // date and ratio, and rows 1 and 5 in price and date. Row 4 has an empty note, where rows 1, 3
    // and 5 have NULL. The third name is "äiti" in UTF-8.
    return {
        {I{1}, std::string("beta"), I{1250}, day(3), 0.5, I{1}, std::string("first note")},
        {I{2}, std::string("Alpha"), Value{}, day(-40), Value{}, I{0}, Value{}},
        {Value{}, std::string("\xc3\xa4iti"), I{-300}, Value{}, 2.25, Value{}, std::string("x")},
        {I{4}, Value{}, I{1250}, day(3), 0.5, I{1}, Value{}},
        {I{-7}, std::string("zeta"), I{99}, day(400), -1.0, I{0}, std::string("")},
        {I{6}, std::string("alpha"), Value{}, day(-40), 10.0, Value{}, Value{}},
    };
}

// Opens a fresh dataset with the six rows for each test, so edits and deletions in one test do not
// reach another.
class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        DataPacket packet;
        packet.fields = viewFields();
        for (const auto& values : viewRows())
            packet.rows.push_back(Row{makeRecord(values), nullptr});
        set.openPacket(std::move(packet));
    }
    // Reads the view from top to bottom as source rows, so a single comparison checks which rows
    // are shown, how many and in what order.
    std::vector<int> shown(const DataSetView& view) const {
        std::vector<int> rows;
        for (int p = 0; p < view.count(); ++p)
            rows.push_back(view.sourceRow(p));
        return rows;
    }
    ClientDataSet set{QStringLiteral("ViewSet")};
};

TEST_F(ViewTest, FilterShowsRowsWhoseDisplayTextContainsTheText) {
    struct Case {
        const char* name;
        const char* text;
        // -1 searches all columns. The column matters for a text such as "1", which also occurs in
        // prices and dates but in the ID of row 0 alone.
        int column;
        Qt::CaseSensitivity cs;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {"any column, case ignored", "ALPHA", -1, Qt::CaseInsensitive, {1, 5}},
        {"case kept when asked", "Alpha", -1, Qt::CaseSensitive, {1}},
        {"non-ASCII folded", "\xc3\x84IT", -1, Qt::CaseInsensitive, {2}},
        {"one column only", "1", kId, Qt::CaseInsensitive, {0}},
        {"in any column", "ta", -1, Qt::CaseInsensitive, {0, 4}},
        {"scaled number as shown", "12.5", kPrice, Qt::CaseInsensitive, {0, 3}},
        {"negative number as shown", "-3", -1, Qt::CaseInsensitive, {2}},
        {"date as shown", "1999-11", kWhen, Qt::CaseInsensitive, {1, 5}},
        {"float as shown", "2.25", kRatio, Qt::CaseInsensitive, {2}},
        {"boolean as shown", "true", kFlag, Qt::CaseInsensitive, {0, 3}},
        {"memo shows its type name, not its text", "note", kNote, Qt::CaseInsensitive, {}},
        {"non-null memo (MEMO)", "(MEMO)", kNote, Qt::CaseSensitive, {0, 2, 4}},
        {"null memo (Memo)", "(Memo)", kNote, Qt::CaseSensitive, {1, 3, 5}},
        {"nothing matches", "qqq", -1, Qt::CaseInsensitive, {}},
        {"empty text: no filter", "", -1, Qt::CaseInsensitive, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new view for each case, so no filter is carried over from the one before.
        DataSetView view(set);
        // Read as UTF-8 because one case has "ÄIT", which must match "äiti" when case is ignored.
        view.setFilter(QString::fromUtf8(c.text), c.column, c.cs);
        EXPECT_EQ(shown(view), c.rows);
    }
}

TEST_F(ViewTest, SortOrdersByValueWithNullsFirstAndTiesInTheOrderRead) {
    struct Case {
        const char* name;
        int column;
        SortDirection direction;
        std::vector<int> rows;
    };
    // Descending is not ascending read backwards. For the price, the NULLs of rows 1 and 5 stay in
    // front, then come rows 0 and 3 with 1250 in the order read, then row 4 with 99 and row 2 with
    // -300.
    const Case cases[] = {
        {"integer ascending", kId, SortDirection::Ascending, {2, 4, 0, 1, 3, 5}},
        {"integer descending, NULL still first",
         kId,
         SortDirection::Descending,
         {2, 5, 3, 1, 0, 4}},
        {"scaled number, ties kept", kPrice, SortDirection::Ascending, {1, 5, 2, 4, 0, 3}},
        {"scaled number descending, ties kept",
         kPrice,
         SortDirection::Descending,
         {1, 5, 0, 3, 4, 2}},
        {"date by value", kWhen, SortDirection::Ascending, {2, 1, 5, 0, 3, 4}},
        {"float by value", kRatio, SortDirection::Ascending, {1, 4, 0, 3, 2, 5}},
        {"boolean", kFlag, SortDirection::Ascending, {2, 5, 1, 4, 0, 3}},
        {"memo by its text, empty text after NULL",
         kNote,
         SortDirection::Ascending,
         {1, 3, 5, 4, 0, 2}},
        {"none: the order read", kId, SortDirection::None, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataSetView view(set);
        view.setSort(c.column, c.direction);
        EXPECT_EQ(shown(view), c.rows);
    }
}

TEST_F(ViewTest, TextsSortByTheLocalesCollation) {
    struct Case {
        const char* name;
        const char* locale;
        SortDirection direction;
        std::vector<int> rows;
    };
    // "äiti": after "zeta" in Finnish, an "a" in German (before "alpha"); "Alpha" and "alpha"
    // differ only in case, which the collation puts lower case first.
    const Case cases[] = {
        {"Finnish", "fi_FI", SortDirection::Ascending, {3, 5, 1, 0, 4, 2}},
        {"German", "de_DE", SortDirection::Ascending, {3, 2, 5, 1, 0, 4}},
        {"Finnish descending", "fi_FI", SortDirection::Descending, {3, 2, 4, 0, 1, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataSetView view(set);
        // The collation comes from the view's locale and not from the machine's, so the expected
        // order does not depend on where the test runs.
        view.setCollationLocale(QLocale(QString::fromLatin1(c.locale)));
        view.setSort(kName, c.direction);
        EXPECT_EQ(shown(view), c.rows);
    }
}

TEST_F(ViewTest, FilterAndSortTogetherAndTheRowsReadStayAsTheyAre) {
    DataSetView view(set);
    view.setFilter(QStringLiteral("a"), kName);
    view.setCollationLocale(QLocale(QStringLiteral("fi_FI")));
    view.setSort(kName, SortDirection::Descending);
    // The filter keeps beta, Alpha, zeta and alpha. It drops row 2, since the ä of "äiti" does not
    // count as an a, and row 3, whose name is NULL.
    EXPECT_EQ(shown(view), (std::vector<int>{4, 0, 1, 5}));
    // The dataset's rows and cursor are untouched.
    EXPECT_EQ(set.recNo(), 1);
    for (int row = 0; row < set.recordCount(); ++row) {
        SCOPED_TRACE(row);
        // Compared with a fresh copy of the source values, so a view that reordered the dataset's
        // own rows would be noticed.
        EXPECT_EQ(set.rowAt(row).current.value(kId, SlotKind::Int),
                  viewRows()[static_cast<std::size_t>(row)][kId]);
    }
    // The two settings are independent: taking the order away leaves the filtered rows in the
    // order read, and the view is inactive once the filter is cleared too.
    view.setSort(kName, SortDirection::None);
    EXPECT_EQ(shown(view), (std::vector<int>{0, 1, 4, 5}));
    view.clearFilter();
    EXPECT_FALSE(view.active());
    EXPECT_EQ(shown(view), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// The view is a mapping only: the cursor is the dataset's, and it keeps its row through the
// view's changes.
TEST_F(ViewTest, CurrentRowIsKeptAcrossFilterAndSort) {
    struct Case {
        const char* name;
        int current;         // source row current before
        const char* filter;  // on the name column
        SortDirection order; // of the id column
        int expected;        // source row current after
    };
    const Case cases[] = {
        {"shown row stays current when sorted", 3, "", SortDirection::Descending, 3},
        {"shown row stays current when filtered", 5, "alpha", SortDirection::None, 5},
        {"hidden row: the next shown in the order read", 2, "alpha", SortDirection::None, 5},
        {"hidden row, none after: the one before", 5, "beta", SortDirection::None, 0},
        {"hidden row, sorted: the next shown in the view's order", 4, "alpha",
         SortDirection::Ascending, 1},
        {"nothing shown: no current row", 0, "qqq", SortDirection::None, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one dataset. Without a filter or an order, position and stored row
        // agree, so setRecNo() below picks exactly the row the case names.
        set.setFilter({});
        set.setSort(kId, SortDirection::None);
        set.setRecNo(c.current + 1);
        ASSERT_EQ(set.storedRecNo(), c.current + 1);
        // The order is set before the filter because the next shown row is looked for in that
        // order. From row 4 in the ID order 2, 4, 0, 1, 3, 5, the filter "alpha" hides row 0 and
        // shows row 1, so row 1 becomes current.
        set.setSort(kId, c.order);
        set.setFilter(QString::fromLatin1(c.filter), kName);
        // With nothing shown storedRecNo() is 0, which the subtraction turns into the table's -1.
        EXPECT_EQ(set.storedRecNo() - 1, c.expected);
        if (c.expected >= 0) {
            // Taking the filter and the order away again keeps the row.
            set.setFilter({});
            set.setSort(kId, SortDirection::None);
            EXPECT_EQ(set.storedRecNo() - 1, c.expected);
            EXPECT_EQ(set.recNo(), c.expected + 1);
        }
    }
}

// A filter or an order set while a row is being edited posts it first; the new settings follow
// the edited row, not the row its post under the old settings moved the cursor to.
TEST_F(ViewTest, ANewFilterOrOrderFollowsTheRowThatWasBeingEdited) {
    struct Case {
        const char* name;
        int edited;         // source row, shown under the filter "a"
        const char* value;  // its new name, which "a" hides
        const char* filter; // the new filter on the name column, or null for a title click
        int expected;       // source row current afterwards
    };
    // In the last case row 0 becomes "zzz", which the filter "a" hides. By name it belongs after
    // Alpha, alpha and zeta, so no shown row follows it and the last one, row 4, becomes current.
    const Case cases[] = {
        {"the filter cleared: the edited row stays current", 1, "qqq", "", 1},
        {"another filter that shows it", 1, "qqq", "q", 1},
        {"a title click: the first shown row after it in the new order, else the last", 0, "zzz",
         nullptr, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the old settings for each case; rows 0, 1, 4 and 5 are shown, so each row edited
        // below has a position.
        set.setSort(kName, SortDirection::None);
        set.setFilter(QStringLiteral("a"), kName); // rows 0, 1, 4, 5
        set.setRecNo(set.view().positionOf(c.edited) + 1);
        set.edit();
        set.field(kName).setValue(Value{std::string(c.value)});
        // No post is called in this test: changing the filter or the order must do it, as the
        // checks of the state and the stored name confirm.
        if (c.filter)
            set.setFilter(QString::fromLatin1(c.filter), kName);
        else
            set.setSort(kName, SortDirection::Ascending); // Alpha, alpha, zeta
        EXPECT_EQ(set.state(), DataSetState::dsBrowse);
        EXPECT_EQ(set.storedRow(c.edited).current.bytesValue(kName), c.value);
        EXPECT_EQ(set.storedRecNo() - 1, c.expected);
        // Both ways of counting must point at the same row after the view has been rebuilt.
        EXPECT_EQ(set.recNo() - 1, set.view().positionOf(c.expected));
        // Takes the new name back, so the next case starts from the original rows.
        set.undo();
    }
}

TEST_F(ViewTest, NavigationFollowsTheViewOrder) {
    set.setSort(kId, SortDirection::Ascending); // 2, 4, 0, 1, 3, 5
    set.first();
    EXPECT_TRUE(set.bof());
    EXPECT_EQ(set.storedRecNo() - 1, 2);
    set.next();
    EXPECT_EQ(set.storedRecNo() - 1, 4);
    // Position 2 of the view holds source row 4: recNo() follows the order shown, and
    // storedRecNo() stays with the storage.
    EXPECT_EQ(set.recNo(), 2);
    set.last();
    EXPECT_TRUE(set.eof());
    EXPECT_EQ(set.storedRecNo() - 1, 5);
    // Going on from the last row must leave both the cursor and the end mark as they are.
    set.next();
    EXPECT_TRUE(set.eof());
    EXPECT_EQ(set.storedRecNo() - 1, 5);
    // Stepping back from the end clears the mark and goes to row 3, the one before row 5 in the
    // view.
    set.prior();
    EXPECT_FALSE(set.eof());
    EXPECT_EQ(set.storedRecNo() - 1, 3);
    // The third position in 2, 4, 0, 1, 3, 5 is row 0.
    set.setRecNo(3);
    EXPECT_EQ(set.storedRecNo() - 1, 0);
    set.setFilter(QStringLiteral("alpha"), kName);
    EXPECT_EQ(set.view().positionOf(0), -1); // hidden
    // Counts the shown rows, not the stored ones: Alpha and alpha.
    EXPECT_EQ(set.recordCount(), 2);
}

TEST_F(ViewTest, RebuildAfterAnEditKeepsTheOrderAndTheCurrentRow) {
    set.setSort(kId, SortDirection::Ascending);
    // Row 0 (ID 1) gets ID 100: it moves to the end of the view; the change log has it alone.
    set.setRecNo(set.view().positionOf(0) + 1);
    set.edit();
    set.field(kId).setValue(std::int64_t{100});
    set.post();
    // By ID the rows now read NULL, -7, 2, 4, 6, 100. The source rows keep their numbers, since an
    // edit moves a row in the view and not in storage.
    EXPECT_EQ(shown(set.view()), (std::vector<int>{2, 4, 1, 3, 5, 0}));
    EXPECT_EQ(set.storedRecNo() - 1, 0);
    // The move in the view is not a change of the data; the log holds the edit and nothing else.
    EXPECT_EQ(set.changeCount(), 1);
    EXPECT_EQ(set.storedRow(0).current.intValue(kId), 100);
}

TEST_F(ViewTest, RebuildAfterDeleteAndInsertFollowsTheDataSetsCurrentRow) {
    set.setSort(kId, SortDirection::Ascending); // 2, 4, 0, 1, 3, 5
    // Deleting the row of ID 2 moves the later rows up by one; the next shown row is current.
    set.setRecNo(set.view().positionOf(1) + 1);
    set.deleteRecord();
    // After the deletion the old rows 2, 3, 4 and 5 are numbered 1, 2, 3 and 4, so the former 2,
    // 4, 0, 3, 5 reads 1, 3, 0, 2, 4. The next row shown after the deleted one was the old row 3,
    // now row 2.
    EXPECT_EQ(shown(set.view()), (std::vector<int>{1, 3, 0, 2, 4}));
    EXPECT_EQ(set.storedRecNo() - 1, 2);
    // A new row of ID 0 goes after -7; the change log keeps the order of the changes.
    set.append();
    set.field(kId).setValue(std::int64_t{0});
    set.post();
    // The new row is stored last, as row 5, but its ID 0 places it between -7 in row 3 and 1 in
    // row 0. The cursor goes with it.
    EXPECT_EQ(shown(set.view()), (std::vector<int>{1, 3, 5, 0, 2, 4}));
    EXPECT_EQ(set.storedRecNo() - 1, 5);
    const std::vector<const Row*> log = set.changeLog();
    // The deleted row is gone from the view and from storage numbering, yet it stays in the log
    // ahead of the later insertion.
    ASSERT_EQ(log.size(), 2U);
    EXPECT_EQ(log[0]->change->status, RowStatus::Deleted);
    EXPECT_EQ(log[1]->change->status, RowStatus::Inserted);
}

// Enough rows that an unstable sort would shuffle equal ones; texts tie in the collation too.
TEST(ViewTies, EqualValuesKeepTheOrderReadInBothDirections) {
    struct Case {
        const char* name;
        int column;
        SortDirection direction;
    };
    const Case cases[] = {
        {"integer ascending", kId, SortDirection::Ascending},
        {"integer descending", kId, SortDirection::Descending},
        {"text ascending", kName, SortDirection::Ascending},
        {"text descending", kName, SortDirection::Descending},
    };
    DataPacket packet;
    packet.fields = viewFields();
    constexpr int kRows = 300;
    for (int i = 0; i < kRows; ++i) {
        // Gives the keys 0, 2, 4, 1, 3 over and over, so each of the five values occurs 60 times
        // and equal ones are spread through the rows. The text is the letter at the same distance
        // from 'a', so it sorts as the number does.
        const int key = (i * 7) % 5;
        packet.rows.push_back(
            Row{makeRecord({std::int64_t{key}, std::string(1, static_cast<char>('a' + key)),
                            Value{}, Value{}, Value{}, Value{}, Value{}}),
                nullptr});
    }
    ClientDataSet set{QStringLiteral("TieSet")};
    set.openPacket(std::move(packet));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataSetView view(set);
        view.setSort(c.column, c.direction);
        // Fatal, because the loop below asks for every position up to kRows.
        ASSERT_EQ(view.count(), kRows);
        // Comparing neighbours is enough: where the keys differ they must strictly rise or fall,
        // so equal keys stand together, and within such a run the source rows must rise.
        for (int p = 1; p < kRows; ++p) {
            const int before = view.sourceRow(p - 1);
            const int after = view.sourceRow(p);
            // The key is worked out again from the source row, so no value has to be read from the
            // dataset.
            const int keyBefore = (before * 7) % 5;
            const int keyAfter = (after * 7) % 5;
            // This holds for descending order as well: equal rows must not be turned round along
            // with the keys.
            if (keyBefore == keyAfter)
                ASSERT_LT(before, after) << "at " << p;
            else if (c.direction == SortDirection::Ascending)
                ASSERT_LT(keyBefore, keyAfter) << "at " << p;
            else
                ASSERT_GT(keyBefore, keyAfter) << "at " << p;
        }
    }
}

// The search starts next to the given position, goes round past the end or the start, and tries
// the position it started from last. That is why a text found in the current row alone is reported
// there as wrapped.
TEST_F(ViewTest, SearchGoesRoundAndSaysSo) {
    struct Case {
        const char* name;
        bool sorted; // by ID ascending: 2, 4, 0, 1, 3, 5
        // A position in the view, not a source row; -1 means no current row, and a forward search
        // then begins at the first position without counting as wrapped.
        int from;    // position
        SearchDirection direction;
        const char* text;
        int column;
        // Also a position in the view, -1 when nothing is found. In the ID order, "beta" is source
        // row 0 at position 2; a search from position 4 tries 5, goes round and reaches it, so
        // wrapped is true.
        int position;
        bool wrapped;
    };
    const Case cases[] = {
        {"next match after the current row", false, 0, SearchDirection::Forward, "alpha", -1, 1,
         false},
        {"next again", false, 1, SearchDirection::Forward, "ALPHA", -1, 5, false},
        {"past the end: from the start", false, 5, SearchDirection::Forward, "alpha", -1, 1, true},
        {"previous", false, 5, SearchDirection::Backward, "alpha", -1, 1, false},
        {"before the start: from the end", false, 1, SearchDirection::Backward, "alpha", -1, 5,
         true},
        {"only the current row matches", false, 4, SearchDirection::Forward, "zeta", -1, 4, true},
        {"one column", false, 0, SearchDirection::Forward, "4", kId, 3, false},
        {"nothing", false, 0, SearchDirection::Forward, "qqq", -1, -1, false},
        {"empty text finds nothing", false, 0, SearchDirection::Forward, "", -1, -1, false},
        {"no current row: from the first", false, -1, SearchDirection::Forward, "beta", -1, 0,
         false},
        {"in the view's order", true, 0, SearchDirection::Forward, "alpha", kName, 3, false},
        {"in the view's order, round", true, 4, SearchDirection::Forward, "beta", -1, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataSetView view(set);
        if (c.sorted)
            view.setSort(kId, SortDirection::Ascending);
        // The dataset supplies the texts and the view supplies the order and the rows that take
        // part, so the same text is met in a different place once the view is sorted.
        const SearchMatch match =
            findRow(set, view, c.from, c.direction, QString::fromLatin1(c.text), c.column);
        EXPECT_EQ(match.position, c.position);
        EXPECT_EQ(match.wrapped, c.wrapped);
    }
}

} // namespace
} // namespace lirko
