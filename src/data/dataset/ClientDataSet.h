#pragma once

#include "data/dataset/DataPacket.h"
#include "data/dataset/DataProvider.h"
#include "data/dataset/Field.h"
#include "data/dataset/RowOrder.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lirko {

class ChangeJournal;
class DataLink;
class DataSetView;
class DataSource;

enum class DataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// A result held whole in memory with its change log: the cached result set of the window and the
// file-backed snapshot dataset alike. It does not know where rows come from: a DataProvider fills
// it, or a DataPacketFile loads it.
class ClientDataSet {
public:
    explicit ClientDataSet(QString name);
    // Closes as close() does, without the provider's reset request; writes back to FileName when
    // the data changed. A failed write-back is reported with qWarning, never thrown.
    ~ClientDataSet();
    ClientDataSet(const ClientDataSet&) = delete;
    ClientDataSet& operator=(const ClientDataSet&) = delete;

    const QString& name() const { return name_; }

    // --- settings
    void setProviderName(const QString& providerName);
    const QString& providerName() const;
    // How the dataset finds its provider by name (the window's components); none by default.
    void setProviderLookup(std::function<DataProvider*(const QString&)> lookup);
    void setFileName(const QString& fileName);
    const QString& fileName() const;
    void setPacketFile(DataPacketFile* file); // the format used for FileName, load and save
    // The program is ending: closing sends no reset request to the provider.
    void setDestroying(bool destroying);
    bool destroying() const;
    // Where every change of the change log is told as it happens (ChangeJournal.h); none by
    // default. Set on an open dataset, it is told the whole log at once. Not owned; it must
    // outlive the dataset or be set to none first.
    void setJournal(ChangeJournal* journal);
    // A read-only dataset refuses edit, insert, append and delete.
    void setReadOnly(bool readOnly);
    bool readOnly() const;
    // Why the controls may change none of the rows (the provider found nothing to write them
    // to); empty when they may. canModify() is then false, while the dataset's own calls still
    // take changes, which the apply then refuses.
    const QString& readOnlyReason() const;

    // --- open and close
    void open();  // fills from the provider: count -1, with field descriptions, no reset
    void close(); // inactive at once; pending row and change log dropped without a question
    bool active() const;
    void setActive(bool active);
    // "Must apply updates before refreshing data" while changes are pending; a result of other
    // fields than the dataset's is refused and the rows stay as they were.
    void refresh();
    // Opens on the given data (fields, rows, change log); the first row is current.
    // Rows are taken by move: pass std::move(packet).
    void openPacket(DataPacket packet);
    void loadFromFile(const QString& fileName);
    void saveToFile(const QString& fileName = {},
                    DataPacketFormat format = DataPacketFormat::Binary);

    // --- cursor
    void first();
    void prior();
    void next();
    void last();
    int moveBy(int distance); // returns the distance actually moved
    bool bof() const;
    bool eof() const;
    bool isEmpty() const;
    // The shown rows; in the insert state the new row is among them, at recNo().
    int recordCount() const;
    int recNo() const; // 1-based position of the current row as shown, 0 when none
    // Makes the row shown at recNo current, completing a pending edit first: the row meant is
    // the one shown there when called, also when the pending row's post re-places it.
    void setRecNo(int recNo);

    // --- editing
    DataSetState state() const;
    // In the edit or insert state: a pending row that is not part of the rows yet.
    bool editing() const;
    // False also while an apply sends the change log, and for rows that can be written nowhere.
    bool canModify() const;
    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void deleteRecord();
    // Posts when a value of the pending row was changed, otherwise cancels.
    void checkBrowseMode();
    // What a post of the pending row would refuse, without posting it: the controls write their
    // input into the row and the post's checks run, and the row stays in edit. Empty when it
    // would post, when nothing was changed, or when no row is pending.
    QString postRefusal();
    // A value of the pending row differs from the row's as its column would store it; for a new
    // row, a value was set.
    bool modified() const;
    // The bound controls write their pending input into the pending row (before a post).
    void updateRecord();

    // --- fields
    int fieldCount() const;
    Field& field(int index) const;
    Field* findField(const QString& name) const;   // case ignored
    Field& fieldByName(const QString& name) const; // "Field '%s' not found"
    const std::vector<FieldDef>& fieldDefs() const;

    // --- change log
    int changeCount() const;
    std::vector<const Row*> changeLog() const; // in log order
    void mergeChangeLog();                     // after a successful apply
    bool dataChanged() const;                  // changed-data flag since loaded
    // While the provider sends the change log, nothing changes the rows, the log or the state:
    // edits, deletions, undo, refresh, close and a second apply are refused, and canModify()
    // is false, so that bound controls start no edit.
    int applyUpdates(int maxErrors);
    bool applying() const;
    // The last apply's error records (empty after success).
    const std::vector<UpdateError>& updateErrors() const;

    // --- taking changes back (docs/change-log.md, "Undo and revert")
    // Whether undo() would take something back.
    bool canUndo() const;
    // Takes back the last change step: a pending new row, or a pending edit that changed a
    // value, is cancelled; otherwise the last posted edit, insertion, deletion or row revert
    // since the data was loaded or last applied is taken back and its row becomes current.
    // False when there was nothing to take back.
    bool undo();
    // Takes back the current row's pending change whatever its age: a modified row gets its old
    // values again, an inserted row goes. A pending edit of the row is dropped with it; in the
    // insert state the new row is cancelled. Undo takes a revert back. False when the row had
    // nothing pending.
    bool revertRow();
    // Takes back every pending change: the change count is 0 and the rows are those last read or
    // applied, deleted ones back in their places. The undo history is cleared.
    void revertAll();
    // The changes posted between beginChangeGroup and its endChangeGroup (nested: the outermost
    // pair) are one step for undo, so that a command on many cells or rows is taken back whole.
    // endChangeGroup(false) takes back what the group changed, a pending row first: a command
    // that fails part-way leaves nothing of itself.
    void beginChangeGroup();
    void endChangeGroup(bool keep = true);

    // --- a row the database holds otherwise than it was read (another user changed or deleted
    // it). The pending change is named by its place in the log (RowChange::sequence); a
    // database row is given with one value per field, none when the database holds no row.
    // Each completes a pending edit first and clears the undo history: what it replaces came
    // from the database, not from a step of the user's. False when no pending change has that
    // place.
    // The pending change of the row at that place, or null.
    const Row* pendingChange(std::uint64_t sequence) const;
    // Keep mine: the change's old values become the database's, so that the next apply finds
    // the row; the columns the user did not change take the database's values too.
    bool rebaseChange(std::uint64_t sequence, const Record& databaseRow);
    // Take theirs: the change goes and the row holds the database's values; with no database
    // row, the row goes from the rows as well.
    bool takeDatabaseRow(std::uint64_t sequence, const Record* databaseRow);
    // Insert again: a changed row the database no longer holds becomes a new row with its
    // current values, every column given.
    bool reinsertChange(std::uint64_t sequence);
    // Refresh row: the current row, unchanged, takes the database's values (or goes, with
    // none). False for a row with a pending change (rebaseChange is for that) or no row.
    bool refreshCurrentRow(const Record* databaseRow);

    // --- changes kept from an earlier run (docs/change-log.md, "Resumed changes")
    struct ResumeOutcome {
        int resumed = 0;
        int notFound = 0; // changes of rows that are not among these rows (or changed already)
        std::vector<const Row*> notResumed; // those changes, from the ones given
    };
    // Makes the changes (a change log in log order, over `fields`) pending changes of these rows
    // again, each a step that undo takes back. A change of a row finds its row by the key
    // columns (by every column when none is marked) among the rows without a change of their
    // own, compared with the values it was made on; it keeps those values as its old values, so
    // that the apply still finds a row someone changed since. A modified row shows the row as
    // read with the change's new values in the columns it set; a deletion removes the row; a new
    // row is added after the last. Raises EDatabaseError, changing nothing, when the fields are
    // not the dataset's (by name and type).
    ResumeOutcome resumeChanges(const std::vector<FieldDef>& fields,
                                const std::vector<const Row*>& changes,
                                const std::vector<bool>& keyColumns);

    // --- the view: a filter and an order of the shown rows, none until one is set. The cursor,
    // recordCount, recNo and rowAt follow it, and so does every bound control; the rows, the
    // change log, the apply order and the snapshot keep the order read. It is rebuilt, keeping
    // the current row, whenever the rows change; closing drops it.
    void setFilter(const QString& text, int column = -1,
                   Qt::CaseSensitivity cs = Qt::CaseInsensitive);
    void setSort(int column, SortDirection direction);
    const DataSetView& view() const;

    // --- whole data
    const Row& rowAt(int index) const; // 0-based, in shown order (the view's, when set)
    // The rows in the order read, which no view changes: for the snapshot writer and exports.
    int storedCount() const;
    const Row& storedRow(int index) const;
    int storedRecNo() const; // 1-based place of the current row in the order read, 0 when none
    // Makes the row at that place in the order read current, when it is shown; completes a
    // pending edit first.
    void setStoredRecNo(int recNo);
    std::vector<const Row*> deletedRows() const;
    int lcid() const;
    // The statement the rows came from, when the provider or the file said it.
    const QString& statement() const;

    // --- a batch of changes (a paste) reaches the journal as one write, when the last batch ends
    void beginChangeBatch();
    void endChangeBatch();

    // --- bound controls: disabling them (nested) for a long series of changes keeps the controls
    // and an active view's order from following each one; enabling them again catches both up
    // at once. Requests for the controls' input and for the focus still reach them.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const;

    // --- data sources (DataSource::setDataSet uses these); notifications reach their links
    void attachDataSource(DataSource* source);
    void detachDataSource(DataSource* source);

private:
    friend class Field;
    struct Impl;
    QString name_;
    std::unique_ptr<Impl> d_;
};

// Disables a dataset's controls for as long as it lives.
class ControlsDisabled {
public:
    explicit ControlsDisabled(ClientDataSet& dataSet) : dataSet_(dataSet) {
        dataSet_.disableControls();
    }
    // A control that fails to catch up is reported with qWarning: a destructor cannot throw.
    ~ControlsDisabled();
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    ClientDataSet& dataSet_;
};

// One undo step for as long as it lives: what it changed is taken back unless commit() was
// called (an error left the command).
class ChangeGroup {
public:
    explicit ChangeGroup(ClientDataSet& dataSet) : dataSet_(dataSet) {
        dataSet_.beginChangeGroup();
    }
    // Taking back that fails is reported with qWarning: a destructor cannot throw.
    ~ChangeGroup();
    void commit();
    ChangeGroup(const ChangeGroup&) = delete;
    ChangeGroup& operator=(const ChangeGroup&) = delete;

private:
    ClientDataSet& dataSet_;
    bool open_ = true;
};

// One journal write for every change made while it lives.
class ChangeBatch {
public:
    explicit ChangeBatch(ClientDataSet& dataSet) : dataSet_(dataSet) {
        dataSet_.beginChangeBatch();
    }
    ~ChangeBatch() { dataSet_.endChangeBatch(); }
    ChangeBatch(const ChangeBatch&) = delete;
    ChangeBatch& operator=(const ChangeBatch&) = delete;

private:
    ClientDataSet& dataSet_;
};

} // namespace lirko
