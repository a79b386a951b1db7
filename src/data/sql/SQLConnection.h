#pragma once

#include "data/dataset/FieldDef.h"
#include "data/dataset/Record.h"
#include "data/driver/Driver.h"
#include "data/driver/DriverLibraries.h"
#include "data/sql/ClientThread.h"
#include "data/sql/ConnectionParams.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace lirko {

class SQLQuery;

// The database connection component: its settings, the connect sequence and the services the
// query and the resolver use (statements, transactions, index metadata, quote character).
class SQLConnection {
public:
    explicit SQLConnection(QString name = QStringLiteral("SQLConnectionLir"));
    ~SQLConnection();
    SQLConnection(const SQLConnection&) = delete;
    SQLConnection& operator=(const SQLConnection&) = delete;

    const QString& name() const { return name_; }

    QString connectionName;
    QString driverName;
    QString libraryName;
    QString getDriverFunc;
    QString vendorLib;
    // The encoding of texts in character set NONE (the installation's TextEncoding); empty for
    // UTF-8. An encoding the driver does not know fails the connect.
    QString textEncoding;
    // The dialect the database was made with, read after attaching, in place of the parameters'
    // SQLDialect (which is still checked as a number). The window sets it unless the
    // installation names SQLDialect; a database made here always takes the parameters' one.
    bool databaseDialect = false;
    // The read-only mode: every transaction of the connection only reads, so the database
    // refuses any write, whatever sends it.
    bool readOnly = false;
    ConnectionParams& params() { return params_; }
    const ConnectionParams& params() const { return params_; }

    // The drivers this connection can load; the built-in Firebird driver unless replaced.
    void setDriverLibraries(DriverLibraries libraries) { libraries_ = std::move(libraries); }
    // Called with true before a connect and with false after it, whatever its outcome; the
    // window shows the busy pointer meanwhile.
    void setBusyHook(std::function<void(bool busy)> hook) { busyHook_ = std::move(hook); }

    // Opening an open connection does nothing.
    void open();
    // Creates the database the parameters name (with their SQL dialect) and connects to it;
    // fails as open does, and when the file exists already or the connection is open.
    void createDatabase();
    // Closes the connection's queries, then disconnects.
    void close();
    bool connected() const { return connected_; }
    // Connected, and the attachment has not been lost: a statement can be sent now.
    bool usable() const;

    // The text of the last failed call; the connection's thread may set it while a job runs.
    QString lastErrorMessage() const;
    const QString& quoteChar() const { return quoteChar_; }
    bool transactionsSupported() const { return transactionsSupported_; }
    bool multipleTransactionsSupported() const { return multipleTransactions_; }
    // The level of the "<DriverName> TransIsolation" parameter.
    IsolationLevel isolationLevel() const;
    // Whether a statement that meets a row locked by another transaction waits for it: the
    // WaitOnLocks switch, and the driver's own default (it waits) when the parameter is absent.
    bool waitsOnLocks() const;

    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    // Runs a statement with "?" parameters bound by position; the rows it affected.
    std::int64_t execute(const QString& text, const std::vector<SqlParam>& params = {});
    // The same; a statement with RETURNING that affected one row puts that row in `returned`.
    std::int64_t execute(const QString& text, const std::vector<SqlParam>& params,
                         std::optional<Record>& returned);
    // The two halves of execute, for a statement run more than once: prepare it, then run it
    // with each set of parameters.
    std::unique_ptr<DriverStatement> prepare(const QString& text);
    // The same for a statement made by createStatement, so that the making (which may connect
    // again) and the client's calls can happen on two threads.
    void prepare(DriverStatement& statement, const QString& text);
    std::int64_t execute(DriverStatement& statement, const std::vector<SqlParam>& params);
    // The same; a statement with RETURNING that affected one row puts that row in `returned`.
    std::int64_t execute(DriverStatement& statement, const std::vector<SqlParam>& params,
                         std::optional<Record>& returned);
    // Runs a query and reads its first row; none when it returned no row.
    std::optional<Record> executeQuery(const QString& text,
                                       const std::vector<SqlParam>& params = {},
                                       std::vector<FieldDef>* fields = nullptr);
    // The same on a statement made by createStatement.
    std::optional<Record> executeQuery(DriverStatement& statement, const QString& text,
                                       const std::vector<SqlParam>& params = {},
                                       std::vector<FieldDef>* fields = nullptr);
    // The table's indexes in the order the database lists them, and only its unique ones.
    std::vector<IndexInfo> indexes(const QString& tableName);
    std::vector<IndexInfo> uniqueIndexes(const QString& tableName);
    // The table's columns and BEFORE triggers, named as indexes() names tables.
    TableInfo tableInfo(const QString& tableName);

    // For the query component: connects first when the connection is closed or was lost.
    std::unique_ptr<DriverStatement> createStatement();
    // A statement on the attachment as it stands, never connecting again: for the statements of
    // a transaction, which must not go to another attachment, and for a thread other than the
    // one that connects. Fails when the connection is closed.
    std::unique_ptr<DriverStatement> statementOnThisAttachment();
    // Stops the call that another thread runs on the connection now (it fails); from any
    // thread. endCancel, once that thread is done, keeps a late cancel from the next call.
    void cancelOperation();
    void endCancel();
    int rowsetSize() const;
    // The connection's one thread for the client library's long calls (opens, applies), started
    // with its first job.
    ClientThread& clientThread() { return clientThread_; }
    // Raises the EDatabaseError for a failed driver call and keeps its text in lastMessage.
    [[noreturn]] static void raise(DbxStatus status, DriverErrorSource* source,
                                   QString& lastMessage);
    // The kind and the database's codes of the source's last failure, onto the error.
    static void tellDetail(Exception& error, DriverErrorSource* source);
    void attach(SQLQuery* query);
    void detach(SQLQuery* query);

private:
    void checkSettings() const;
    void dropLostConnection();
    void connect(bool create);
    void connectDriver(bool create);
    void handOptions(bool create);
    void check(DbxStatus status, DriverErrorSource* source);

    QString name_;
    ConnectionParams params_;
    DriverLibraries libraries_;
    std::function<void(bool)> busyHook_;
    std::unique_ptr<Driver> driver_;
    std::unique_ptr<DriverConnection> connection_;
    std::unique_ptr<DriverMetaData> metaData_;
    std::vector<SQLQuery*> queries_;
    mutable std::mutex lastErrorLock_;
    QString lastError_;
    QString quoteChar_;
    bool connected_ = false;
    bool transactionsSupported_ = false;
    bool multipleTransactions_ = false;
    // Last: its jobs end before anything they may use goes.
    ClientThread clientThread_;
};

} // namespace lirko
