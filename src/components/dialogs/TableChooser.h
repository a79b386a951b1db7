#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace lirko {

// A table or view as the chooser lists it.
struct TableChoice {
    enum class Kind { Table, View, System };
    QString name;
    Kind kind = Kind::Table;
    QStringList columns; // one line per column: its name, its type, "NOT NULL"
};

// "Open table" (Ctrl+T): the database's tables and views, system tables on request, filtered as
// the user types, with the columns of the one selected. Enter (or a double-click, or Open)
// chooses the selected one; the reader is asked once, and again with refresh on Refresh.
class TableChooser : public QDialog {
public:
    using Reader = std::function<std::vector<TableChoice>(bool refresh)>;

    TableChooser(Reader reader, QWidget* parent = nullptr);

    // The name chosen once the dialog was accepted; the selected one before.
    QString chosenName() const;

    QLineEdit* filterEdit() const { return filter_; }
    QTreeWidget* tableList() const { return list_; }
    QCheckBox* systemBox() const { return systemBox_; }
    QPlainTextEdit* columnView() const { return columns_; }
    QPushButton* refreshButton() const { return refresh_; }
    // The names shown now, in their order.
    QStringList shownNames() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void read(bool refresh);
    void fill();
    void showColumns();

    Reader reader_;
    std::vector<TableChoice> tables_;
    QLineEdit* filter_;
    QTreeWidget* list_;
    QCheckBox* systemBox_;
    QPlainTextEdit* columns_;
    QPushButton* refresh_;
    QPushButton* open_;
};

} // namespace lirko
