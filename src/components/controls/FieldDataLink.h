#pragma once

#include "data/dataset/DataSource.h"

#include <QObject>
#include <QString>
#include <functional>

namespace lirko {

class Field;

// A data link tied to one field by name, as edits and form rows use it.
class FieldDataLink : public QObject, public DataLink {
    Q_OBJECT

public:
    // writePending: before a post, writes the owner's pending input into the field. A hook, not a
    // signal: a refused input throws, which fails the post; the link has one owner.
    FieldDataLink(QString ownerName, std::function<void()> writePending);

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

signals:
    // The field's value on the current row may differ (also after the field was looked up again).
    void fieldDataChanged();
    // The dataset entered or left the edit or insert state.
    void editStateChanged();
    // A post failed the required check on this field.
    void focusRequested();

private:
    void bind();

    QString ownerName_;
    std::function<void()> writePending_;
    QString fieldName_;
    Field* field_ = nullptr;
};

} // namespace lirko
