#pragma once

#include "data/dataset/RowOrder.h"

#include <QCollator>
#include <QString>
#include <vector>

namespace lirko {

class ClientDataSet;

// The rows of a dataset as the user looks at them: only those whose display text contains a
// filter text, in the order of one column. It maps stored rows to shown positions and back, and
// nothing more: the cursor is the dataset's, and the rows, the change log, the apply order and
// the snapshot keep the order read. With no filter and no sort it is the identity and costs
// nothing.
//
// Positions are 0-based places in the view; source rows are 0-based places in the dataset's
// rows in the order read (ClientDataSet::storedRow).
class DataSetView {
public:
    explicit DataSetView(const ClientDataSet& dataSet);

    // --- filter: rows whose display text, in any column or in the one given, contains text
    void setFilter(const QString& text, int column = -1,
                   Qt::CaseSensitivity cs = Qt::CaseInsensitive);
    void clearFilter();
    const QString& filterText() const { return filterText_; }
    int filterColumn() const { return filterColumn_; }

    // --- order: one column, or none for the order read
    void setSort(int column, SortDirection direction);
    int sortColumn() const { return sortColumn_; }
    SortDirection sortDirection() const { return sortDirection_; }
    // The locale whose collation orders texts; the system's by default.
    void setCollationLocale(const QLocale& locale);

    // A filter or an order is set.
    bool active() const { return !filterText_.isEmpty() || sortDirection_ != SortDirection::None; }
    // Reads the rows again after the dataset's rows changed (a posted edit, insertion, deletion,
    // refresh).
    void rebuild();

    // The dataset inserted a row at sourceRow (later rows move up by one): it shows at position
    // whatever the filter and the order, until the next rebuild.
    void rowInserted(int sourceRow, int position);
    // The dataset's row at sourceRow went (later rows move down by one); the others keep their
    // order.
    void rowRemoved(int sourceRow);

    int count() const;
    int sourceRow(int position) const;
    // -1 when the filter hides the row.
    int positionOf(int sourceRow) const;
    // Where a hidden row would stand among the shown ones: the position of the first shown row
    // that the order puts after it, count() when none does. A shown row's own position.
    int placeOf(int sourceRow) const;

private:
    void placeRows(); // positions_ from rows_
    // Whether source row a goes before source row b in the view's order (ties: the order read).
    bool before(int a, int b) const;

    const ClientDataSet* dataSet_;
    QCollator collator_;
    QString filterText_;
    int filterColumn_ = -1;
    Qt::CaseSensitivity filterCase_ = Qt::CaseInsensitive;
    int sortColumn_ = -1;
    SortDirection sortDirection_ = SortDirection::None;

    std::vector<int> rows_;      // source rows in view order (when active)
    std::vector<int> positions_; // per source row, its position or -1 (when active)
};

} // namespace lirko
