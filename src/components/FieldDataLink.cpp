/*
 * Keeps a field pointer in step with a field name and passes dataset notifications on to the
 * owner's handlers. bind looks the field up again whenever the name, the open state or the layout
 * changes, because the old pointer may no longer hold. Handlers are optional, and an empty one is
 * skipped.
 */
#include "components/FieldDataLink.h"

#include "core/Exceptions.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/Field.h"

namespace lirko {

FieldDataLink::FieldDataLink(QString ownerName, Handlers handlers)
    : ownerName_(std::move(ownerName)), handlers_(std::move(handlers)) {
}

void FieldDataLink::setFieldName(const QString& name) {
    // The same name is looked up again while it is still unresolved, so a repeated call can bind
    // it later.
    if (name == fieldName_ && (field_ != nullptr || name.isEmpty()))
        return;
    fieldName_ = name;
    bind();
}

bool FieldDataLink::canModify() const {
    return field_ != nullptr && field_->canModify();
}

void FieldDataLink::bind() {
    field_ = nullptr;
    if (active() && !fieldName_.isEmpty()) {
        field_ = dataSet()->findField(fieldName_);
        if (field_ == nullptr) {
            // The owner is told first, with field_ already null, so it does not go on showing the
            // old field's value after the throw.
            notifyData();
            throw EDatabaseError(
                componentMessage(ownerName_, formatMessage("Field '%s' not found", fieldName_)));
        }
    }
    if (handlers_.activeChanged)
        handlers_.activeChanged();
    notifyData();
}

void FieldDataLink::notifyData() {
    if (handlers_.dataChanged)
        handlers_.dataChanged();
}

void FieldDataLink::activeChanged() {
    bind();
}

void FieldDataLink::layoutChanged() {
    bind();
}

void FieldDataLink::dataSetChanged() {
    notifyData();
}

void FieldDataLink::dataSetScrolled(int /*distance*/) {
    notifyData();
}

void FieldDataLink::recordChanged(Field* field) {
    // A null field means the change is not tied to one field, so it counts for this one too.
    if (field == nullptr || field == field_)
        notifyData();
}

void FieldDataLink::editingChanged() {
    if (handlers_.editingChanged)
        handlers_.editingChanged();
}

void FieldDataLink::updateData() {
    if (handlers_.updateData)
        handlers_.updateData();
}

void FieldDataLink::focusControl(Field* field) {
    if (field != nullptr && field == field_ && handlers_.focusControl)
        handlers_.focusControl();
}

} // namespace lirko
