#pragma once

#include "data/dataset/FieldDef.h"
#include "data/dataset/Record.h"

#include <QCollator>
#include <cstdint>
#include <functional>
#include <vector>

namespace lirko {

enum class SortDirection : std::uint8_t { None, Ascending, Descending };

// Orders rows by one column, stably: rows with equal values keep their order. NULLs come first
// in both directions. Numbers, booleans, dates and times compare by value, texts and memo texts
// (as shown, converted from the 8-bit encoding) by the collator, binary data by its bytes.
// rows are the rows' indexes, record(index) their values.
void sortRows(std::vector<int>& rows, const std::function<const Record&(int)>& record,
              const FieldDef& field, int column, SortDirection direction,
              const QCollator& collator);

// The same order for two rows: negative when a goes first, positive when b does, 0 for a tie
// (which sortRows leaves in the order read).
int compareForSort(const Record& a, const Record& b, const FieldDef& field, int column,
                   SortDirection direction, const QCollator& collator);

} // namespace lirko
