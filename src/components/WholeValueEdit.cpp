/*
 * Opens the value dialog on one column of the current row and leads its result back into the data
 * set. The dialog gets a copy-like view at opening, while its callbacks look the field up again
 * when OK runs, as the data set may have been closed or changed state by then. Setting the field
 * is the last step here; nothing is posted.
 */
#include "components/WholeValueEdit.h"

#include "components/ValueEditorDialog.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/DataSource.h"

namespace lirko {
namespace {

// The field of the current row, in edit through the data source; null when the row cannot be
// changed.
Field* editedField(DataSource& source, int column) {
    ClientDataSet* dataSet = source.dataSet();
    if (dataSet == nullptr || !dataSet->active() || column >= dataSet->fieldCount())
        return nullptr;
    if (dataSet->state() == DataSetState::dsBrowse)
        source.edit();
    // edit() may leave the data set browsing, so the state is asked again before the field is
    // handed out.
    if (dataSet->state() == DataSetState::dsBrowse)
        return nullptr;
    return &dataSet->field(column);
}

} // namespace

ValueEditorDialog* openWholeValueEditor(QWidget* parent, DataSource& source, int column) {
    ClientDataSet* dataSet = source.dataSet();
    if (dataSet == nullptr || !dataSet->active() || column < 0 || column >= dataSet->fieldCount())
        return nullptr;
    const Field& field = dataSet->field(column);
    if (!hasWholeValue(field.def()))
        return nullptr;
    auto* dialog = new ValueEditorDialog(field.def(), field.value(),
                                         field.canModify() && source.autoEdit(), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // source is captured by reference and must outlive the dialog.
    dialog->applyText = [&source, column](const QString& text) {
        if (Field* target = editedField(source, column))
            target->setText(text);
    };
    dialog->applyBytes = [&source, column](const std::optional<std::string>& bytes) {
        if (Field* target = editedField(source, column))
            target->setValue(bytes ? Value{*bytes} : Value{});
    };
    // open() returns at once; the returned pointer is valid only until the dialog closes and
    // deletes itself.
    dialog->open();
    return dialog;
}

} // namespace lirko
