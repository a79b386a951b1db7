/*
 * Tests rows for a text, doing once in the constructor whatever does not depend on the row.
 * matches() chooses the columns and cellMatches() decides each one, from the prepared flags or
 * from the cell's display text. The field list is kept by pointer, so it must outlive the matcher.
 */
#include "data/dataset/RowMatcher.h"

#include "data/dataset/FieldText.h"

#include <algorithm>

namespace lirko {

RowMatcher::RowMatcher(const std::vector<FieldDef>& fields, const QString& text, int column,
                       Qt::CaseSensitivity cs)
    : fields_(&fields), text_(text), matcher_(text, cs), column_(column) {
    kinds_.reserve(fields.size());
    byName_.reserve(fields.size());
    for (const FieldDef& field : fields) {
        kinds_.push_back(slotKind(field.type));
        // A type that displays something even for NULL is taken to be shown by name.
        const bool named = !fieldDisplayText(field, Value{}).isEmpty();
        signed char flags = -1;
        if (named) {
            flags = 0;
            if (matcher_.indexIn(fieldDisplayText(field, Value{})) >= 0)
                flags |= 1;
            if (matcher_.indexIn(fieldDisplayText(field, Value{std::string()})) >= 0)
                flags |= 2;
        }
        byName_.push_back(flags);
    }
}

bool RowMatcher::cellMatches(const Record& record, int column) const {
    const auto at = static_cast<std::size_t>(column);
    // With flags 2 a NULL cell fails (2 & 1) and a non-null one matches (2 & 2).
    if (byName_[at] >= 0)
        return (byName_[at] & (record.isNull(column) ? 1 : 2)) != 0;
    return matcher_.indexIn(fieldDisplayText((*fields_)[at], record.value(column, kinds_[at]))) >=
           0;
}

bool RowMatcher::matches(const Record& record) const {
    if (text_.isEmpty())
        return true;
    if (!record)
        return false;
    if (column_ >= 0)
        return column_ < record.columnCount() && cellMatches(record, column_);
    // The smaller count keeps the index valid for both the record and the field list.
    const int columns = std::min(record.columnCount(), static_cast<int>(kinds_.size()));
    for (int column = 0; column < columns; ++column) {
        if (cellMatches(record, column))
            return true;
    }
    return false;
}

} // namespace lirko
