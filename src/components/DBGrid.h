#pragma once

#include <QTableView>

namespace lirko {

class ClientDataSet;
class DataSetModel;
class DataSource;

// The data-aware grid: shows the rows of its data source, follows and moves the current row,
// and edits cells of the current row in place.
class DBGrid : public QTableView {
public:
    explicit DBGrid(const QString& name, QWidget* parent = nullptr);
    ~DBGrid() override;

    void setDataSource(DataSource* dataSource);
    DataSource* dataSource() const;
    DataSetModel* dataModel() const { return model_; }
    void setTitleFont(const QFont& font);

    // The cell editor is open and its text differs from the field's.
    bool cellModified() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    ClientDataSet* activeDataSet() const;
    void followDataSet();
    void moveRows(int distance);
    void moveDown();
    void moveUp();
    void moveColumn(int step);
    void deleteCurrent();
    bool writeCell();      // a changed cell's text into the pending row; false when it failed
    void cancelCell();     // restores the cell's text
    bool newRowUntouched() const;
    bool newRowAtEnd() const;
    int visibleRows() const;
    void handled(const std::function<void()>& fn);

    DataSetModel* model_;
    QWidget* editor_ = nullptr;
    bool following_ = false;
};

} // namespace lirko
