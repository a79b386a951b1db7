#include "components/dialogs/WholeValueEdit.h"

#include "components/dialogs/ValueEditorDialog.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/DataSource.h"
#include "data/dataset/FieldText.h"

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
    if (dataSet->state() == DataSetState::dsBrowse)
        return nullptr;
    return &dataSet->field(column);
}

// Sets the field through `set`; a value the field refuses leaves the row as it was: an edit
// started only for this value is cancelled again before the error goes on.
void setEdited(DataSource& source, int column, const std::function<void(Field&)>& set) {
    ClientDataSet* dataSet = source.dataSet();
    const bool wasBrowsing = dataSet != nullptr && dataSet->state() == DataSetState::dsBrowse;
    Field* target = editedField(source, column);
    if (target == nullptr)
        return;
    try {
        set(*target);
    } catch (...) {
        if (wasBrowsing && source.dataSet() == dataSet &&
            dataSet->state() != DataSetState::dsBrowse)
            dataSet->cancel();
        throw;
    }
}

// The editor's text as the field's value: the empty text stays the empty text where a field
// can hold one (NULL has a button of its own); other texts as typing sets them.
void setWholeText(Field& field, const QString& text) {
    const FieldType type = field.dataType();
    if (text.isEmpty() && fieldTakesText(type) && (isStringType(type) || isBlobType(type)))
        field.setValue(Value{std::string()});
    else
        field.setText(text);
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
    dialog->applyText = [&source, column](const QString& text) {
        setEdited(source, column, [&text](Field& target) { setWholeText(target, text); });
    };
    dialog->applyBytes = [&source, column](const std::optional<std::string>& bytes) {
        setEdited(source, column,
                  [&bytes](Field& target) { target.setValue(bytes ? Value{*bytes} : Value{}); });
    };
    dialog->applyNull = [&source, column] {
        setEdited(source, column, [](Field& target) { target.clear(); });
    };
    dialog->open();
    return dialog;
}

} // namespace lirko
