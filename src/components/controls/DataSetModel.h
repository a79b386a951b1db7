#pragma once

#include "data/dataset/DataSource.h"
#include "data/dataset/Field.h"
#include "data/dataset/RowsSoFar.h"

#include <QAbstractTableModel>
#include <exception>
#include <functional>
#include <utility>

namespace lirko {

class ClientDataSet;

// The rows of a data source's dataset as a table model: one column per field, titled with the
// field name. Every cell is answered from the row store directly, so a million rows cost no
// more than ten. While the dataset's open reads a long result, the model shows the rows read so
// far instead, none of them current and none editable, until the read ends and the model
// shows the dataset again.
class DataSetModel : public QAbstractTableModel, public RowsSoFar {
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
    // A cell editor's text into the field of the current row, the row the dataset edits (not
    // posted): the first change asks the dataset to edit (AutoEdit). A text the field refuses (a
    // value that does not convert, a text too long) leaves the field's value as it was and
    // returns false, its error kept for takeError(); another row, or a role other than EditRole,
    // returns false alone.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Why the last setData refused its value, taken by the caller that shows it; null when it
    // took the value or refused nothing.
    std::exception_ptr takeError() { return std::exchange(lastError_, nullptr); }

    // Before a post the dataset asks its controls for what they hold unwritten: the view's
    // changed cell goes into the row. A hook, not a signal: a refused value throws, which fails
    // the post, and one view edits through its model.
    void setBeforePost(std::function<void()> hook) { beforePost_ = std::move(hook); }

    // The rows an open has read so far (DataSetModelRowsSoFar.cpp): shown as they come.
    void rowsSoFar(const std::vector<FieldDef>& fields, const std::vector<Row>& rows) override;
    void readEnded() override;
    // The model shows the rows of a read in progress.
    bool showsRowsSoFar() const { return readRows_ != nullptr; }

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
    // A cell's role, of `row` under `def`; `pending` is the field of the row being edited.
    QVariant cellData(const FieldDef& def, const Row& row, int column, const Field* pending,
                      int role) const;

    Link link_;
    std::function<void()> beforePost_;
    std::exception_ptr lastError_;
    int rows_ = 0;
    int columns_ = 0;
    int indicatorRow_ = -1;
    // The read in progress: its fields and rows, both the provider's until the read ends.
    const std::vector<FieldDef>* readFields_ = nullptr;
    const std::vector<Row>* readRows_ = nullptr;
};

} // namespace lirko
