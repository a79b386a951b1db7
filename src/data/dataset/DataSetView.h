#pragma once

#include "data/dataset/RowOrder.h"

#include <QCollator>
#include <QString>
#include <vector>

namespace lirko {

class ClientDataSet;

// The rows of a dataset as the user looks at them: only those whose display text contains a
// filter text, in the order of one column. It orders and selects the rows of the view only; the
// rows, the change log, the apply order and the snapshot keep the order read. With no filter and
// no sort it is the dataset's own order and costs nothing.
//
// Positions are 0-based places in the view; source rows are 0-based places in the dataset's
// rows in the order read (ClientDataSet::storedRow). The view keeps its own current row, which
// stays the same source row when the filter or the order changes.
class DataSetView {
public:
    // The dataset's current row (if any) becomes the view's.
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
    // refresh). The dataset's current row becomes the view's when shown (otherwise the nearest
    // shown, as for a filter change).
    void rebuild();

    // The dataset inserted a row at sourceRow (later rows move up by one): it shows at position
    // whatever the filter and the order, and becomes current, until the next rebuild.
    void rowInserted(int sourceRow, int position);
    // The dataset's row at sourceRow went (later rows move down by one); the others keep their
    // order.
    void rowRemoved(int sourceRow);

    int count() const;
    int sourceRow(int position) const;
    // -1 when the filter hides the row.
    int positionOf(int sourceRow) const;

    // --- cursor, as the dataset's own: bof after first() or a prior() at the first row, eof
    // after last() or a next() at the last row; both when the view shows no row.
    void first();
    void last();
    void next();
    void prior();
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    int recNo() const { return current_ + 1; } // 0 when no row
    void setRecNo(int recNo);
    int currentSourceRow() const { return current_ < 0 ? -1 : sourceRow(current_); }
    // Makes a source row current; false (and no move) when the filter hides it.
    bool setCurrentSourceRow(int sourceRow);

private:
    // Builds the rows from the current settings; keep is the source row current before.
    void rebuildKeeping(int keep);
    void setCurrentPosition(int position);
    void placeRows(); // positions_ from rows_
    // The row kept current: the same source row when shown, otherwise the nearest shown after it
    // in the order read, otherwise the nearest before it.
    void keepCurrent(int sourceRow);

    const ClientDataSet* dataSet_;
    QCollator collator_;
    QString filterText_;
    int filterColumn_ = -1;
    Qt::CaseSensitivity filterCase_ = Qt::CaseInsensitive;
    int sortColumn_ = -1;
    SortDirection sortDirection_ = SortDirection::None;

    std::vector<int> rows_;      // source rows in view order (when active)
    std::vector<int> positions_; // per source row, its position or -1 (when active)
    int current_ = -1;
    bool bof_ = true;
    bool eof_ = true;
};

} // namespace lirko
