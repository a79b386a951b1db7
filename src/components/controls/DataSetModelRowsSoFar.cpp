#include "components/controls/DataSetModel.h"

namespace lirko {

void DataSetModel::rowsSoFar(const std::vector<FieldDef>& fields, const std::vector<Row>& rows) {
    const int count = static_cast<int>(rows.size());
    const int columns = static_cast<int>(fields.size());
    if (!showsRowsSoFar() || columns != columns_) {
        // The first rows: a new set of columns.
        beginResetModel();
        readFields_ = &fields;
        readRows_ = &rows;
        rows_ = count;
        columns_ = columns;
        indicatorRow_ = -1;
        endResetModel();
        return;
    }
    readFields_ = &fields;
    readRows_ = &rows;
    // Only rows at the end: the view keeps where the user scrolled to.
    if (count > rows_) {
        beginInsertRows({}, rows_, count - 1);
        rows_ = count;
        endInsertRows();
    }
}

void DataSetModel::readEnded() {
    if (showsRowsSoFar())
        reload();
}

} // namespace lirko
