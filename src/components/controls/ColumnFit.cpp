#include "components/controls/ColumnFit.h"

#include "components/controls/DBGrid.h"
#include "components/controls/DataSetModel.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/NumberTextLength.h"

#include <QEvent>
#include <QHeaderView>
#include <algorithm>
#include <utility>

namespace lirko {
namespace {

// Room around a text: the cell's and the title's margins, and the title's sort arrow.
constexpr int kCellPadding = 12;
constexpr int kTitlePadding = 24;

} // namespace

ColumnFit::ColumnFit(DBGrid* grid) : QObject(grid), grid_(grid) {
    DataSetModel* model = grid->dataModel();
    connect(model, &DataSetModel::reloaded, this, [this] { fit(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        applyWidths();
        // Rows that go leave no longer value; one new row is the current one (a new row, or a
        // row pasted past the end); more were pasted.
        const DataSetModel* rows = grid_->dataModel();
        const int added = rows->rowCount() - std::exchange(rows_, rows->rowCount());
        if (added == 1)
            widenNumbers(rows->currentRow(), rows->currentRow());
        else if (added > 1)
            widenNumbers(0, rows->rowCount() - 1);
    });
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last) {
                widenNumbers(first.row(), last.row());
            });
    grid->installEventFilter(this);
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int /*old*/, int width) {
                if (!applying_ && column >= 0 && column < static_cast<int>(widths_.size()))
                    widths_[static_cast<std::size_t>(column)] = width;
            });
}

int ColumnFit::numberWidth(int characters, const QString& text) const {
    // Digits are as wide as each other in most fonts: the widest of them for every character,
    // and the longest text itself for the signs and points among them.
    const QFontMetrics metrics = grid_->fontMetrics();
    int digit = 0;
    for (const QChar c : QStringLiteral("0123456789"))
        digit = std::max(digit, metrics.horizontalAdvance(c));
    return std::max(characters * digit, metrics.horizontalAdvance(text)) + kCellPadding;
}

void ColumnFit::widenNumbers(int firstRow, int lastRow) {
    DataSetModel* model = grid_->dataModel();
    if (!model->active() || firstRow < 0 || lastRow < firstRow ||
        static_cast<int>(widths_.size()) != model->columnCount())
        return;
    const ClientDataSet& ds = *model->dataSet();
    // One row changed (a post): its own texts; more (a paste, a reset): every row's values.
    const bool oneRow = firstRow == lastRow;
    for (int column = 0; column < model->columnCount(); ++column) {
        if (!isNumericType(ds.fieldDefs()[static_cast<std::size_t>(column)].type))
            continue;
        LongestNumber longest;
        if (oneRow) {
            longest.text = model->data(model->index(firstRow, column), Qt::DisplayRole).toString();
            longest.length = static_cast<int>(longest.text.size());
        } else {
            longest = longestNumberText(ds, column);
        }
        const int needed = numberWidth(longest.length, longest.text);
        auto& width = widths_[static_cast<std::size_t>(column)];
        if (needed > width) {
            width = needed;
            applying_ = true;
            grid_->horizontalHeader()->resizeSection(column, width);
            applying_ = false;
        }
    }
}

int ColumnFit::fittedWidth(int column) const {
    const DataSetModel* model = grid_->dataModel();
    const QFontMetrics cellMetrics = grid_->fontMetrics();
    const QFontMetrics titleMetrics = grid_->horizontalHeader()->fontMetrics();
    int width = titleMetrics.horizontalAdvance(
                    model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()) +
                kTitlePadding;
    if (model->active() && column < model->columnCount() &&
        isNumericType(model->dataSet()->fieldDefs()[static_cast<std::size_t>(column)].type)) {
        const LongestNumber longest = longestNumberText(*model->dataSet(), column);
        return std::max(width, numberWidth(longest.length, longest.text));
    }
    const int rows = std::min(model->rowCount(), sampleRows);
    for (int row = 0; row < rows; ++row) {
        const QString text = model->data(model->index(row, column), Qt::DisplayRole).toString();
        width = std::max(width, cellMetrics.horizontalAdvance(text) + kCellPadding);
    }
    return std::min(width, cellMetrics.averageCharWidth() * maxAverageChars + kCellPadding);
}

bool ColumnFit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::Show && std::exchange(fitWhenShown_, false))
        fit();
    return QObject::eventFilter(watched, event);
}

void ColumnFit::fit() {
    // A grid not shown yet is fitted when it shows: the start opens its rows twice before the
    // window shows, and a million rows' number widths take a moment each time.
    if (!grid_->isVisible()) {
        fitWhenShown_ = true;
        widths_.clear();
        return;
    }
    fitWhenShown_ = false;
    widths_.clear();
    rows_ = grid_->dataModel()->rowCount();
    const int columns = grid_->dataModel()->columnCount();
    widths_.reserve(static_cast<std::size_t>(std::max(columns, 0)));
    for (int column = 0; column < columns; ++column)
        widths_.push_back(column < fittedColumns ? fittedWidth(column)
                                                 : grid_->horizontalHeader()->defaultSectionSize());
    applyWidths();
}

void ColumnFit::applyWidths() {
    QHeaderView* header = grid_->horizontalHeader();
    if (static_cast<int>(widths_.size()) != header->count())
        return;
    applying_ = true;
    // A header that repaints works out each section's place after each resize, which makes a
    // grid of many columns quadratic: all widths first, one repaint after.
    const bool updates = header->updatesEnabled();
    header->setUpdatesEnabled(false);
    for (std::size_t i = 0; i < widths_.size(); ++i)
        header->resizeSection(static_cast<int>(i), widths_[i]);
    header->setUpdatesEnabled(updates);
    applying_ = false;
}

} // namespace lirko
