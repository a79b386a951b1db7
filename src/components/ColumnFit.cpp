/*
 * Measures column widths when a result is reloaded, keeps them in widths_ and puts them back after
 * each model reset. fit fills widths_ and applyWidths copies them to the header; in the other
 * direction, the header's resize signal stores a user's drag in widths_. The applying_ flag keeps
 * the two directions apart, so that the resizes made by applyWidths are not recorded as drags.
 */
#include "components/ColumnFit.h"

#include "components/DBGrid.h"
#include "components/DataSetModel.h"

#include <QHeaderView>
#include <algorithm>

namespace lirko {
namespace {

// Room around a text: the cell's and the title's margins, and the title's sort arrow.
constexpr int kCellPadding = 12;
constexpr int kTitlePadding = 24;

} // namespace

ColumnFit::ColumnFit(DBGrid* grid) : QObject(grid), grid_(grid) {
    DataSetModel* model = grid->dataModel();
    connect(model, &DataSetModel::reloaded, this, [this] { fit(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { applyWidths(); });
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int /*old*/, int width) {
                // The range check drops resizes of sections that have no stored width, such as
                // those that come before the first fit.
                if (!applying_ && column >= 0 && column < static_cast<int>(widths_.size()))
                    widths_[static_cast<std::size_t>(column)] = width;
            });
}

int ColumnFit::fittedWidth(int column) const {
    const DataSetModel* model = grid_->dataModel();
    const QFontMetrics cellMetrics = grid_->fontMetrics();
    const QFontMetrics titleMetrics = grid_->horizontalHeader()->fontMetrics();
    int width = titleMetrics.horizontalAdvance(
                    model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()) +
                kTitlePadding;
    const int rows = std::min(model->rowCount(), sampleRows);
    for (int row = 0; row < rows; ++row) {
        const QString text = model->data(model->index(row, column), Qt::DisplayRole).toString();
        width = std::max(width, cellMetrics.horizontalAdvance(text) + kCellPadding);
    }
    // The cap cuts a long title as well as long cells: with an average character 7 wide it is 7 *
    // 40 + 12 = 292.
    return std::min(width, cellMetrics.averageCharWidth() * maxAverageChars + kCellPadding);
}

void ColumnFit::fit() {
    widths_.clear();
    const int columns = grid_->dataModel()->columnCount();
    widths_.reserve(static_cast<std::size_t>(std::max(columns, 0)));
    for (int column = 0; column < columns; ++column)
        widths_.push_back(column < fittedColumns ? fittedWidth(column)
                                                 : grid_->horizontalHeader()->defaultSectionSize());
    applyWidths();
}

void ColumnFit::applyWidths() {
    QHeaderView* header = grid_->horizontalHeader();
    // After a reset with another number of columns the stored widths belong to the previous
    // result, so they are not applied; the next fit replaces them.
    if (static_cast<int>(widths_.size()) != header->count())
        return;
    applying_ = true;
    // A header that repaints works out each section's place after each resize, which makes a
    // grid of many columns quadratic: all widths first, one repaint after.
    const bool updates = header->updatesEnabled();
    header->setUpdatesEnabled(false);
    for (std::size_t i = 0; i < widths_.size(); ++i)
        header->resizeSection(static_cast<int>(i), widths_[i]);
    // Puts back the earlier state instead of plain true, so that a caller who had switched updates
    // off keeps them off.
    header->setUpdatesEnabled(updates);
    applying_ = false;
}

} // namespace lirko
