/*
 * Builds a column of labels and data-bound edits, one pair per dataset field, and places them by
 * row number. Rebuild clears the old rows and adds new ones, while a change of width only
 * rearranges the rows that exist. The slots below Count are the ones in use, and adding, arranging
 * and clearing all go by it.
 */
#include "app/dynkent.h"

#include "components/controls/DBEdit.h"
#include "components/controls/ScrollBox.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/DataSource.h"

#include <QLabel>

namespace lirko {

cKentat::cKentat(ScrollBox* box) : Box(box) {
}

cKentat::~cKentat() {
    Clear();
}

void cKentat::Clear() {
    // Deleting an empty QPointer does nothing, so rows whose widgets the box destroyed earlier
    // need no special case.
    for (int slot = 0; slot < Count; ++slot) {
        TFieldRow& row = Rows[static_cast<std::size_t>(slot)];
        delete row.Label;
        row.Label = nullptr;
        delete row.Edit;
        row.Edit = nullptr;
    }
    Count = 0;
}

void cKentat::AddField(const QString& fieldName, DataSource* dataSource) {
    // Fields after the twentieth are left out without a message.
    if (Count >= MaxRows)
        return;
    TFieldRow& row = Rows[static_cast<std::size_t>(Count)];
    row.Label = new QLabel;
    row.Label->setText(fieldName);
    row.Label->setTextFormat(Qt::PlainText);
    row.Label->adjustSize(); // a label sizes itself to its text when the text is set
    row.Label->setParent(Box->content());
    row.Edit = new DBEdit(QString());
    row.Edit->setDataSource(dataSource);
    row.Edit->setDataField(fieldName);
    row.Edit->setParent(Box->content());
    row.Edit->resize(row.Edit->width(), row.Edit->sizeHint().height());
    // Arrange reads Index and the edit's height, so both must be set before it runs.
    row.Index = Count;
    Arrange(row);
    // A widget put into a parent that is already visible stays hidden until it is shown.
    row.Label->show();
    row.Edit->show();
    ++Count;
}

void cKentat::Arrange(TFieldRow& row) {
    int pitch = RowHeight;
    if (pitch <= 0)
        pitch = row.Edit->height() + 1;
    const int labelLeft = 10;
    // With RowHeight 0 and an edit 24 high the pitch is 25, so the row of Index 2 starts at 2 * 25
    // + 10 = 60.
    const int top = row.Index * pitch + 10;
    row.Label->setGeometry(labelLeft, top, LabelWidth, row.Label->height());
    // A width of zero or less shows as an empty edit.
    row.Edit->setGeometry(labelLeft + LabelWidth + 10, top, std::max(0, EditWidth),
                          row.Edit->height());
}

void cKentat::ArrangeAll() {
    for (int slot = 0; slot < Count; ++slot)
        Arrange(Rows[static_cast<std::size_t>(slot)]);
}

void cKentat::Rebuild(DataSource* dataSource) {
    Clear();
    ClientDataSet* dataSet = dataSource != nullptr ? dataSource->dataSet() : nullptr;
    if (dataSet == nullptr || !dataSet->active())
        return;
    for (int i = 0; i < dataSet->fieldCount(); ++i)
        AddField(dataSet->field(i).fieldName(), dataSource);
}

void cKentat::SetEditWidth(std::int32_t width) {
    EditWidth = width;
    ArrangeAll();
}

void cKentat::SetLabelWidth(std::int32_t width) {
    LabelWidth = width;
    ArrangeAll();
}

} // namespace lirko
