/*
 * Walks the view's positions one step at a time, maps each to its stored row and returns the first
 * one a RowMatcher accepts.
 */
#include "data/dataset/RowSearch.h"

#include "data/dataset/ClientDataSet.h"
#include "data/dataset/DataSetView.h"
#include "data/dataset/RowMatcher.h"

namespace lirko {

SearchMatch findRow(const ClientDataSet& dataSet, const DataSetView& view, int from,
                    SearchDirection direction, const QString& text, int column,
                    Qt::CaseSensitivity cs) {
    const int total = view.count();
    if (text.isEmpty() || total == 0)
        return {};
    const RowMatcher matcher(dataSet.fieldDefs(), text, column, cs);
    const bool forward = direction == SearchDirection::Forward;
    // A start outside the view becomes the place just before the first step: -1 leads to 0, total
    // leads to total - 1.
    if (from < 0 || from >= total)
        from = forward ? -1 : total;
    const int step = forward ? 1 : -1;
    // Every row once, the one at `from` last.
    int position = from;
    for (int seen = 0; seen < total; ++seen) {
        position += step;
        if (position >= total)
            position = 0;
        else if (position < 0)
            position = total - 1;
        // With 5 rows and from 3, a forward search visits 4, 0, 1, 2, 3, and all but the 4 count
        // as wrapped.
        const bool wrapped = forward ? position <= from : position >= from;
        if (matcher.matches(dataSet.storedRow(view.sourceRow(position)).current))
            return {position, wrapped};
    }
    return {};
}

} // namespace lirko
