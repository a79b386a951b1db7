#pragma once

#include <QString>
#include <cstdint>

namespace lirko {

class ClientDataSet;
class DataSetView;

enum class SearchDirection : std::uint8_t { Forward, Backward };

struct SearchMatch {
    int position = -1;    // in the view; -1 when no row matches
    bool wrapped = false; // the search went past the end (or the start) to find it
};

// The next (or previous) row of the view after position `from` whose display text contains
// text, in every column or in the one given; case ignored by default. The search goes round:
// past the last row it goes on at the first, ending with the row at `from` itself. From -1 a
// forward search starts at the first row, a backward one at the last, and never wraps.
SearchMatch findRow(const ClientDataSet& dataSet, const DataSetView& view, int from,
                    SearchDirection direction, const QString& text, int column = -1,
                    Qt::CaseSensitivity cs = Qt::CaseInsensitive);

} // namespace lirko
