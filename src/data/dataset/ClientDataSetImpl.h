#pragma once

// The inner state of ClientDataSet, shared by its implementation files only.

#include "data/dataset/ChangeJournal.h"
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
    QString controlsReadOnlyReason; // from the packet: the rows can be written nowhere
    ChangeJournal* journal = nullptr;
    int batchDepth = 0;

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
    UndoHistory history;          // the steps since the data was loaded or last applied
    std::vector<int> groupStarts; // the history's size where each open change group began
    int lcid = 0;
    QString statement;
    bool dataChanged = false;
    // An apply is sending the change log: the rows, the log and the state stay as they are until
    // it has answered (its statements run while the window handles events).
    bool applying = false;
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
    // While the controls are disabled they hear nothing but requests for their input and the
    // focus, and an active view keeps its mapping; enabling them catches both up at once.
    int controlsDisabled = 0;
    bool controlsMissed = false;
    bool viewStale = false;

    // The rows as the user looks at them: a mapping of stored rows to shown positions, the
    // identity unless a filter or an order is set. The cursor above always holds a row index in
    // the order read; every move goes through the mapping (ClientDataSetNavigation.cpp).
    std::unique_ptr<DataSetView> view;
    bool viewOn() const { return view && view->active(); }
    int shownCount() const { return view->count(); }
    int position() const { return view->positionOf(current); } // -1 when no row is current

    // A move worked out on the rows as shown: the row it lands on and the flags it leaves.
    struct Move {
        bool moves = false;
        int from = -1; // the shown position it starts at
        int to = -1;
        int row = -1;
        bool bof = true;
        bool eof = true;
    };
    Move planMove(int distance) const;
    // Makes the planned row current (unless it is the row that was being edited, which the post
    // placed already) and tells the links; returns the distance in shown rows.
    int makeMove(const Move& move, int editedRow);
    // The rows changed: an active view maps them again, and the cursor stays on its row.
    void viewRowsChanged();
    // Before the filter or the order changes: completes a pending edit and returns the row the
    // new settings are to follow.
    int completeForView();
    // The filter or the order changed: the cursor stays on that row when shown; the links hear
    // of it.
    void viewSettingsChanged(int row);
    // After the view mapped the rows anew: a hidden current row gives way to the first shown row
    // the order puts after it, else the last shown; the flags follow its place.
    void followView(int rowBefore);
    // Makes a stored row current when it is shown (setRecNo, setStoredRecNo).
    void moveToRow(int row);

    bool active() const { return state != DataSetState::dsInactive; }
    bool editing() const {
        return state == DataSetState::dsEdit || state == DataSetState::dsInsert;
    }

    [[noreturn]] void fail(const char* text) const;
    void checkActive() const;
    void checkCanModify() const;
    void checkNotApplying() const;
    UndoHistory::Target undoTarget() { return {rows, deleted, log}; }
    // Takes steps back, last first, until `keep` are left, and tells the journal of each entry
    // they give back or take away. Returns the shown index of the row taken back last (-1: none).
    int undoSteps(int keep);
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
    // Posts the pending row when a value was changed, otherwise drops it; the controls have
    // written their input already.
    void completePending();
    void checkRequired();
    Record buildPendingRecord();

    // The journal hears of each change: `before` is the sequence of the entry the change took
    // away or replaced (0: none), `after` the row whose entry stands now (or none).
    bool journalOn() const { return journal != nullptr && !destroying; }
    void journalRow(std::uint64_t before, const Row* after);
    // A new result, or a journal set on an open dataset: the fields and every entry.
    void journalAll();
    void journalClear();
    // The end of a step: on disk unless a batch goes on.
    void journalCommit();
    static std::uint64_t entrySequence(const Row& row) {
        return row.change ? row.change->sequence : 0;
    }

    struct LogEntry {
        const Row* row;
        int storedIndex; // in the order read; -1 for a deleted row
    };
    std::vector<LogEntry> collectLog() const;
    // Where the pending change of that place in the log lives (ClientDataSetConflicts.cpp).
    struct ChangePlace {
        int storedIndex = -1;  // among the rows not deleted, in the order read
        int deletedIndex = -1; // among the deleted ones
        bool found() const { return storedIndex >= 0 || deletedIndex >= 0; }
    };
    ChangePlace findChange(std::uint64_t sequence) const;
    void merge();

    // Tells every link of every attached data source; a link or data source that goes away
    // during the notification is skipped from then on; a link that throws stops no other (its
    // error goes on at the end). Not while the controls are disabled.
    void notify(const std::function<void(DataLink&)>& event);
    // The same for what the dataset asks of its controls, which disabling them does not stop.
    void request(const std::function<void(DataLink&)>& event);
    // The state changed and so did the rows shown (a row entered or left the edit).
    void notifyStateAndRows() {
        notify([](DataLink& link) {
            link.editingChanged();
            link.dataSetChanged();
        });
    }
    void notifyUpdateData() {
        request([](DataLink& link) { link.updateData(); });
    }
};

} // namespace lirko
