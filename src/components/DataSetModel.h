#pragma once

#include "data/dataset/DataSource.h"

#include <QAbstractTableModel>

namespace lirko {

class ClientDataSet;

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
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Called when the dataset's current row moved: the view follows it.
    std::function<void()> onScrolled;
    // Called when a bound field failed the required check.
    std::function<void(int column)> onFocusColumn;
    // Called before a post: the view writes a changed cell into the row.
    std::function<void()> onUpdateData;

private:
    class Link : public DataLink {
    public:
        explicit Link(DataSetModel& model) : model_(model) {}
        void activeChanged() override { model_.reload(); }
        void layoutChanged() override { model_.reload(); }
        void dataSetChanged() override { model_.refreshRows(); }
        void dataSetScrolled(int distance) override;
        void recordChanged(Field* field) override;
        void editingChanged() override { model_.refreshRows(); }
        void updateData() override;
        void focusControl(Field* field) override;

    private:
        DataSetModel& model_;
    };

    void reload();
    void refreshRows();

    Link link_;
    int rows_ = 0;
    int columns_ = 0;
};

} // namespace lirko
