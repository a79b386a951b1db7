#pragma once

// The inner state of ClientDataSet, shared by its implementation files only.

#include "data/dataset/ChangeLog.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/DataSetView.h"
#include "data/dataset/DataSource.h"
#include "data/dataset/RowStore.h"
#include "data/dataset/UndoHistory.h"

#include <QHash>
#include <functional>
#include <optional>

namespace lirko {

struct ClientDataSet::Impl {
    explicit Impl(ClientDataSet& owner) : self(owner) {}

    ClientDataSet& self;

    // settings
    QString providerName;
    std::function<DataProvider*(const QString&)> providerLookup;
    QString fileName;
    DataPacketFile* packetFile = nullptr;
    bool destroying = false;
    bool readOnly = false;

    // data
    DataProvider* provider = nullptr; // found at open, let go at close
    bool hasData = false;             // holds fields and rows (close releases them last)
    DataSetState state = DataSetState::dsInactive;
    std::vector<FieldDef> defs;
    std::vector<std::unique_ptr<Field>> fields;
    QHash<QString, int> fieldIndex; // case-folded name -> first field of that name
    RowStore rows;
    std::vector<Row> deleted;
    ChangeLog log;
    UndoHistory history; // the steps since the data was loaded or last applied
    int lcid = 0;
    bool dataChanged = false;
    std::vector<UpdateError> updateErrors;
    std::optional<RecordWriter> writer;

    // cursor
    int current = -1;
    bool bof = true;
    bool eof = true;

    // pending row (edit and insert states)
    std::vector<Value> pending;
    std::vector<bool> assigned;
    bool modified = false;
    int insertIndex = -1;
    int currentBeforeInsert = -1;
    bool bofBeforeInsert = true;
    bool eofBeforeInsert = true;

    std::vector<DataSource*> sources;

    // The rows as the user looks at them; inactive (the order read) unless a filter or an order
    // is set. The cursor above always holds a row index in the order read.
    std::unique_ptr<DataSetView> view;
    bool viewOn() const { return view && view->active(); }
    // The cursor through an active view (ClientDataSetView.cpp).
    void viewFirst();
    void viewLast();
    int viewMoveBy(int distance);
    // The rows changed: the view reads them again, keeping the current row when it is shown.
    void viewRowsChanged();
    // A filter or an order was set: the cursor stays on its row when shown; the links hear of it.
    void viewSettingsChanged();

    bool active() const { return state != DataSetState::dsInactive; }
    bool editing() const {
        return state == DataSetState::dsEdit || state == DataSetState::dsInsert;
    }

    [[noreturn]] void fail(const char* text) const;
    void checkActive() const;
    void checkCanModify() const;
    UndoHistory::Target undoTarget() { return {rows, deleted, log}; }
    // After rows were taken back: the row at index (or the one before, when it went) is current.
    void placeCursorNear(int index);

    void openOn(DataPacket packet, DataProvider* from);
    void releaseData();
    void setCursorToStart();

    Value fieldValue(int column) const;
    bool fieldIsNull(int column) const;
    void setFieldValue(Field& field, Value value);
    // Refuses a value the pending row could not keep beside its other values (32-bit lengths).
    void checkRowSpace(std::size_t column, const Value& value, const QString& fieldName) const;

    // viewPosition: where an active view shows the new row.
    void beginInsert(int index, int viewPosition);
    void dropPending();
    void postPending();
    void checkRequired();
    Record buildPendingRecord();

    struct LogEntry {
        const Row* row;
        int shownIndex; // -1 for a deleted row
    };
    std::vector<LogEntry> collectLog() const;
    void merge();

    // Tells every link of every attached data source; a link or data source that goes away
    // during the notification is skipped from then on; a link that throws stops no other (its
    // error goes on at the end).
    void notify(const std::function<void(DataLink&)>& event);
    // The state changed and so did the rows shown (a row entered or left the edit).
    void notifyStateAndRows() {
        notify([](DataLink& link) {
            link.editingChanged();
            link.dataSetChanged();
        });
    }
    void notifyUpdateData() {
        notify([](DataLink& link) { link.updateData(); });
    }
};

} // namespace lirko
