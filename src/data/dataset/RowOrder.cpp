/*
 * Orders rows by one column, either a whole list of row indexes or two records at a time.
 * sortRows() moves the nulls to the front, takes one key from each remaining row and sorts the
 * keys stably, so a record is not read again at each comparison. compareForSort() applies the same
 * rules directly to two records. The two must stay in step: a change to how a kind of value is
 * ordered belongs in both.
 */
#include "data/dataset/RowOrder.h"

#include "data/dataset/FieldText.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace lirko {
namespace {

// Sorts the non-null rows by their keys: a key per row, then one stable sort over the pairs.
template <typename Key, typename Less>
void sortByKey(std::vector<int>& rows, std::size_t from,
               const std::function<const Record&(int)>& record, Key (*keyOf)(const Record&, int),
               int column, bool descending, Less less) {
    // Byte keys are views that own nothing, so the records behind them must stay alive until the
    // sort is done.
    std::vector<std::pair<Key, int>> keyed;
    keyed.reserve(rows.size() - from);
    for (std::size_t i = from; i < rows.size(); ++i)
        keyed.emplace_back(keyOf(record(rows[i]), column), rows[i]);
    if (descending) {
        // Swapping the arguments, rather than reversing an ascending result, keeps ties in their
        // order. Keys 5, 7, 5 in rows 0, 1, 2 give 1, 0, 2; a reversal would give 1, 2, 0.
        std::stable_sort(keyed.begin(), keyed.end(),
                         [&](const auto& a, const auto& b) { return less(b.first, a.first); });
    } else {
        std::stable_sort(keyed.begin(), keyed.end(),
                         [&](const auto& a, const auto& b) { return less(a.first, b.first); });
    }
    // Writing begins at from, so the nulls before it stay where they are.
    for (std::size_t i = 0; i < keyed.size(); ++i)
        rows[from + i] = keyed[i].second;
}

std::int64_t intKey(const Record& r, int c) {
    return r.intValue(c);
}
double doubleKey(const Record& r, int c) {
    return r.doubleValue(c);
}
DateTime dateTimeKey(const Record& r, int c) {
    return r.dateTimeValue(c);
}
std::string_view bytesKey(const Record& r, int c) {
    return r.bytesValue(c);
}

template <typename T> int threeWay(const T& a, const T& b) {
    // Uses only <, and takes no difference that could overflow.
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

int compareForSort(const Record& a, const Record& b, const FieldDef& field, int column,
                   SortDirection direction, const QCollator& collator) {
    if (direction == SortDirection::None)
        return 0;
    const bool nullA = a.isNull(column);
    const bool nullB = b.isNull(column);
    // Returns before the direction is applied: a null against 3 gives -1 whether ascending or
    // descending.
    if (nullA || nullB)
        return nullA == nullB ? 0 : (nullA ? -1 : 1);
    int order = 0;
    if (fieldTakesText(field.type) && slotKind(field.type) == SlotKind::Bytes) {
        order = collator.compare(fieldEditText(field, a.value(column, SlotKind::Bytes)),
                                 fieldEditText(field, b.value(column, SlotKind::Bytes)));
        // Reduced to -1, 0 or 1, like the results of threeWay(), so that the negation at the end
        // cannot overflow.
        order = order < 0 ? -1 : (order > 0 ? 1 : 0);
    } else {
        switch (slotKind(field.type)) {
        case SlotKind::Int:
            order = threeWay(a.intValue(column), b.intValue(column));
            break;
        case SlotKind::Double:
            order = threeWay(a.doubleValue(column), b.doubleValue(column));
            break;
        case SlotKind::DateTime: {
            const DateTime x = a.dateTimeValue(column);
            const DateTime y = b.dateTimeValue(column);
            // The fraction counts only within the same day.
            order = x.days != y.days ? threeWay(x.days, y.days) : threeWay(x.fraction, y.fraction);
            break;
        }
        case SlotKind::Bytes:
            order = threeWay(a.bytesValue(column), b.bytesValue(column));
            break;
        }
    }
    return direction == SortDirection::Descending ? -order : order;
}

void sortRows(std::vector<int>& rows, const std::function<const Record&(int)>& record,
              const FieldDef& field, int column, SortDirection direction,
              const QCollator& collator) {
    // With no direction even the nulls stay in place.
    if (direction == SortDirection::None || rows.size() < 2)
        return;
    const bool descending = direction == SortDirection::Descending;
    // NULLs first, in their order.
    const auto firstValue = std::stable_partition(
        rows.begin(), rows.end(), [&](int row) { return record(row).isNull(column); });
    // Equals the number of nulls. If rows 1 and 3 of 0, 1, 2, 3 are null, the list is now 1, 3, 0,
    // 2 and from is 2.
    const auto from = static_cast<std::size_t>(firstValue - rows.begin());

    const bool text = fieldTakesText(field.type) && slotKind(field.type) == SlotKind::Bytes;
    // Handled apart from sortByKey(), whose key function receives just a record and a column,
    // while this key also needs the field and the collator.
    if (text) {
        // One collation key per row, so that each comparison is a byte compare.
        std::vector<std::pair<QCollatorSortKey, int>> keyed;
        keyed.reserve(rows.size() - from);
        for (std::size_t i = from; i < rows.size(); ++i) {
            const Record& r = record(rows[i]);
            keyed.emplace_back(
                collator.sortKey(fieldEditText(field, r.value(column, SlotKind::Bytes))), rows[i]);
        }
        if (descending) {
            // Arguments swapped as in sortByKey(), so equal texts keep their order when descending
            // too.
            std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
                return b.first.compare(a.first) < 0;
            });
        } else {
            std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
                return a.first.compare(b.first) < 0;
            });
        }
        for (std::size_t i = 0; i < keyed.size(); ++i)
            rows[from + i] = keyed[i].second;
        return;
    }
    // The key function passed sets the key type of the sort; the slot kind must be the one the
    // column is stored with.
    switch (slotKind(field.type)) {
    case SlotKind::Int:
        sortByKey(rows, from, record, intKey, column, descending, std::less<>());
        break;
    case SlotKind::Double:
        sortByKey(rows, from, record, doubleKey, column, descending, std::less<>());
        break;
    case SlotKind::DateTime:
        // Days first, then the fraction, as in compareForSort().
        sortByKey(rows, from, record, dateTimeKey, column, descending,
                  [](const DateTime& a, const DateTime& b) {
                      return a.days != b.days ? a.days < b.days : a.fraction < b.fraction;
                  });
        break;
    case SlotKind::Bytes:
        // Bytes compare as unsigned, so 80 comes after 7F, and a value that is the beginning of
        // another goes before it when ascending.
        sortByKey(rows, from, record, bytesKey, column, descending, std::less<>());
        break;
    }
}

} // namespace lirko
