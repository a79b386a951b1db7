/*
 * Steps a grid's sort through its directions on title clicks and keeps the header's arrow in line
 * with it. clickTitle works out the next direction from the data set's view and calls setSort;
 * showOrder reads the view back into the header, after a click and after a model reset. No order
 * is stored here, so the view alone decides what is shown.
 */
#include "components/GridTitleSort.h"

#include "components/Application.h"
#include "components/DBGrid.h"
#include "components/DataSetModel.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/DataSetView.h"

#include <QHeaderView>

namespace lirko {

GridTitleSort::GridTitleSort(DBGrid* grid) : QObject(grid), grid_(grid) {
    QHeaderView* header = grid->horizontalHeader();
    header->setSectionsClickable(true);
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) { clickTitle(column); });
    // A reset follows every new result and every change in the number of rows.
    connect(grid->dataModel(), &QAbstractItemModel::modelReset, this, [this] { showOrder(); });
}

void GridTitleSort::clickTitle(int column) {
    DataSetModel* model = grid_->dataModel();
    if (model->active()) {
        ClientDataSet* ds = model->dataSet();
        const DataSetView& view = ds->view();
        // A title not sorted by yet starts ascending. With column 2 ascending, a click on 2 gives
        // descending and one more gives None, while a click on 4 sorts by 4 ascending.
        SortDirection next = SortDirection::Ascending;
        if (view.sortColumn() == column) {
            next = view.sortDirection() == SortDirection::Ascending ? SortDirection::Descending
                                                                    : SortDirection::None;
        }
        try {
            ds->setSort(column, next);
        } catch (const std::exception& error) {
            showException(error);
        }
    }
    // The header moves its own indicator on a click, so it is set again from the view even when
    // the sort failed or no result is open.
    showOrder();
}

void GridTitleSort::showOrder() {
    QHeaderView* header = grid_->horizontalHeader();
    DataSetModel* model = grid_->dataModel();
    const DataSetView* view = model->active() ? &model->dataSet()->view() : nullptr;
    if (view == nullptr || view->sortDirection() == SortDirection::None) {
        header->setSortIndicatorShown(false);
        header->setSortIndicator(-1, Qt::AscendingOrder);
        return;
    }
    header->setSortIndicatorShown(true);
    header->setSortIndicator(view->sortColumn(), view->sortDirection() == SortDirection::Ascending
                                                     ? Qt::AscendingOrder
                                                     : Qt::DescendingOrder);
}

} // namespace lirko
