#pragma once

#include "data/dataset/DataSource.h"

#include <QString>
#include <functional>

namespace lirko {

class Field;

// A data link tied to one field by name, as edits and form rows use it.
class FieldDataLink : public DataLink {
public:
    struct Handlers {
        std::function<void()> dataChanged;    // the field's value on the current row may differ
        std::function<void()> editingChanged; // the dataset entered or left edit/insert
        std::function<void()> updateData;     // write pending input into the field
        std::function<void()> activeChanged;  // after the field was looked up again
        std::function<void()> focusControl;   // the required check failed on this field
    };

    FieldDataLink(QString ownerName, Handlers handlers);

    const QString& fieldName() const { return fieldName_; }
    // Looks the field up again when the dataset is open; "Field '%s' not found" otherwise.
    void setFieldName(const QString& name);
    Field* field() const { return field_; }
    bool canModify() const;

    void activeChanged() override;
    void dataSetChanged() override;
    void dataSetScrolled(int distance) override;
    void recordChanged(Field* field) override;
    void editingChanged() override;
    void layoutChanged() override;
    void updateData() override;
    void focusControl(Field* field) override;

private:
    void bind();
    void notifyData();

    QString ownerName_;
    Handlers handlers_;
    QString fieldName_;
    Field* field_ = nullptr;
};

} // namespace lirko
