#pragma once

#include "components/controls/DataCommands.h"
#include "components/controls/DataControl.h"
#include "components/controls/FieldDataLink.h"
#include "components/controls/RawBytesLook.h"

#include <QLineEdit>
#include <functional>

class QMenu;

namespace lirko {

class DataSource;

// A single-line edit bound to one field of its data source's current row.
class DBEdit : public QLineEdit, public DataControl, private DataCommands::Control {
public:
    // maxLength 0 means no limit.
    explicit DBEdit(const QString& name, QWidget* parent = nullptr, int maxLength = 0);
    ~DBEdit() override;

    void setDataSource(DataSource* dataSource);
    DataSource* dataSource() const { return link_.dataSource(); }
    // Binds at once when the dataset is open: "<name>: Field '%s' not found" for a wrong name.
    void setDataField(const QString& name);
    const QString& dataField() const { return link_.fieldName(); }
    Field* field() const { return link_.field(); }

    // The length limit: the size of the last string field shown while there was a limit; 0
    // (no limit) for ever once a field of another type was shown.
    int lengthLimit() const { return limit_; }
    bool textModified() const { return modified_; }

    // Writes a changed text into the pending row (not posted).
    void updateRecord();

    // What Ctrl+Shift+U and the menu item "Pending changes..." do; without one there is no item.
    void setPendingChangesHandler(std::function<void()> handler);
    // The edit's own menu with the items for the field's data after it; the caller owns it.
    QMenu* createDataMenu();

    bool showsField(const Field& field) const override;
    bool boundTo(const Field& field) const override { return showsField(field); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void loadFromField();
    void applyLengthRule();
    bool startsChange(const QKeyEvent* event) const;
    bool askEdit(); // AutoEdit through the data source; true when the row can now be changed
    void textEditedByUser();
    void updateFromDataSet();
    void focusField();

    ClientDataSet* commandDataSet() const override;
    DataSource* commandSource() const override { return link_.dataSource(); }
    Field* commandField() const override { return link_.field(); }
    bool textTyped() const override { return modified_; }
    void writeTyped() override { updateRecord(); }
    void dropTyped() override { loadFromField(); }
    bool runCommand(const std::function<void()>& step) override;
    bool clears(const Field& field) const override;

    FieldDataLink link_;
    RawBytesStyle rawStyle_; // while the field's value is bytes that did not decode
    int limit_;
    bool modified_ = false;
    bool loading_ = false;
    bool leaving_ = false;
    // The menu's "Revert row", "Revert all...", "Edit whole value..." (also Ctrl+Enter; Enter
    // alone stays the window's), "Set to NULL" (Ctrl+Shift+N) and "Pending changes..."
    // (Ctrl+Shift+U), on the edit's field.
    DataCommands commands_;
};

} // namespace lirko
