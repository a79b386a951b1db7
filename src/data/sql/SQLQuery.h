#pragma once

#include "core/Progress.h"
#include "data/dataset/FieldDef.h"
#include "data/dataset/Record.h"
#include "data/driver/Driver.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lirko {

class SQLConnection;
class StatementThread;

// The query component: a statement text in lines, its parameters by name, and a forward-only
// cursor over the result of the last execution.
class SQLQuery {
public:
    explicit SQLQuery(QString name = QStringLiteral("SQLDataSetLir"));
    ~SQLQuery();
    SQLQuery(const SQLQuery&) = delete;
    SQLQuery& operator=(const SQLQuery&) = delete;

    const QString& name() const { return name_; }
    void setConnection(SQLConnection* connection);
    SQLConnection* connection() const { return connection_; }

    struct Param {
        QString name;
        std::optional<SqlParam> value;
    };

    const QStringList& sql() const { return sql_; }
    // Closes the query, releases its statement and scans the text for parameter markers; a
    // parameter already there under the same name keeps its value.
    void setSql(const QStringList& lines);
    // The text split into lines, as a text editor would hand them over.
    void setText(const QString& text);
    // The lines, each followed by CR LF.
    QString statementText() const;
    // Counts the texts set: what was read under one text is known without comparing texts.
    std::uint64_t textGeneration() const { return textGeneration_; }
    const std::vector<Param>& params() const { return params_; }
    // False when no parameter has the name (case ignored).
    bool setParamValue(const QString& name, const SqlParam& value);
    int maxBlobSize = -1;

    // Executes the statement and reads the first row; a statement without a result set has run
    // and then fails with "Cursor not returned from Query". Until a text is set again, opening
    // fails so at once: a statement that changes data must not run again behind the user's back.
    void open();
    void close();
    bool active() const { return active_; }

    // Long opens and reads report here and can be cancelled (the window's progress window).
    // With a sink, the statement's client calls of open run on a thread of their own while the
    // caller steps the sink; a cancel closes the query and raises EAbort.
    void setProgress(ProgressSink* progress) { progress_ = progress; }
    ProgressSink* progress() const { return progress_; }

    // The result's columns, names made unique with "_1", "_2"...
    const std::vector<FieldDef>& fields() const { return fields_; }
    bool eof() const { return eof_; }
    // True until a move past the first row of the current execution.
    bool bof() const { return bof_; }
    void next();
    // Back to the first row: the query reads forward only, so it executes once more.
    void first();
    // Copies the current row's values into the writer (the width of fields()).
    void readCurrent(RecordWriter& writer);
    // Reads the rows from the current one on, at most maxRows (negative: to the end), handing
    // each to `take` on the calling thread, and stops on the row after the last one read, as
    // readCurrent and next in a loop would. The client library fetches on a thread of its own
    // meanwhile. Returns the rows read.
    std::int64_t readRows(int maxRows, const std::function<void(Record)>& take);
    Value value(int column);
    // Per column of the open result, the name its relation stands under in the statement (its
    // alias, else its own name), as the database reports it; empty when it cannot tell.
    std::vector<QString> relationAliases();

    const QString& lastErrorMessage() const { return lastError_; }

private:
    void check(DbxStatus status);
    void fetch();
    struct OpenCalls;
    // The answers of open's client calls (prepare, bind, execute, first row) become the query's
    // state or its error; on the calling thread, once the calls have ended.
    void finishOpen(const OpenCalls& calls, const Param* missingValue);
    // The thread of a client call that shows its progress and stops at a cancel.
    StatementThread statementThread();
    // After a cancel: the query closes and its statement goes.
    [[noreturn]] void abandon();

    QString name_;
    SQLConnection* connection_ = nullptr;
    QStringList sql_;
    std::uint64_t textGeneration_ = 0;
    std::vector<Param> params_;
    QString driverText_;
    std::unique_ptr<DriverStatement> statement_;
    std::vector<FieldDef> fields_;
    bool active_ = false;
    bool eof_ = true;
    bool bof_ = true;
    bool withoutResultSet_ = false;
    QString lastError_;
    ProgressSink* progress_ = nullptr;
};

// Field names as a result gives them, each later duplicate (case ignored) taking the first free
// suffix of "_1", "_2"...
void makeFieldNamesUnique(std::vector<FieldDef>& fields);

} // namespace lirko
