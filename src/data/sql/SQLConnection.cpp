/*
 * Runs one database attachment for the queries and direct statement calls that share it. A connect
 * checks the settings, has the driver library's entry function make a driver, hands over the
 * options and attaches; statements, transactions and metadata reads then use that attachment.
 * createStatement, startTransaction and the metadata reads call open first, so a lost attachment
 * is replaced there. check turns a driver's failure status into an EDatabaseError and keeps its
 * text. Attached queries are held as plain pointers, so that close and the handling of a lost
 * connection can shut their cursors.
 */
#include "data/sql/SQLConnection.h"

#include "core/BusyScope.h"
#include "core/Exceptions.h"
#include "data/driver/ErrorMessages.h"
#include "data/firebird/FbDriver.h"
#include "data/sql/SQLQuery.h"

#include <QScopeGuard>
#include <algorithm>

namespace lirko {
namespace {

constexpr int kDefaultRowsetSize = 20;
constexpr int kNoBlobLimit = -1;

// The driver's calls take byte strings in the system's 8-bit encoding. The quote character and the
// driver's messages come back through fromLocal8Bit, so both directions have to change together.
std::string local8Bit(const QString& text) {
    return text.toLocal8Bit().toStdString();
}

DriverLibraries builtInDrivers() {
    DriverLibraries libraries;
    firebird::addFirebirdDriver(libraries);
    return libraries;
}

} // namespace

SQLConnection::SQLConnection(QString name) : name_(std::move(name)), libraries_(builtInDrivers()) {
}

SQLConnection::~SQLConnection() {
    for (SQLQuery* query : queries_)
        query->setConnection(nullptr);
    try {
        close();
    } catch (const Exception&) {
        // Nothing can be reported from a connection that is going away.
    }
}

// The text is stored before the throw, so lastMessage holds it although this never returns. Kind
// and codes are read from the source too, so it must still exist when this is called.
void SQLConnection::raise(DbxStatus status, DriverErrorSource* source, QString& lastMessage) {
    lastMessage = driverErrorMessage(status, source, lastMessage);
    EDatabaseError error(lastMessage);
    tellDetail(error, source);
    throw error;
}

void SQLConnection::tellDetail(Exception& error, DriverErrorSource* source) {
    ErrorKind kind = ErrorKind::Other;
    DatabaseCodes codes;
    if (source != nullptr && source->errorDetail(kind, codes) == dbx::kSuccess) {
        error.setKind(kind);
        error.setCodes(std::move(codes));
    }
}

// Works on a copy of the last error text, so that the lock is not held during the driver's calls.
// raise changes the copy and throws; the scope guard then writes it back as the exception leaves,
// under the lock because another thread may be reading the text.
void SQLConnection::check(DbxStatus status, DriverErrorSource* source) {
    if (status == dbx::kSuccess)
        return;
    QString message = lastErrorMessage();
    const auto kept = qScopeGuard([this, &message] {
        const std::lock_guard lock(lastErrorLock_);
        lastError_ = message;
    });
    raise(status, source, message);
}

QString SQLConnection::lastErrorMessage() const {
    const std::lock_guard lock(lastErrorLock_);
    return lastError_;
}

// The first missing setting decides the message. With connectionName "IBConnection" and no
// database the error is "Missing Database property"; with both empty it is "Connection name
// missing".
void SQLConnection::checkSettings() const {
    if (driverName.isEmpty())
        throw EDatabaseError(QStringLiteral("Missing DriverName property"));
    if (libraryName.isEmpty() || vendorLib.isEmpty())
        throw EDatabaseError(
            componentMessage(name_, QStringLiteral("DLL/Shared Library Name not Set")));
    if (params_.text(u"Database").isEmpty()) {
        throw EDatabaseError(connectionName.isEmpty()
                                 ? QStringLiteral("Connection name missing")
                                 : QStringLiteral("Missing Database property"));
    }
}

bool SQLConnection::usable() const {
    return connected_ && connection_ && !connection_->connectionLost();
}

// connected_ stays true when the server goes away, so the flag alone does not show a live
// attachment. A lost one is cleared away before the new connect.
void SQLConnection::open() {
    if (connected_ && !connection_->connectionLost())
        return;
    if (connected_)
        dropLostConnection();
    connect(false);
}

void SQLConnection::createDatabase() {
    if (connected_)
        throw EDatabaseError(componentMessage(name_, QStringLiteral("Already connected")));
    connect(true);
}

void SQLConnection::connect(bool create) {
    checkSettings();
    BusyScope busy(busyHook_);
    try {
        connectDriver(create);
    } catch (...) {
        // A failure at any step of connectDriver, even after the attach, undoes all of it: the
        // metadata first, then the attachment, then the driver. The error already carries the
        // driver's text, so its source can go.
        metaData_.reset();
        if (connection_)
            connection_->disconnect();
        connection_.reset();
        driver_.reset();
        throw;
    }
    connected_ = true;
}

// The order matters: the driver must exist before it makes a connection, and the options are set
// before the attach that uses them. Metadata, quote character and transaction abilities are asked
// for only once attached.
void SQLConnection::connectDriver(bool create) {
    static constexpr char kUnableToLoad[] = "Unable to Load %s";
    const QString library = libraryName.trimmed();
    if (!libraries_.hasLibrary(library))
        throw EDatabaseError(formatMessage(kUnableToLoad, library));
    const QString entryName = getDriverFunc.trimmed();
    const DriverEntry* entry = libraries_.entry(library, entryName);
    if (!entry)
        throw EDatabaseError(formatMessage("Unable to Find Procedure %s", entryName));
    if ((*entry)(local8Bit(vendorLib), local8Bit(params_.text(u"ErrorResourceFile")), driver_) !=
        dbx::kSuccess)
        throw EDatabaseError(formatMessage(kUnableToLoad, vendorLib));

    check(driver_->createConnection(connection_), nullptr);
    const std::string database = local8Bit(params_.text(u"Database"));
    const std::string user = local8Bit(params_.value(u"User_Name").value_or(QString()));
    const std::string password = local8Bit(params_.value(u"Password").value_or(QString()));
    handOptions(create);
    if (!textEncoding.isEmpty()) {
        check(connection_->setOption(ConnectionOption::TextEncoding, local8Bit(textEncoding)),
              connection_.get());
    }
    if (readOnly)
        check(connection_->setOption(ConnectionOption::ReadOnly, true), connection_.get());
    check(create ? connection_->createDatabase(database, user, password)
                 : connection_->connect(database, user, password),
          connection_.get());

    check(connection_->metaData(metaData_), connection_.get());
    const QString schema = params_.value(u"User_Name").value_or(QString()).trimmed();
    if (metaData_ && !schema.isEmpty())
        metaData_->setSchemaName(local8Bit(schema));

    // At most the first character is kept. A driver that fails to give one leaves quoteChar_ empty
    // instead of failing the connect.
    std::string quote;
    quoteChar_ = connection_->quoteChar(quote) == dbx::kSuccess
                     ? QString::fromLocal8Bit(quote.data(), std::min<qsizetype>(quote.size(), 1))
                     : QString();
    connection_->setBlobSize(params_.integer(u"BlobSize").value_or(kNoBlobLimit));
    // Set to false first because the statuses of the two calls below are not checked: a call that
    // writes nothing leaves the ability off, not at the previous attachment's value.
    transactionsSupported_ = false;
    multipleTransactions_ = false;
    connection_->supportsTransactions(transactionsSupported_);
    connection_->supportsMultipleTransactions(multipleTransactions_);
}

void SQLConnection::handOptions(bool create) {
    // Each option only when its parameter is present. A value the driver refuses fails the
    // connect with the driver's message; an option it has no counterpart for is passed over.
    auto hand = [this](ConnectionOption option, const OptionValue& value) {
        if (const DbxStatus status = connection_->setOption(option, value);
            status != dbx::kNotSupported)
            check(status, connection_.get());
    };
    auto text = [this, &hand](QStringView name, ConnectionOption option) {
        if (params_.contains(name))
            hand(option, local8Bit(params_.text(name)));
    };
    auto onOff = [this, &hand](QStringView name, ConnectionOption option) {
        if (params_.contains(name))
            hand(option, params_.isOn(name));
    };
    auto number = [this, &hand](QStringView name, ConnectionOption option) {
        if (const auto value = params_.integer(name))
            hand(option, *value);
    };
    text(u"HostName", ConnectionOption::HostName);
    text(u"RoleName", ConnectionOption::RoleName);
    onOff(u"WaitOnLocks", ConnectionOption::WaitOnLocks);
    onOff(u"CommitRetain", ConnectionOption::CommitRetain);
    onOff(u"AutoCommit", ConnectionOption::AutoCommit);
    onOff(u"BlockingMode", ConnectionOption::BlockingMode);
    // An empty value is held back here because text tests only whether the parameter is present.
    // The program's list has the ServerCharSet line even when no character set is chosen.
    if (!params_.text(u"ServerCharSet").isEmpty())
        text(u"ServerCharSet", ConnectionOption::ServerCharSet);
    hand(ConnectionOption::TransIsolation, isolationLevel());
    // A database about to be created has no dialect to read yet, so the parameter is sent then
    // even when databaseDialect is set.
    if (databaseDialect && !create)
        params_.integer(u"SQLDialect"); // only checked: the driver reads the database's own
    else
        number(u"SQLDialect", ConnectionOption::SqlDialect);
    onOff(u"OS Authentication", ConnectionOption::OsAuthentication);
    text(u"Server Port", ConnectionOption::ServerPort);
    onOff(u"Multiple Transaction", ConnectionOption::MultipleTransaction);
    onOff(u"Trim Char", ConnectionOption::TrimChar);
    text(u"Custom String", ConnectionOption::CustomString);
    number(u"Connection Timeout", ConnectionOption::ConnectionTimeout);
    if (!params_.text(u"WireCrypt").isEmpty())
        text(u"WireCrypt", ConnectionOption::WireCrypt);
}

// The driver name is part of the parameter's name: for driverName "Interbase" the level comes from
// "Interbase TransIsolation".
IsolationLevel SQLConnection::isolationLevel() const {
    return isolationFromText(
        params_.value(driverName + QStringLiteral(" TransIsolation")).value_or(QString()));
}

bool SQLConnection::waitsOnLocks() const {
    return !params_.contains(u"WaitOnLocks") || params_.isOn(u"WaitOnLocks");
}

void SQLConnection::dropLostConnection() {
    // The server has gone (and may be back): its statements and attachment are dead, and only
    // a new connect can serve again. Nothing of the old one can fail usefully now.
    for (SQLQuery* query : queries_) {
        try {
            query->close();
        } catch (const Exception&) {
            // A dead statement's close may fail; the loss itself is what the caller tells.
        }
    }
    connected_ = false;
    metaData_.reset();
    connection_->disconnect();
    connection_.reset();
    driver_.reset();
}

void SQLConnection::close() {
    for (SQLQuery* query : queries_)
        query->close();
    if (!connected_)
        return;
    // The state is cleared before the status is looked at, so a failed disconnect still leaves the
    // connection closed, and open can be called again. The local variable keeps the driver's
    // object alive just long enough for check to read its error text.
    connected_ = false;
    metaData_.reset();
    const DbxStatus status = connection_->disconnect();
    auto connection = std::move(connection_);
    check(status, connection.get());
}

// Attaching twice keeps one entry. The pointers are not owned: a query detaches itself when it
// changes its connection or is destroyed.
void SQLConnection::attach(SQLQuery* query) {
    if (std::find(queries_.begin(), queries_.end(), query) == queries_.end())
        queries_.push_back(query);
}

void SQLConnection::detach(SQLQuery* query) {
    std::erase(queries_, query);
}

// A missing or non-numeric RowsetSize gives the default instead of an error: "50" gives 50, "many"
// gives 20.
int SQLConnection::rowsetSize() const {
    bool ok = false;
    const int size = params_.text(u"RowsetSize").toInt(&ok);
    return ok ? size : kDefaultRowsetSize;
}

void SQLConnection::cancelOperation() {
    if (connection_)
        connection_->cancelOperation();
}

void SQLConnection::endCancel() {
    if (connection_)
        connection_->endCancel();
}

std::unique_ptr<DriverStatement> SQLConnection::createStatement() {
    open();
    return statementOnThisAttachment();
}

std::unique_ptr<DriverStatement> SQLConnection::statementOnThisAttachment() {
    // The failure status makes check throw, so the code below never meets the null connection_ of
    // a closed connection.
    if (!connected_)
        check(dbx::kInvalidHandle, nullptr);
    std::unique_ptr<DriverStatement> statement;
    check(connection_->createStatement(statement), connection_.get());
    statement->setRowsetSize(rowsetSize());
    return statement;
}

void SQLConnection::startTransaction() {
    open();
    check(connection_->startTransaction(isolationLevel()), connection_.get());
}

// Without a connection the call passes quietly. A lost attachment still counts as connected here,
// and the driver's status then decides.
void SQLConnection::commit() {
    if (!connected_)
        return;
    check(connection_->commit(), connection_.get());
}

void SQLConnection::rollback() {
    if (!connected_)
        return;
    check(connection_->rollback(), connection_.get());
}

bool SQLConnection::inTransaction() const {
    return connected_ && connection_->inTransaction();
}

std::int64_t SQLConnection::execute(const QString& text, const std::vector<SqlParam>& params) {
    std::optional<Record> ignored;
    return execute(*prepare(text), params, ignored);
}

std::int64_t SQLConnection::execute(const QString& text, const std::vector<SqlParam>& params,
                                    std::optional<Record>& returned) {
    return execute(*prepare(text), params, returned);
}

std::unique_ptr<DriverStatement> SQLConnection::prepare(const QString& text) {
    auto statement = createStatement();
    prepare(*statement, text);
    return statement;
}

void SQLConnection::prepare(DriverStatement& statement, const QString& text) {
    check(statement.prepare(local8Bit(text)), &statement);
}

std::int64_t SQLConnection::execute(DriverStatement& statement,
                                    const std::vector<SqlParam>& params) {
    std::optional<Record> ignored;
    return execute(statement, params, ignored);
}

std::int64_t SQLConnection::execute(DriverStatement& statement, const std::vector<SqlParam>& params,
                                    std::optional<Record>& returned) {
    returned.reset();
    check(statement.setParameters(params), &statement);
    bool hasCursor = false;
    check(statement.execute(hasCursor), &statement);
    std::int64_t rows = 0;
    statement.rowsAffected(rows);
    // These conditions mark a single row from RETURNING: no cursor, exactly one row affected, and
    // output columns. With rows at 1 the record is read into returned; with rows at 3 the result
    // is 3 and returned stays empty.
    if (!hasCursor && rows == 1 && !statement.columns().empty()) {
        RecordWriter writer(static_cast<int>(statement.columns().size()));
        check(statement.readRow(writer), &statement);
        returned = writer.finish();
    }
    check(statement.closeCursor(), &statement);
    return rows;
}

std::optional<Record> SQLConnection::executeQuery(const QString& text,
                                                  const std::vector<SqlParam>& params,
                                                  std::vector<FieldDef>* fields) {
    auto statement = createStatement();
    return executeQuery(*statement, text, params, fields);
}

std::optional<Record> SQLConnection::executeQuery(DriverStatement& statement, const QString& text,
                                                  const std::vector<SqlParam>& params,
                                                  std::vector<FieldDef>* fields) {
    check(statement.prepare(local8Bit(text)), &statement);
    check(statement.setParameters(params), &statement);
    bool hasCursor = false;
    check(statement.execute(hasCursor), &statement);
    // Filled before the cursor test and the fetch, so that the caller gets the columns even when
    // no row comes back.
    if (fields)
        *fields = statement.columns();
    if (!hasCursor)
        return std::nullopt;
    // Only the first row is fetched. An empty result and a statement without a cursor both give
    // nullopt, so the return value does not tell them apart.
    bool eof = true;
    check(statement.next(eof), &statement);
    std::optional<Record> row;
    if (!eof) {
        RecordWriter writer(static_cast<int>(statement.columns().size()));
        check(statement.readRow(writer), &statement);
        row = writer.finish();
    }
    check(statement.closeCursor(), &statement);
    return row;
}

std::vector<IndexInfo> SQLConnection::indexes(const QString& tableName) {
    open();
    std::vector<IndexInfo> result;
    // connectDriver accepts a driver that gives no metadata object, so an open connection does not
    // prove there is one. The call then fails with the invalid handle status.
    if (!metaData_)
        check(dbx::kInvalidHandle, nullptr);
    check(metaData_->indexes(local8Bit(tableName), result), metaData_.get());
    return result;
}

TableInfo SQLConnection::tableInfo(const QString& tableName) {
    open();
    TableInfo result;
    if (!metaData_)
        check(dbx::kInvalidHandle, nullptr);
    check(metaData_->table(local8Bit(tableName), result), metaData_.get());
    return result;
}

std::vector<IndexInfo> SQLConnection::uniqueIndexes(const QString& tableName) {
    auto all = indexes(tableName);
    std::erase_if(all, [](const IndexInfo& index) { return !index.unique; });
    return all;
}

} // namespace lirko
