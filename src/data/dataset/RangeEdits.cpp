/*
 * Carries out commands on a range of shown cells by moving the dataset's cursor over stored rows.
 * Three of them complete a pending row, cut the range to the dataset, fix the stored rows and then
 * change them one by one; pasteIntoRange leaves those steps to pasteRows. Each opens a ChangeGroup
 * and commits it only after the last row, so an error on the way leaves the group uncommitted.
 */
#include "data/dataset/RangeEdits.h"

#include "data/dataset/ClientDataSet.h"
#include "data/dataset/DataSetView.h"
#include "data/dataset/PasteRows.h"
#include "data/dataset/RowTexts.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace lirko {
namespace {

// In a dataset that shows no rows the last row becomes -1, below the first, which the callers'
// checks for an empty range rely on.
CellRange within(const ClientDataSet& dataSet, const CellRange& range) {
    return {std::max(0, range.firstRow), std::min(dataSet.recordCount() - 1, range.lastRow),
            std::max(0, range.firstColumn), std::min(dataSet.fieldCount() - 1, range.lastColumn)};
}

// The stored rows of shown rows, fixed before the first post re-places any of them.
std::vector<int> storedRows(const ClientDataSet& dataSet, int firstRow, int lastRow) {
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(std::max(0, lastRow - firstRow + 1)));
    for (int row = firstRow; row <= lastRow; ++row)
        rows.push_back(dataSet.view().sourceRow(row));
    return rows;
}

// Edits each row in turn and completes it: posted when a value changed, else left as it was.
void editRows(ClientDataSet& dataSet, const std::vector<int>& rows,
              const std::function<void()>& setFields) {
    for (const int row : rows) {
        // The view's source rows count from 0, stored record numbers from 1.
        dataSet.setStoredRecNo(row + 1);
        dataSet.edit();
        setFields();
        dataSet.checkBrowseMode();
    }
}

} // namespace

void setRangeCell(ClientDataSet& dataSet, const CellRange& range, const TextCell& cell) {
    // Posting the pending row can change how many rows are shown and in what order, so it comes
    // before the range is cut and its rows are looked up.
    dataSet.checkBrowseMode();
    const CellRange cells = within(dataSet, range);
    if (cells.empty())
        return;
    const std::vector<int> rows = storedRows(dataSet, cells.firstRow, cells.lastRow);
    // Declared before the group, so it is destroyed after it: when an error unwinds, the group
    // ends while the controls are still disabled.
    const ControlsDisabled quiet(dataSet);
    ChangeGroup group(dataSet);
    editRows(dataSet, rows, [&dataSet, &cells, &cell] {
        for (int column = cells.firstColumn; column <= cells.lastColumn; ++column)
            pasteCell(dataSet.field(column), cell);
    });
    group.commit();
}

void fillDown(ClientDataSet& dataSet, const CellRange& range) {
    dataSet.checkBrowseMode();
    const CellRange cells = within(dataSet, range);
    if (cells.rows() < 2)
        return;
    // The source values are copied out before any row is edited, since a post may move rows in the
    // view and the first row could no longer be found by its shown position.
    std::vector<Value> values;
    for (int column = cells.firstColumn; column <= cells.lastColumn; ++column)
        values.push_back(shownValue(dataSet, cells.firstRow, column));
    // The first row is the source and is not edited itself.
    const std::vector<int> rows = storedRows(dataSet, cells.firstRow + 1, cells.lastRow);
    const ControlsDisabled quiet(dataSet);
    ChangeGroup group(dataSet);
    editRows(dataSet, rows, [&dataSet, &cells, &values] {
        for (int column = cells.firstColumn; column <= cells.lastColumn; ++column) {
            Field& field = dataSet.field(column);
            const Value& value = values[static_cast<std::size_t>(column - cells.firstColumn)];
            // A value the row holds already stays unassigned, as an unchanged typed one does.
            if (field.value() != value)
                field.setValue(value);
        }
    });
    group.commit();
}

int pasteIntoRange(ClientDataSet& dataSet, const CellRange& range, const TextBlock& block,
                   ProgressSink* progress) {
    // Only the range's top-left corner counts here; the block decides how far the paste reaches.
    // pasteRows takes a record number from 1, hence the added one for the row but not for the
    // column.
    ChangeGroup group(dataSet);
    const int pasted = pasteRows(dataSet, std::max(0, range.firstRow) + 1,
                                 std::max(0, range.firstColumn), block, progress);
    // A cancelled paste returns normally and is committed too; only an exception skips this.
    group.commit();
    return pasted;
}

// Shown rows can stand in any stored order when the view is sorted, so the stored numbers have to
// be sorted here. Deleting stored rows 2 and 5 in rising order would move 5 to 4 before its turn.
int deleteRows(ClientDataSet& dataSet, const CellRange& range) {
    dataSet.checkBrowseMode();
    const CellRange cells = within(dataSet, range);
    if (cells.rows() == 0)
        return 0;
    std::vector<int> rows = storedRows(dataSet, cells.firstRow, cells.lastRow);
    // From the last stored row back, so that each row still stands where it was found.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    const ControlsDisabled quiet(dataSet);
    ChangeGroup group(dataSet);
    for (const int row : rows) {
        dataSet.setStoredRecNo(row + 1);
        dataSet.deleteRecord();
    }
    group.commit();
    return static_cast<int>(rows.size());
}

} // namespace lirko
