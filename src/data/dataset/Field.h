#pragma once

#include "data/dataset/FieldDef.h"
#include "data/dataset/Value.h"

#include <QChar>
#include <QString>

namespace lirko {

class ClientDataSet;

// One column of an open dataset, seen through its current row (or the pending row while the
// dataset is in edit or insert state).
class Field {
public:
    Field(ClientDataSet& dataSet, const FieldDef& def, int index);

    ClientDataSet& dataSet() const { return *dataSet_; }
    const FieldDef& def() const { return def_; }
    const QString& fieldName() const { return def_.name; }
    FieldType dataType() const { return def_.type; }
    int size() const { return def_.size; }
    bool required() const { return def_.required; }
    bool readOnly() const { return def_.readOnly; }
    int index() const { return index_; }
    bool canModify() const;

    bool isNull() const;
    Value value() const;
    // The text a grid shows: "" for null, "(MEMO)" / "(Memo)" for large objects, numbers and
    // dates formatted for reading.
    QString displayText() const;
    // The text an edit shows for changing: the full value as text.
    QString editText() const;

    // Need the edit or insert state; a text that the type cannot take raises EConvertError, such
    // as "'%s' is not a valid integer value". An empty text sets null.
    void setValue(const Value& value);
    void setText(const QString& text);
    void clear();

    // Whether a typed character can be part of a value of this type.
    bool isValidChar(QChar c) const;

private:
    ClientDataSet* dataSet_;
    FieldDef def_;
    int index_;
};

} // namespace lirko
