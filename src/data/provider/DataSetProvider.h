#pragma once

#include "data/dataset/DataProvider.h"
#include "data/provider/ChangeResolver.h"
#include "data/provider/WriteTarget.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace lirko {

class ApplyTransaction;

class ProgressSink;
class RowsSoFar;
class SQLConnection;
class SQLQuery;

// A changed or deleted row the statement did not find as the change log holds it.
inline constexpr char kRecordChangedText[] = "Record not found or changed by another user";

// The dataset provider over a query: copies the query's rows into a packet for a client
// dataset, and resolves the dataset's change log into statements on the query's connection.
class DataSetProvider : public DataProvider {
public:
    explicit DataSetProvider(QString name);

    QString name() const override { return name_; }
    void setDataSet(SQLQuery* query) { query_ = query; }
    SQLQuery* dataSet() const { return query_; }
    // The busy pointer around every statement of an apply; the window sets it.
    void setBusyHook(std::function<void(bool busy)> hook) { busyHook_ = std::move(hook); }
    // Where an apply reports the rows sent and learns of a Cancel (the window's progress window).
    // With a sink, the apply's statements are built, sent and checked on a thread of their own
    // while the calling thread steps the sink; the transaction starts and ends on the calling
    // thread. A Cancel stops the running statement, rolls the apply's transaction back and
    // raises EAbort; the change log stays as it was.
    void setApplyProgress(ProgressSink* progress) { applyProgress_ = progress; }

    // Who hears the rows so far while the dataset's open reads them (the grid that shows
    // them at once); a refresh or a read without fields tells nobody.
    void setRowsSoFar(RowsSoFar* listener) { rowsSoFar_ = listener; }

    DataPacket getRecords(int count, bool reset, bool withMetaData) override;
    DataPacket refreshRecords(const std::vector<FieldDef>& fields) override;
    ApplyResult applyUpdates(const std::vector<FieldDef>& fields,
                             const std::vector<const Row*>& changes, int maxErrors) override;

    // What the statements for the dataset's fields are built from, as the apply builds them:
    // the write target resolved when the rows were read, the connection's quote character.
    // Reads nothing from the database.
    ChangeResolver resolver(const std::vector<FieldDef>& fields) const;

    // The statement text whose rows the dataset holds.
    const QString& filledSqlText() const { return filledSql_; }
    // What those rows are written to, resolved when they were read.
    const WriteTarget& writeTarget() const { return target_; }
    // The result's columns that form the table's first unique index, when the query reads one
    // table and holds all of them.
    const std::vector<bool>& keyColumns() const { return target_.keyColumns; }

private:
    void reset();
    // `layout`: the fields the rows are read under; a result of other fields gives no rows.
    DataPacket fill(int count, bool resetFirst, bool withMetaData,
                    const std::vector<FieldDef>* layout);
    // The query's rows from its current row into `packet`; with `told`, the rows so far go to
    // their listener meanwhile, and `told` says whether it heard any.
    std::int64_t readRows(int count, DataPacket& packet, bool* told);
    // The read whose rows were told has ended.
    void endRowsSoFar(bool told);
    // The query's fields as the write target marks them.
    std::vector<FieldDef> describedFields(const WriteTarget& target) const;
    int localeCode() const;
    std::vector<ResolverColumn> resolverColumns(const std::vector<FieldDef>& fields) const;
    // What the statements' loop shares with the thread that waits for it.
    struct SendState {
        ApplyResult result;
        ApplyTransaction* transaction = nullptr;
        bool onThread = false;                // the loop runs on the connection's thread
        std::atomic<std::int64_t> sent{0};    // rows whose statement was sent, the running one too
        std::atomic<std::int64_t> running{0}; // the row (from 1) whose statement runs now, or 0
        std::atomic<bool> stop{false};        // Cancel: nothing more is sent
    };
    // Builds, sends and checks each entry's statement in the log's order, until one fails.
    void sendChanges(const ChangeResolver& statements, const std::vector<FieldDef>& fields,
                     const std::vector<const Row*>& changes, int maxErrors, SendState& state);
    // The same on the connection's thread, stepping the apply's progress sink meanwhile; EAbort
    // after a Cancel.
    void sendChangesOnThread(const ChangeResolver& statements, const std::vector<FieldDef>& fields,
                             const std::vector<const Row*>& changes, int maxErrors,
                             SendState& state);
    void refetch(UpdateError& error, const ChangeResolver& resolver, const Row& row, bool onThread);

    QString name_;
    SQLQuery* query_ = nullptr;
    bool openedItself_ = false;
    QString filledSql_;
    std::uint64_t filledTextGeneration_ = 0;
    WriteTarget target_;
    std::function<void(bool)> busyHook_;
    ProgressSink* applyProgress_ = nullptr;
    RowsSoFar* rowsSoFar_ = nullptr;
};

} // namespace lirko
