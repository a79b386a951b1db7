#pragma once

#include "data/dataset/DataSource.h"

#include <QAbstractTableModel>
#include <functional>

namespace lirko {

class ClientDataSet;
class Field;

// The rows of a data source's dataset as a table model: one column per field, titled with the
// field name. Every cell is answered from the row store directly, so a million rows cost no
// more than ten.
class DataSetModel : public QAbstractTableModel {
public:
    explicit DataSetModel(QObject* parent = nullptr);
    ~DataSetModel() override;

    void setDataSource(DataSource* dataSource);
    DataSource* dataSource() const { return link_.dataSource(); }
    ClientDataSet* dataSet() const;
    bool active() const { return link_.active(); }
    // The model row of the dataset's current row; -1 when there is none.
    int currentRow() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Called when the dataset's current row moved: the view follows it.
    std::function<void()> onScrolled;
    // Called when a field failed the required check.
    std::function<void(const Field& field)> onFocusField;
    // Called before a post: the view writes a changed cell into the row.
    std::function<void()> onUpdateData;
    // Called after the model read a new result (or a new field list): not for rows that came,
    // went or changed.
    std::function<void()> onReloaded;
    // Called when the dataset entered or left the edit or insert state.
    std::function<void()> onEditingChanged;

private:
    class Link : public DataLink {
    public:
        explicit Link(DataSetModel& model) : model_(model) {}
        void activeChanged() override { model_.reload(); }
        void layoutChanged() override { model_.reload(); }
        void dataSetChanged() override { model_.refreshRows(); }
        void dataSetScrolled(int distance) override;
        void recordChanged(Field* field) override;
        void editingChanged() override;
        void updateData() override;
        void focusControl(Field* field) override;

    private:
        DataSetModel& model_;
    };

    void reload();
    void refreshRows();
    void scrolled();
    // The indicator column marks the current row: only the rows whose mark changed are redrawn.
    void updateIndicator();

    Link link_;
    int rows_ = 0;
    int columns_ = 0;
    int indicatorRow_ = -1;
};

} // namespace lirko
