#pragma once

#include "data/dataset/DataSource.h"
#include "data/dataset/Field.h"

#include <QAbstractTableModel>
#include <functional>

namespace lirko {

class ClientDataSet;

// The rows of a data source's dataset as a table model: one column per field, titled with the
// field name. Every cell is answered from the row store directly, so a million rows cost no
// more than ten.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT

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

    // Before a post the dataset asks its controls for what they hold unwritten: the view's
    // changed cell goes into the row. A hook, not a signal: a refused value throws, which fails
    // the post, and one view edits through its model.
    void setBeforePost(std::function<void()> hook) { beforePost_ = std::move(hook); }

signals:
    // The dataset's current row moved (or rows came or went): a view follows it.
    void scrolled();
    // A post failed the required check on this field.
    void focusFieldRequested(const Field& field);
    // The model read a new result (or a new field list): not for rows that came, went or
    // changed.
    void reloaded();
    // The dataset entered or left the edit or insert state.
    void editingChanged();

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
    void rowMoved();
    // The indicator column marks the current row: only the rows whose mark changed are redrawn.
    void updateIndicator();

    Link link_;
    std::function<void()> beforePost_;
    int rows_ = 0;
    int columns_ = 0;
    int indicatorRow_ = -1;
};

} // namespace lirko
