#pragma once

#include "data/dataset/DataProvider.h"
#include "data/provider/ChangeResolver.h"
#include "data/provider/TableFacts.h"

#include <QString>
#include <functional>
#include <vector>

namespace lirko {

class ProgressSink;
class SQLConnection;
class SQLQuery;
class StatementThread;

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
    // With a sink, the client's calls of the apply's statements run on a thread of their own
    // while the calling thread steps the sink; a Cancel stops the running statement, rolls the
    // apply's transaction back and raises EAbort, and the change log stays as it was.
    void setApplyProgress(ProgressSink* progress) { applyProgress_ = progress; }

    DataPacket getRecords(int count, bool reset, bool withMetaData) override;
    DataPacket refreshRecords(const std::vector<FieldDef>& fields) override;
    ApplyResult applyUpdates(const std::vector<FieldDef>& fields,
                             const std::vector<const Row*>& changes, int maxErrors) override;

    // What the statements for the dataset's fields are built from, as the apply builds them: the
    // table of filledSqlText(), the connection's quote character, the key columns. Reads nothing
    // from the database.
    ChangeResolver resolver(const std::vector<FieldDef>& fields) const;

    // The statement text whose rows the dataset holds: the apply addresses its table.
    const QString& filledSqlText() const { return filledSql_; }
    // The result's columns that form the table's first unique index, when the query reads one
    // table and holds all of them.
    const std::vector<bool>& keyColumns() const { return keyColumns_; }

private:
    void reset();
    // `layout`: the fields the rows are read under; a result of other fields gives no rows.
    DataPacket fill(int count, bool resetFirst, bool withMetaData,
                    const std::vector<FieldDef>* layout);
    // Commits, or rolls back; a commit that fails is rolled back before its error goes on.
    void endTransaction(SQLConnection& connection, bool commit);
    void readKeyColumns();
    // The query's fields as the table's catalogue marks them (TableFacts).
    std::vector<FieldDef> describedFields(const TableFacts& facts) const;
    int localeCode() const;
    std::vector<ResolverColumn> resolverColumns(const std::vector<FieldDef>& fields) const;
    void refetch(UpdateError& error, const ChangeResolver& resolver, const Row& row,
                 StatementThread* thread);

    QString name_;
    SQLQuery* query_ = nullptr;
    bool openedItself_ = false;
    QString filledSql_;
    std::vector<bool> keyColumns_;
    TableFacts tableFacts_;
    std::function<void(bool)> busyHook_;
    ProgressSink* applyProgress_ = nullptr;
};

} // namespace lirko
