/*
 * Presents a dataset as a Qt table with a row for each record and a column for each field. rows_
 * and columns_ hold the size last announced to the views; notifications from the data link compare
 * it with the dataset and lead to a reset or to change signals. onScrolled then lets the owner
 * follow the current record. Cell text is written to the current record alone, through its field,
 * and is not posted here.
 */
#include "components/DataSetModel.h"

#include "data/dataset/ClientDataSet.h"
#include "data/dataset/Field.h"
#include "data/dataset/FieldText.h"

#include <QColor>
#include <QFont>

namespace lirko {
namespace {

// Types whose cells cannot be changed in a grid.
bool isGridEditable(FieldType type) {
    switch (type) {
    case FieldType::ftBytes:
    case FieldType::ftVarBytes:
    case FieldType::ftBlob:
    case FieldType::ftMemo:
    case FieldType::ftGraphic:
    case FieldType::ftFmtMemo:
    case FieldType::ftParadoxOle:
    case FieldType::ftDBaseOle:
    case FieldType::ftTypedBinary:
    case FieldType::ftCursor:
    case FieldType::ftADT:
    case FieldType::ftArray:
    case FieldType::ftReference:
    case FieldType::ftDataSet:
        return false;
    // A type not listed above counts as editable, so a new type that a cell cannot hold has to be
    // added to the list.
    default:
        return true;
    }
}

// True while the current record has values in its fields that the row store may not have yet.
bool pending(const ClientDataSet& dataSet) {
    return dataSet.state() == DataSetState::dsEdit || dataSet.state() == DataSetState::dsInsert;
}

} // namespace

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent), link_(*this) {}

DataSetModel::~DataSetModel() = default;

void DataSetModel::setDataSource(DataSource* dataSource) {
    link_.setDataSource(dataSource);
    reload();
}

ClientDataSet* DataSetModel::dataSet() const { return link_.dataSet(); }

// Turns the record number, counted from 1, into a row counted from 0. The result is -1 when
// inactive and also for record number 0, so callers test for a negative row.
int DataSetModel::currentRow() const {
    if (!active())
        return -1;
    return dataSet()->recNo() - 1;
}

// Resets even when the size is the same, because another source can bring other fields and
// records.
void DataSetModel::reload() {
    beginResetModel();
    const bool on = active();
    rows_ = on ? dataSet()->recordCount() : 0;
    columns_ = on ? dataSet()->fieldCount() : 0;
    endResetModel();
    // Called after the reset has ended: a reset clears the view's current index, and the owner can
    // now set it again.
    if (onScrolled)
        onScrolled();
}

void DataSetModel::refreshRows() {
    const bool on = active();
    const int rows = on ? dataSet()->recordCount() : 0;
    const int columns = on ? dataSet()->fieldCount() : 0;
    // A reset costs the view its current index and open editor, so it is kept for a change of
    // size. Going from 10 rows to 11 resets; a changed value in 10 rows takes the dataChanged
    // branch.
    if (rows != rows_ || columns != columns_) {
        // Rows came or went: the view re-reads what it shows, which is only what is visible.
        beginResetModel();
        rows_ = rows;
        columns_ = columns;
        endResetModel();
    } else if (rows_ > 0 && columns_ > 0) {
        emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
    }
    // The vertical header shows the record's state, which can change while the cells stay the
    // same.
    emit headerDataChanged(Qt::Vertical, 0, std::max(0, rows_ - 1));
    if (onScrolled)
        onScrolled();
}

void DataSetModel::Link::dataSetScrolled(int /*distance*/) {
    // A differing count means that records came or went unannounced. refreshRows calls onScrolled
    // itself, hence the return.
    if (model_.rows_ != (model_.active() ? model_.dataSet()->recordCount() : 0)) {
        model_.refreshRows();
        return;
    }
    // The current-row mark is drawn in the vertical header, so a move must repaint it even though
    // no cell changed.
    emit model_.headerDataChanged(Qt::Vertical, 0, std::max(0, model_.rows_ - 1));
    if (model_.onScrolled)
        model_.onScrolled();
}

void DataSetModel::Link::recordChanged(Field* /*field*/) {
    const int row = model_.currentRow();
    // The test against rows_ keeps the signal within the size the views know, even if the dataset
    // has already grown.
    if (row >= 0 && row < model_.rows_ && model_.columns_ > 0)
        emit model_.dataChanged(model_.index(row, 0), model_.index(row, model_.columns_ - 1));
}

// Gives the owner the chance to hand over text that is still in a cell editor.
void DataSetModel::Link::updateData() {
    if (model_.onUpdateData)
        model_.onUpdateData();
}

void DataSetModel::Link::focusControl(Field* field) {
    if (field != nullptr && model_.onFocusColumn)
        model_.onFocusColumn(field->index());
}

// A valid parent means a child of a cell; a flat table has none.
int DataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    // Checked against the announced size, since a view can ask for an index from before a change.
    if (!index.isValid() || !active() || index.row() >= rows_ || index.column() >= columns_)
        return {};
    ClientDataSet& ds = *dataSet();
    const int column = index.column();
    const bool isCurrent = index.row() == currentRow();
    const FieldDef& def = ds.fieldDefs()[static_cast<std::size_t>(column)];
    // The pending row is read through the fields; every other row straight from the store.
    auto value = [&]() -> Value {
        if (isCurrent && pending(ds))
            return ds.field(column).value();
        return ds.rowAt(index.row()).current.value(column, slotKind(def.type));
    };
    switch (role) {
    case Qt::DisplayRole:
        return fieldDisplayText(def, value());
    case Qt::EditRole:
        return fieldEditText(def, value());
    case Qt::TextAlignmentRole:
        return isNumericType(def.type) ? int(Qt::AlignRight | Qt::AlignVCenter)
                                       : int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole: {
        // Unapplied changes and NULLs are told apart by look only; their texts stay as they are.
        const Row& row = ds.rowAt(index.row());
        // The colour for changes comes before the one for NULL, so a changed cell that holds NULL
        // shows as changed.
        if ((isCurrent && pending(ds)) || row.change != nullptr)
            return QColor(255, 244, 200);
        if (isNull(value()))
            return QColor(238, 238, 238);
        return {};
    }
    case Qt::ToolTipRole:
        // Tells NULL from an empty text, which can look alike in the cell.
        return isNull(value()) ? QVariant(QStringLiteral("NULL")) : QVariant();
    default:
        return {};
    }
}

// Writes text into a field of the current record, starting an edit if none is open. An exception
// from setText is not caught here and reaches the caller, such as the grid's writeCell.
bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !active())
        return false;
    ClientDataSet& ds = *dataSet();
    // Fields give access to the current record alone, so text meant for another row would land in
    // the wrong record.
    if (index.row() != currentRow())
        return false;
    Field& field = ds.field(index.column());
    // A record already in edit or insert needs no request. If the edit is refused, the field is
    // left untouched.
    if (!pending(ds) && !link_.edit())
        return false;
    field.setText(value.toString());
    return true;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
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

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (!index.isValid() || !active())
        return result;
    const Field& field = dataSet()->field(index.column());
    // Both must hold: the field allows changes and its type fits a cell. Without the flag the view
    // opens no editor, though copying and display still work.
    if (field.canModify() && isGridEditable(field.dataType()))
        result |= Qt::ItemIsEditable;
    return result;
}

} // namespace lirko
