/*
 * Turns title clicks and the sort key into calls of the data set's setSort, then sets the header's
 * arrow from the view. The click and the key both end in clickTitle. No sort state is kept here:
 * the next step and the arrow are both read from the view, so they follow whatever order the view
 * has. The grid is the QObject parent and owns this object, which is also how `of` finds it.
 */
#include "components/controls/GridTitleSort.h"

#include "components/application/Application.h"
#include "components/controls/DBGrid.h"
#include "components/controls/DataSetModel.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/DataSetView.h"

#include <QHeaderView>
#include <QShortcut>

namespace lirko {

GridTitleSort::GridTitleSort(DBGrid* grid) : QObject(grid), grid_(grid) {
    QHeaderView* header = grid->horizontalHeader();
    header->setSectionsClickable(true);
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) { clickTitle(column); });
    // A reset follows every new result and every change in the number of rows.
    connect(grid->dataModel(), &QAbstractItemModel::modelReset, this, [this] { showOrder(); });
    auto* key = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), grid);
    key->setContext(Qt::WindowShortcut);
    connect(key, &QShortcut::activated, this, [this] { sortCurrentColumn(); });
}

GridTitleSort* GridTitleSort::of(const DBGrid& grid) {
    // By its type: the class has no meta-object of its own for findChild to tell it by.
    for (QObject* child : grid.children()) {
        if (auto* sort = dynamic_cast<GridTitleSort*>(child))
            return sort;
    }
    return nullptr;
}

void GridTitleSort::sortCurrentColumn() {
    // Without a current cell there is no column to sort by, and the key does nothing.
    if (grid_->currentIndex().isValid())
        clickTitle(grid_->currentIndex().column());
}

void GridTitleSort::clickTitle(int column) {
    DataSetModel* model = grid_->dataModel();
    if (model->active()) {
        ClientDataSet* ds = model->dataSet();
        const DataSetView& view = ds->view();
        SortDirection next = SortDirection::Ascending;
        // Column 2 ascending goes to descending, and then to None. A click on column 5 in between
        // starts at ascending.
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
    // Runs also after a failed setSort or with an inactive model: a header that shows its
    // indicator moves it by itself on a click, so it must be set back to what the view has.
    showOrder();
}

void GridTitleSort::showOrder() {
    QHeaderView* header = grid_->horizontalHeader();
    DataSetModel* model = grid_->dataModel();
    // Only an active model is asked for its view; null then takes the same way out as None.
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
