/*
 * Passes each call of the table cursor straight on to a client dataset it refers to but does not
 * own, so the dataset must outlive it and field texts come from whichever row the dataset stands
 * on.
 */
#include "export/html/DataSetTableCursor.h"

#include "data/dataset/ClientDataSet.h"

namespace lirko::snapshot {

bool DataSetTableCursor::active() const {
    return dataSet_.active();
}
void DataSetTableCursor::open() {
    dataSet_.open();
}
void DataSetTableCursor::close() {
    dataSet_.close();
}
int DataSetTableCursor::fieldCount() const {
    return dataSet_.fieldCount();
}
QString DataSetTableCursor::fieldName(int field) const {
    return dataSet_.field(field).fieldName();
}
// The dataset's fields have no display labels of their own.
QString DataSetTableCursor::displayLabel(int field) const {
    return fieldName(field);
}
QString DataSetTableCursor::displayText(int field) const {
    return dataSet_.field(field).displayText();
}
// True in the browse state alone: a dataset that is being edited is active, yet does not count as
// browsing.
bool DataSetTableCursor::browsing() const {
    return dataSet_.state() == DataSetState::dsBrowse;
}
bool DataSetTableCursor::eof() const {
    return dataSet_.eof();
}
void DataSetTableCursor::next() {
    dataSet_.next();
}

} // namespace lirko::snapshot
