/*
 * Keeps a field pointer in step with a field name while the dataset opens, closes or changes its
 * layout, and passes the dataset's notifications on to the owning control as Qt signals. The write
 * before a post goes through a plain callback instead, so its exceptions reach the caller.
 */
#include "components/controls/FieldDataLink.h"

#include "core/Exceptions.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/DataSetTexts.h"
#include "data/dataset/Field.h"

namespace lirko {

FieldDataLink::FieldDataLink(QString ownerName, std::function<void()> writePending)
    : ownerName_(std::move(ownerName)), writePending_(std::move(writePending)) {
}

void FieldDataLink::setFieldName(const QString& name) {
    // A name that is set but still unbound goes on to bind() again, and so can throw again.
    if (name == fieldName_ && (field_ != nullptr || name.isEmpty()))
        return;
    fieldName_ = name;
    bind();
}

bool FieldDataLink::canModify() const {
    return field_ != nullptr && field_->canModify();
}

void FieldDataLink::bind() {
    // Cleared first, so a closed dataset or a failed lookup leaves no pointer to an earlier field.
    field_ = nullptr;
    if (active() && !fieldName_.isEmpty()) {
        field_ = dataSet()->findField(fieldName_);
        if (field_ == nullptr) {
            emit fieldDataChanged();
            throw EDatabaseError(
                componentMessage(ownerName_, formatMessage(kFieldNotFoundText, fieldName_)));
        }
    }
    emit fieldDataChanged();
}

void FieldDataLink::activeChanged() {
    bind();
}

void FieldDataLink::layoutChanged() {
    bind();
}

void FieldDataLink::dataSetChanged() {
    emit fieldDataChanged();
}

void FieldDataLink::dataSetScrolled(int /*distance*/) {
    emit fieldDataChanged();
}

void FieldDataLink::recordChanged(Field* field) {
    // A null field passes too, as a change that may concern this one.
    if (field == nullptr || field == field_)
        emit fieldDataChanged();
}

void FieldDataLink::editingChanged() {
    emit editStateChanged();
}

void FieldDataLink::updateData() {
    if (writePending_)
        writePending_();
}

void FieldDataLink::focusControl(Field* field) {
    // Without the null check, an unbound link would match a null argument and ask for focus.
    if (field != nullptr && field == field_)
        emit focusRequested();
}

} // namespace lirko
