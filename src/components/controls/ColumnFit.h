#pragma once

#include <QObject>
#include <vector>

namespace lirko {

class DBGrid;

// Gives a grid's columns, whenever a result opens, the width that their title and the display
// texts of the first rows need, within a cap; a width the user dragged stays until the next
// result. The widths also outlast rows coming and going, which make the view reset its columns.
// A number is never cut: a number column is as wide as the longest value among all rows needs,
// worked out from the values' text lengths (longestNumberText), without a cap, and it widens
// when a changed row holds a longer one.
//
// Columns after the first fittedColumns keep the grid's default width: measuring the texts of a
// result of 200,000 columns takes a second, and nobody scrolls that far to read them.
class ColumnFit : public QObject {
public:
    static constexpr int sampleRows = 50;
    static constexpr int maxAverageChars = 40;
    static constexpr int fittedColumns = 1000;

    explicit ColumnFit(DBGrid* grid);

    // The width a column needs (its title and first rows), within the cap; for a number
    // column, its title and its longest value.
    int fittedWidth(int column) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The width for numbers of so many characters, and at least for this one text.
    int numberWidth(int characters, const QString& text) const;
    // A number column narrower than a value of the rows changed needs is widened.
    void widenNumbers(int firstRow, int lastRow);
    void fit();
    void applyWidths();

    DBGrid* grid_;
    std::vector<int> widths_;
    bool applying_ = false;
    int rows_ = 0; // the rows when the widths last followed them
    bool fitWhenShown_ = false;
};

} // namespace lirko
