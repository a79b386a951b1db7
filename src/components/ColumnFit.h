#pragma once

#include <QObject>
#include <vector>

namespace lirko {

class DBGrid;

// Gives a grid's columns, whenever a result opens, the width that their title and the display
// texts of the first rows need, within a cap; a width the user dragged stays until the next
// result. The widths also outlast rows coming and going, which make the view reset its columns.
// Columns after the first fittedColumns keep the grid's default width: measuring the texts of a
// result of 200,000 columns takes a second, and nobody scrolls that far to read them.
class ColumnFit : public QObject {
public:
    static constexpr int sampleRows = 50;
    static constexpr int maxAverageChars = 40;
    static constexpr int fittedColumns = 1000;

    explicit ColumnFit(DBGrid* grid);

    // The width a column needs (its title and first rows), within the cap.
    int fittedWidth(int column) const;

private:
    void fit();
    void applyWidths();

    DBGrid* grid_;
    std::vector<int> widths_;
    bool applying_ = false;
};

} // namespace lirko
