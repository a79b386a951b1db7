#include "components/controls/DataSetModel.h"

#include "components/application/Theme.h"
#include "components/controls/RawBytesLook.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/Field.h"
#include "data/dataset/FieldText.h"

#include <QColor>
#include <QFont>

namespace lirko {
namespace {

// How much of a memo's text its tip shows.
constexpr qsizetype kTipCharacters = 200;

QString textStart(const FieldDef& def, const Value& value) {
    QString text = fieldEditText(def, value);
    if (text.size() > kTipCharacters)
        text = text.left(kTipCharacters) + QStringLiteral("…");
    return text;
}

// Unapplied changes and NULLs are told apart by look only; their texts stay as they are: the
// pending row and posted new rows in one tint, changed rows in another with their changed cells
// stronger, and NULL a shade darker than its row.
QVariant cellBackground(const Row& row, int column, bool pendingRow, bool null) {
    QColor colour;
    if (pendingRow) {
        colour = QColor(255, 244, 200);
    } else if (row.change != nullptr && row.change->status == RowStatus::Inserted) {
        colour = QColor(226, 244, 222);
    } else if (row.change != nullptr) {
        const auto& assigned = row.change->assigned;
        const bool changedCell = column < static_cast<int>(assigned.size()) &&
                                 assigned[static_cast<std::size_t>(column)];
        colour = changedCell ? QColor(255, 226, 150) : QColor(255, 248, 222);
    }
    if (null)
        return tintOnBase(colour.isValid() ? colour.darker(110) : QColor(236, 236, 236));
    return colour.isValid() ? QVariant(tintOnBase(colour)) : QVariant();
}

// A memo's cell shows its placeholder, never its bytes.
bool cellShowsBytes(const FieldDef& def, const Value& value) {
    return isStringType(def.type) && showsRawBytes(def, value);
}

} // namespace

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent), link_(*this) {
}

DataSetModel::~DataSetModel() = default;

void DataSetModel::setDataSource(DataSource* dataSource) {
    link_.setDataSource(dataSource);
    reload();
}

ClientDataSet* DataSetModel::dataSet() const {
    return link_.dataSet();
}

int DataSetModel::currentRow() const {
    if (!active())
        return -1;
    return dataSet()->recNo() - 1;
}

void DataSetModel::reload() {
    beginResetModel();
    // Whatever a read showed so far, the model shows the dataset from now on.
    readFields_ = nullptr;
    readRows_ = nullptr;
    const bool on = active();
    rows_ = on ? dataSet()->recordCount() : 0;
    columns_ = on ? dataSet()->fieldCount() : 0;
    indicatorRow_ = -1;
    endResetModel();
    emit reloaded();
    rowMoved();
}

void DataSetModel::refreshRows() {
    if (showsRowsSoFar())
        return; // the dataset has no rows to show until the read ends
    const bool on = active();
    const int rows = on ? dataSet()->recordCount() : 0;
    const int columns = on ? dataSet()->fieldCount() : 0;
    if (rows != rows_ || columns != columns_) {
        // Rows came or went: the view re-reads only what it shows.
        beginResetModel();
        rows_ = rows;
        columns_ = columns;
        indicatorRow_ = -1;
        endResetModel();
    } else if (rows_ > 0 && columns_ > 0) {
        emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
    }
    rowMoved();
}

void DataSetModel::rowMoved() {
    updateIndicator();
    emit scrolled();
}

void DataSetModel::updateIndicator() {
    const int row = currentRow();
    const int old = indicatorRow_;
    indicatorRow_ = row;
    if (old >= 0 && old < rows_ && old != row)
        emit headerDataChanged(Qt::Vertical, old, old);
    if (row >= 0 && row < rows_)
        emit headerDataChanged(Qt::Vertical, row, row);
}

void DataSetModel::Link::dataSetScrolled(int /*distance*/) {
    if (model_.rows_ != (model_.active() ? model_.dataSet()->recordCount() : 0)) {
        model_.refreshRows();
        return;
    }
    model_.rowMoved();
}

void DataSetModel::Link::recordChanged(Field* /*field*/) {
    const int row = model_.currentRow();
    if (row >= 0 && row < model_.rows_ && model_.columns_ > 0)
        emit model_.dataChanged(model_.index(row, 0), model_.index(row, model_.columns_ - 1));
}

void DataSetModel::Link::editingChanged() {
    model_.refreshRows();
    emit model_.editingChanged();
}

void DataSetModel::Link::updateData() {
    if (model_.beforePost_)
        model_.beforePost_();
}

void DataSetModel::Link::focusControl(Field* field) {
    if (field != nullptr)
        emit model_.focusFieldRequested(*field);
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= columns_)
        return {};
    const int column = index.column();
    const auto at = static_cast<std::size_t>(column);
    if (showsRowsSoFar())
        return cellData((*readFields_)[at], (*readRows_)[static_cast<std::size_t>(index.row())],
                        column, nullptr, role);
    if (!active())
        return {};
    ClientDataSet& ds = *dataSet();
    const bool pending = index.row() == currentRow() && ds.editing();
    return cellData(ds.fieldDefs()[at], ds.rowAt(index.row()), column,
                    pending ? &ds.field(column) : nullptr, role);
}

QVariant DataSetModel::cellData(const FieldDef& def, const Row& row, int column,
                                const Field* pending, int role) const {
    // The pending row is read through the fields; every other row straight from the store.
    auto value = [&]() -> Value {
        if (pending != nullptr)
            return pending->value();
        return row.current.value(column, slotKind(def.type));
    };
    switch (role) {
    case Qt::DisplayRole:
        return fieldDisplayText(def, value());
    case Qt::EditRole:
        return fieldEditText(def, value());
    case Qt::TextAlignmentRole:
        return isNumericType(def.type) ? int(Qt::AlignRight | Qt::AlignVCenter)
                                       : int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        return cellBackground(row, column, pending != nullptr, isNull(value()));
    case Qt::ToolTipRole: {
        const Value shown = value();
        if (isNull(shown))
            return QStringLiteral("NULL");
        if (cellShowsBytes(def, shown))
            return rawBytesToolTip(def, shown);
        // A memo shows "(MEMO)": its tip shows how its text begins.
        return isBlobType(def.type) && fieldTakesText(def.type) ? QVariant(textStart(def, shown))
                                                                : QVariant();
    }
    // The type first: the look's roles read no value of the other cells.
    case Qt::FontRole:
        return isStringType(def.type) && cellShowsBytes(def, value()) ? QVariant(rawBytesFont())
                                                                      : QVariant();
    case Qt::ForegroundRole:
        return isStringType(def.type) && cellShowsBytes(def, value()) ? QVariant(rawBytesColor())
                                                                      : QVariant();
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (showsRowsSoFar()) {
        // No row is current while the rows are read.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < columns_)
            return (*readFields_)[static_cast<std::size_t>(section)].name;
        return role == Qt::DisplayRole && orientation == Qt::Vertical ? QVariant(QString())
                                                                      : QVariant();
    }
    if (!active())
        return {};
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole && section < columns_)
            return dataSet()->field(section).fieldName();
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    // The indicator column: the current row, and whether it is being edited or inserted.
    if (section != currentRow())
        return QString();
    switch (dataSet()->state()) {
    case DataSetState::dsEdit:
        return QStringLiteral("I");
    case DataSetState::dsInsert:
        return QStringLiteral("*");
    default:
        return QStringLiteral("\u25B6");
    }
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    lastError_ = nullptr;
    if (role != Qt::EditRole || !index.isValid() || !active() || index.row() != currentRow() ||
        index.column() >= columns_)
        return false;
    try {
        ClientDataSet& ds = *dataSet();
        if (ds.state() == DataSetState::dsBrowse)
            dataSource()->edit();
        // The field tells every link of the change, so the views redraw the row.
        ds.field(index.column()).setText(value.toString());
    } catch (...) {
        // Nothing leaves through the view's machinery; the grid shows it.
        lastError_ = std::current_exception();
        return false;
    }
    return true;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (!index.isValid() || !active())
        return result;
    const Field& field = dataSet()->field(index.column());
    if (field.canModify() && isGridEditableType(field.dataType()))
        result |= Qt::ItemIsEditable;
    return result;
}

} // namespace lirko
