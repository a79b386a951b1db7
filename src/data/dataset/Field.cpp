/*
 * Gives one column of the current row as a value or as text. Reads and writes go through the
 * dataset's implementation by column index, so a field holds no row data, and the conversions
 * between value and text are left to the field text functions.
 */
#include "data/dataset/Field.h"

#include "data/dataset/ClientDataSetImpl.h"
#include "data/dataset/DataSetTexts.h"
#include "data/dataset/FieldText.h"

namespace lirko {

Field::Field(ClientDataSet& dataSet, const FieldDef& def, int index)
    : dataSet_(&dataSet), def_(def), index_(index) {
}

bool Field::canModify() const {
    return !def_.readOnly && dataSet_->canModify();
}

bool Field::isNull() const {
    return dataSet_->d_->fieldIsNull(index_);
}

Value Field::value() const {
    return dataSet_->d_->fieldValue(index_);
}

QString Field::displayText() const {
    return fieldDisplayText(def_, value());
}

QString Field::editText() const {
    return fieldEditText(def_, value());
}

void Field::setValue(const Value& value) {
    dataSet_->d_->setFieldValue(*this, value);
}

void Field::setText(const QString& text) {
    // Refuse before converting, so that a closed or browsing dataset reports that first.
    if (!dataSet_->d_->editing())
        dataSet_->d_->fail(kNotEditingText);
    // The conversion is finished before setFieldValue() is entered, so a text that raises leaves
    // the row as it was.
    dataSet_->d_->setFieldValue(*this, fieldValueFromText(def_, text));
}

void Field::clear() {
    setValue(Value{});
}

bool Field::isValidChar(QChar c) const {
    return isValidFieldChar(def_.type, c);
}

} // namespace lirko
