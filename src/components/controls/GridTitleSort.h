#pragma once

#include <QObject>

namespace lirko {

class DBGrid;

// Sorts a grid's rows by a click on a column title: the first click ascending, the second
// descending, the third back to the order read. The order is a view of the grid's result set,
// so every control bound to it sees the rows in that order; the title shows the direction with
// the header's sort indicator. A new result starts in the order read. Ctrl+Shift+O sorts by the
// current column in the same steps, from anywhere in the window while the grid shows.
class GridTitleSort : public QObject {
public:
    explicit GridTitleSort(DBGrid* grid);
    // The grid's, or null.
    static GridTitleSort* of(const DBGrid& grid);

    void clickTitle(int column);
    // Ctrl+Shift+O, while the grid shows: as a click on the current column's title.
    void sortCurrentColumn();

private:
    void showOrder(); // the indicator as the result set's view has it

    DBGrid* grid_;
};

} // namespace lirko
