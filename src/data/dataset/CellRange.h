#pragma once

#include <algorithm>

namespace lirko {

// A rectangle of cells as the rows are shown: 0-based shown rows and field indexes, both ends
// included.
struct CellRange {
    int firstRow = 0;
    int lastRow = -1;
    int firstColumn = 0;
    int lastColumn = -1;

    // The rectangle between two cells, whichever corner each is.
    static CellRange spanning(int row1, int column1, int row2, int column2) {
        return {std::min(row1, row2), std::max(row1, row2), std::min(column1, column2),
                std::max(column1, column2)};
    }

    bool empty() const { return lastRow < firstRow || lastColumn < firstColumn; }
    int rows() const { return empty() ? 0 : lastRow - firstRow + 1; }
    int columns() const { return empty() ? 0 : lastColumn - firstColumn + 1; }
    bool single() const { return rows() == 1 && columns() == 1; }
    bool contains(int row, int column) const {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }

    friend bool operator==(const CellRange&, const CellRange&) = default;
};

} // namespace lirko
