#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace lirko {

class ClientDataSet;
class DataSource;
class Field;

// A control's tie to a data source; the dataset calls these on every change.
class DataLink {
public:
    DataLink();
    virtual ~DataLink();
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    DataSource* dataSource() const { return dataSource_; }
    void setDataSource(DataSource* dataSource);
    ClientDataSet* dataSet() const;
    bool active() const;  // the data source has an open dataset
    bool editing() const; // the dataset is in edit or insert state
    // Asks the data source to edit (AutoEdit, browse state only); returns editing().
    bool edit();

    // Called by the dataset and data source.
    virtual void activeChanged() {}
    // Rows, order or whole contents changed; by default the whole current row changed.
    virtual void dataSetChanged();
    // The current row moved (distance may be 0 when only the flags changed); by default treated
    // as dataSetChanged.
    virtual void dataSetScrolled(int distance);
    virtual void recordChanged(Field* /*field*/) {} // null: the whole current row
    virtual void editingChanged() {}
    virtual void layoutChanged() {}                // the field list changed
    virtual void updateData() {}                   // write pending control input into the row
    virtual void focusControl(Field* /*field*/) {} // the required check failed on this field

private:
    friend class DataSource;
    DataSource* dataSource_ = nullptr;
};

// Joins one dataset to the controls bound to it.
class DataSource {
public:
    explicit DataSource(QString name);
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    const QString& name() const { return name_; }
    ClientDataSet* dataSet() const { return dataSet_; }
    void setDataSet(ClientDataSet* dataSet);
    bool autoEdit() const { return autoEdit_; }
    void setAutoEdit(bool autoEdit) { autoEdit_ = autoEdit; }
    // AutoEdit: a control starts a change; the dataset edits when it is browsing.
    void edit();

    const std::vector<DataLink*>& links() const { return links_; }
    // Runs event for every link; links that detach meanwhile are skipped. A link that throws
    // does not stop the others: the first error is raised again once every link has heard.
    void forEachLink(const std::function<void(DataLink&)>& event);

private:
    friend class DataLink;
    friend class ClientDataSet;
    void dataSetDestroyed(); // the dataset is going away before this data source

    QString name_;
    std::shared_ptr<bool> alive_; // false once destroyed, seen by a notification in progress
    ClientDataSet* dataSet_ = nullptr;
    bool autoEdit_ = true;
    std::vector<DataLink*> links_;
};

} // namespace lirko
