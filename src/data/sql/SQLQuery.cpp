/*
 * Runs one statement on a SQLConnection and steps forward through its rows. setSql finds the
 * parameter markers in the text and setParamValue gives them values; open then makes a new
 * statement, runs the client calls through OpenCalls on the connection's client thread, and lets
 * finishOpen turn their statuses into an error or an active query. The first row is already
 * fetched when open returns, and next and readRows move on from there until eof_ is set. Changing
 * the text or the connection closes the query first.
 */
#include "data/sql/SQLQuery.h"

#include "core/Exceptions.h"
#include "data/driver/ErrorMessages.h"
#include "data/sql/ParameterMarkers.h"
#include "data/sql/SQLConnection.h"
#include "data/sql/StatementThread.h"

#include <QRegularExpression>

namespace lirko {
namespace {

// A statement that returns no rows where rows were asked for: before the open, and once its
// execute has shown it.
constexpr char16_t kNoCursorText[] = u"Cursor not returned from Query";

bool nameTaken(const std::vector<FieldDef>& fields, std::size_t before, const QString& name) {
    for (std::size_t i = 0; i < before; ++i) {
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

// What open's client calls answered. The calls touch the statement alone, so that they may run
// on a thread of their own while everything else stays on the calling thread.
struct SQLQuery::OpenCalls {
    // Each status starts as success, so a call that was never reached reads as no error.
    // finishOpen relies on this when it checks them in order.
    DbxStatus prepared = dbx::kSuccess;
    DbxStatus bound = dbx::kSuccess;
    DbxStatus executed = dbx::kSuccess;
    bool hasCursor = false;
    DbxStatus fetched = dbx::kSuccess;
    bool eof = true;

    // Stops at the first call that fails; with a value missing, after the prepare.
    void run(DriverStatement& statement, const std::string& text,
             const std::vector<SqlParam>* values) {
        prepared = statement.prepare(text);
        if (prepared != dbx::kSuccess || !values)
            return;
        bound = statement.setParameters(*values);
        if (bound != dbx::kSuccess)
            return;
        executed = statement.execute(hasCursor);
        if (executed == dbx::kSuccess && hasCursor)
            fetched = statement.next(eof);
    }
};

// Names are compared without regard to case, and only with the fields before, which are unique by
// then. ID, id, ID becomes ID, id_1, ID_2: the third field finds ID_1 taken by id_1 and goes on to
// 2.
void makeFieldNamesUnique(std::vector<FieldDef>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!nameTaken(fields, i, fields[i].name))
            continue;
        const QString base = fields[i].name;
        for (int suffix = 1;; ++suffix) {
            const QString candidate = base + QStringLiteral("_%1").arg(suffix);
            if (!nameTaken(fields, i, candidate)) {
                fields[i].name = candidate;
                break;
            }
        }
    }
}

SQLQuery::SQLQuery(QString name) : name_(std::move(name)) {
}

SQLQuery::~SQLQuery() {
    close();
    setConnection(nullptr);
}

// The statement was made on the old connection, so it is released before the change. detach and
// attach keep each connection's list of queries in step.
void SQLQuery::setConnection(SQLConnection* connection) {
    if (connection_ == connection)
        return;
    close();
    statement_.reset();
    if (connection_)
        connection_->detach(this);
    connection_ = connection;
    if (connection_)
        connection_->attach(this);
}

void SQLQuery::setSql(const QStringList& lines) {
    close();
    statement_.reset();
    ++textGeneration_;
    const ParameterMarkers markers = scanParameterMarkers(lines.join(QStringLiteral("\r\n")));
    std::vector<Param> params;
    for (const QString& marker : markers.names) {
        Param param{marker, std::nullopt};
        // Values survive a change of text by name, without regard to case: a value given for ID is
        // kept when the new text has id. A name that was not there before starts without a value,
        // and open refuses to run until it gets one.
        for (const Param& old : params_) {
            if (old.name.compare(marker, Qt::CaseInsensitive) == 0)
                param.value = old.value;
        }
        params.push_back(std::move(param));
    }
    params_ = std::move(params);
    sql_ = lines;
    withoutResultSet_ = false;
    driverText_ =
        params_.empty() ? statementText() : scanParameterMarkers(statementText()).driverText;
}

void SQLQuery::setText(const QString& text) {
    // The two-character break has to come first in the pattern; otherwise a CR LF pair would count
    // as two breaks and add an empty line.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // A final line break ends the last line rather than starting an empty one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    setSql(lines);
}

QString SQLQuery::statementText() const {
    QString text;
    for (const QString& line : sql_)
        text += line + QStringLiteral("\r\n");
    return text;
}

bool SQLQuery::setParamValue(const QString& name, const SqlParam& value) {
    bool found = false;
    // The loop goes on after a match, so that parameters sharing a name all get the value. An open
    // query is not affected: the values are read at the next open.
    for (Param& param : params_) {
        if (param.name.compare(name, Qt::CaseInsensitive) == 0) {
            param.value = value;
            found = true;
        }
    }
    return found;
}

void SQLQuery::check(DbxStatus status) {
    if (status != dbx::kSuccess)
        SQLConnection::raise(status, statement_.get(), lastError_);
}

void SQLQuery::open() {
    if (active_)
        return;
    if (statementText().isEmpty())
        throw EDatabaseError(QStringLiteral("Missing query, table name or procedure name"));
    if (withoutResultSet_)
        throw EDatabaseError(componentMessage(name_, QString::fromUtf16(kNoCursorText)));
    if (!connection_)
        throw EDatabaseError(
            componentMessage(name_, QStringLiteral("Missing SQLConnection property")));
    connection_->open();
    // Here, not on the thread below: making the statement may rebuild a lost connection, and
    // that is the calling thread's work (it shows the busy pointer, and a cancel reads it).
    statement_ = connection_->createStatement();
    statement_->setBlobSizeLimit(maxBlobSize);
    const std::string text = driverText_.toLocal8Bit().toStdString();
    std::vector<SqlParam> values;
    const Param* missingValue = nullptr;
    for (const Param& param : params_) {
        if (!param.value) {
            missingValue = &param;
            break;
        }
        values.push_back(*param.value);
    }
    // With a value missing the statement is still prepared but not executed, so that an error in
    // the text is reported ahead of the missing value.
    const std::vector<SqlParam>* bound = missingValue ? nullptr : &values;
    OpenCalls calls;
    if (!progress_) {
        // Without progress to show (the catalog's reads) the calls still go to the client
        // library from the connection's thread, and the caller waits without stepping.
        DriverStatement& statement = *statement_;
        connection_->clientThread().call(
            [&calls, &statement, &text, bound] { calls.run(statement, text, bound); });
        finishOpen(calls, missingValue);
        return;
    }
    ProgressScope scope(progress_);
    StatementThread thread = statementThread();
    DriverStatement& statement = *statement_;
    thread.run([&calls, &statement, &text, bound] { calls.run(statement, text, bound); });
    // Tested before finishOpen, because a cancelled call fails and would otherwise be reported as
    // a database error.
    if (thread.cancelled())
        abandon();
    finishOpen(calls, missingValue);
}

StatementThread SQLQuery::statementThread() {
    return StatementThread(
        connection_->clientThread(), progress_, [this] { connection_->cancelOperation(); },
        [this] { connection_->endCancel(); });
}

void SQLQuery::abandon() {
    close();
    statement_.reset();
    abortOperation();
}

void SQLQuery::finishOpen(const OpenCalls& calls, const Param* missingValue) {
    // A failed prepare chooses its message in steps: the status's fixed text; for a driver's own
    // status, the driver's message or "Unable to execute Query"; otherwise the general driver
    // message. The detail is read before statement_ is released, since the statement is its
    // source.
    if (const DbxStatus status = calls.prepared) {
        QString message = fixedStatusText(status);
        if (message.isEmpty() && status >= dbx::kDriverOwnMessage) {
            std::string text;
            if (statement_->errorMessage(text) == dbx::kSuccess && !text.empty())
                message = QString::fromLocal8Bit(text);
            else
                message = QStringLiteral("Unable to execute Query");
        } else if (message.isEmpty()) {
            message = driverErrorMessage(status, statement_.get(), lastError_);
        }
        EDatabaseError error(message);
        SQLConnection::tellDetail(error, statement_.get());
        statement_.reset();
        lastError_ = message;
        throw error;
    }
    if (missingValue)
        throw EDatabaseError(formatMessage("No value for parameter '%s'", missingValue->name));
    check(calls.bound);
    check(calls.executed);
    if (!calls.hasCursor) {
        statement_->closeCursor();
        statement_.reset();
        // The statement has been executed by now. The flag makes the next open fail before it
        // reaches the database, so the same text is not executed again until setSql clears it.
        withoutResultSet_ = true;
        throw EDatabaseError(componentMessage(name_, QString::fromUtf16(kNoCursorText)));
    }
    fields_ = statement_->columns();
    makeFieldNamesUnique(fields_);
    // Set before the fetch is checked, because close does nothing on an inactive query and the
    // cursor has to be closed when the first fetch failed.
    active_ = true;
    bof_ = true;
    try {
        check(calls.fetched);
    } catch (...) {
        close();
        throw;
    }
    // After an empty result both bof_ and eof_ are true.
    eof_ = calls.eof;
}

void SQLQuery::close() {
    if (!active_)
        return;
    active_ = false;
    eof_ = true;
    bof_ = true;
    fields_.clear();
    if (statement_)
        statement_->closeCursor();
}

void SQLQuery::fetch() {
    bool eof = true;
    // eof_ is assigned only after the check, so a failed fetch does not mark the query as ended.
    check(statement_->next(eof));
    eof_ = eof;
}

void SQLQuery::next() {
    if (!active_ || eof_)
        return;
    bof_ = false;
    fetch();
}

// There is no step backwards, so returning to the start runs the statement again with the present
// parameter values, and the rows may differ. At the start already, nothing is run.
void SQLQuery::first() {
    if (!active_ || bof_)
        return;
    close();
    open();
}

void SQLQuery::readCurrent(RecordWriter& writer) {
    if (!active_ || eof_)
        throw EDatabaseError(fixedStatusText(dbx::kEof));
    check(statement_->readRow(writer));
}

std::int64_t SQLQuery::readRows(int maxRows, const std::function<void(Record)>& take) {
    if (!active_ || eof_ || maxRows == 0)
        return 0;
    ProgressScope scope(progress_);
    StatementThread thread = statementThread();
    const StatementThread::Read read =
        thread.read(*statement_, static_cast<int>(fields_.size()), maxRows, take);
    if (thread.cancelled())
        abandon();
    // Done ahead of the status check, since rows read before a failure still count as a move away
    // from the start.
    if (read.rows > 0)
        bof_ = false;
    // A failed fetch leaves the query where it was, as next() does.
    check(read.status);
    eof_ = read.eof;
    return read.rows;
}

Value SQLQuery::value(int column) {
    if (!active_ || eof_)
        throw EDatabaseError(fixedStatusText(dbx::kEof));
    Value result;
    check(statement_->readValue(column, result));
    return result;
}

// Having no statement, or a driver that cannot report the aliases, gives an empty list and no
// error.
std::vector<QString> SQLQuery::relationAliases() {
    std::vector<QString> aliases;
    std::vector<std::string> reported;
    if (statement_ == nullptr || statement_->columnRelationAliases(reported) != dbx::kSuccess)
        return aliases;
    for (const std::string& alias : reported)
        aliases.push_back(
            QString::fromLocal8Bit(alias.data(), static_cast<qsizetype>(alias.size())).trimmed());
    return aliases;
}

} // namespace lirko
