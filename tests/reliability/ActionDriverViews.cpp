// The actions on the rows shown: a title click (sort), the filter, the cursor's moves and find.
#include "ActionDriver.h"
#include "data/dataset/DataSetView.h"
#include "data/dataset/RowSearch.h"

#include <gtest/gtest.h>

namespace lirko::test {

// Only picks and notes the order: the caller gives the same pair to the dataset and to the model.
std::pair<int, SortDirection> ActionDriver::someSort() {
    const int column = pick(3);
    const auto direction = static_cast<SortDirection>(pick(3));
    note("sort " + std::to_string(column) + " " + std::to_string(static_cast<int>(direction)));
    return {column, direction};
}

std::pair<QString, int> ActionDriver::someFilter() {
    // On NIMI, or on every column, where IDs and pays show as their digits.
    static const char* const names[] = {"", "a", "i", "e", "li", "x", "o"};
    static const char* const anywhere[] = {"", "1", "10", "5", "a", "00"};
    const bool everyColumn = chance(30);
    const QString text =
        QString::fromLatin1(everyColumn ? anywhere[pick(static_cast<int>(std::size(anywhere)))]
                                        : names[pick(static_cast<int>(std::size(names)))]);
    note("filter '" + text.toStdString() + "'" + (everyColumn ? " in every column" : ""));
    return {text, everyColumn ? -1 : kName};
}

// Without a direction the model holds column -1, whatever column was picked: (2, None) becomes -1
// and None. Model::before reads the column only when there is a direction.
void ActionDriver::setModelSort(const std::pair<int, SortDirection>& order) {
    model_.sortColumn = order.second == SortDirection::None ? -1 : order.first;
    model_.direction = order.second;
}

void ActionDriver::setModelFilter(const std::pair<QString, int>& filter) {
    model_.filter = filter.first;
    model_.filterColumn = filter.second;
}

void ActionDriver::sort() {
    const auto order = someSort();
    ds().setSort(order.first, order.second);
    setModelSort(order);
    model_.follow();
}

// follow() comes last because it works from the rows now shown: a current row that the new filter
// hides gives way to another.
void ActionDriver::filter() {
    const auto filter = someFilter();
    ds().setFilter(filter.first, filter.second);
    setModelFilter(filter);
    model_.follow();
}

// Kinds 3 and 4, and kind 2 when no row is shown, end in moveBy. Rows and position are taken from
// the model before the move, so the expected row is worked out from the old current one.
void ActionDriver::move() {
    const auto rows = model_.shown();
    const int count = static_cast<int>(rows.size());
    const int kind = pick(5);
    const int position = model_.positionOf(model_.current);
    if (kind == 0) {
        note("first");
        ds().first();
        model_.current = count ? rows.front() : -1;
        EXPECT_TRUE(ds().bof());
    } else if (kind == 1) {
        note("last");
        ds().last();
        model_.current = count ? rows.back() : -1;
        EXPECT_TRUE(ds().eof());
    } else if (kind == 2 && count > 0) {
        const int recNo = 1 + pick(count);
        note("recNo " + std::to_string(recNo));
        ds().setRecNo(recNo);
        model_.current = rows[static_cast<std::size_t>(recNo) - 1];
    } else {
        const int distance = pick(7) - 3;
        note("moveBy " + std::to_string(distance));
        ds().moveBy(distance);
        // The dataset is called even so; with no distance or no rows the model's cursor stays and
        // neither end is checked.
        if (distance == 0 || count == 0)
            return;
        const int target = position + distance;
        // With 4 rows, a distance of 3 from position 2 gives target 5: row position 3 becomes
        // current and eof is expected. A distance of 1 lands on 3 exactly, and no end is checked.
        model_.current = rows[static_cast<std::size_t>(std::clamp(target, 0, count - 1))];
        // A move past an end finds no row there and says so.
        if (target >= count) {
            EXPECT_TRUE(ds().eof()) << "moveBy " << distance << " from " << position;
        }
        if (target < 0) {
            EXPECT_TRUE(ds().bof()) << "moveBy " << distance << " from " << position;
        }
    }
}

void ActionDriver::find() {
    static const char* const texts[] = {"a", "li", "e", "zz", "10"};
    const QString text = QString::fromLatin1(texts[pick(static_cast<int>(std::size(texts)))]);
    const bool forward = chance(70);
    const int column = chance(70) ? static_cast<int>(kName) : -1;
    note("find '" + text.toStdString() + "'" + (forward ? "" : " backward") +
         (column < 0 ? " in every column" : ""));
    const SearchMatch match =
        findRow(ds(), ds().view(), ds().recNo() - 1,
                forward ? SearchDirection::Forward : SearchDirection::Backward, text, column);
    if (match.position >= 0)
        ds().setRecNo(match.position + 1);
    // Round from the row after (or before) the current one, ending with the current one.
    const auto rows = model_.shown();
    const int count = static_cast<int>(rows.size());
    const int at = model_.positionOf(model_.current);
    // With no current row the count starts just outside the rows, so the first position tried is 0
    // forward and count - 1 backward.
    const int from = at >= 0 ? at : (forward ? -1 : count);
    int expected = -1;
    for (int seen = 1; seen <= count && expected < 0; ++seen) {
        // A remainder can be negative in C++, hence the added count: with 4 rows, one step back
        // from 0 gives -1, then 3. With no rows the loop does not run, so nothing is divided by
        // zero.
        const int position = ((forward ? from + seen : from - seen) % count + count) % count;
        const int row = rows[static_cast<std::size_t>(position)];
        if (Model::contains(model_.data.rows[static_cast<std::size_t>(row)], text, column))
            expected = position;
    }
    EXPECT_EQ(match.position, expected);
    if (expected >= 0)
        model_.current = rows[static_cast<std::size_t>(expected)];
}

} // namespace lirko::test
