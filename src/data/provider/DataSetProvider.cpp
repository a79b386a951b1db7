#include "data/provider/DataSetProvider.h"

#include "core/BusyScope.h"
#include "core/Exceptions.h"
#include "core/Progress.h"
#include "data/dataset/DataSetTexts.h"
#include "data/provider/ApplyTransaction.h"
#include "data/provider/RowsSoFarSink.h"
#include "data/sql/PreparedStatements.h"
#include "data/sql/SQLConnection.h"
#include "data/sql/SQLQuery.h"
#include "data/sql/StatementThread.h"

#include <QScopeGuard>
#include <algorithm>
#include <optional>

namespace lirko {
namespace {

// The row as the apply wrote it, with the values RETURNING read put in their fields.
ReadBackRow readBackRow(const std::vector<FieldDef>& fields, const Row& row,
                        const GeneratedStatement& statement, const Record& returned,
                        std::size_t logIndex) {
    RecordWriter writer(static_cast<int>(fields.size()));
    writer.assign(row.current);
    for (std::size_t k = 0; k < statement.returned.size(); ++k) {
        const int column = statement.returned[k];
        writer.setValue(column,
                        returned.value(static_cast<int>(k),
                                       slotKind(fields[static_cast<std::size_t>(column)].type)));
    }
    return ReadBackRow{static_cast<int>(logIndex), writer.finish()};
}

// The connection went while the apply's statements ran: said as that, with the database's words.
EDatabaseError lostDuringApply(const Exception& cause) {
    EDatabaseError error(QStringLiteral("The connection to the database was lost during Update: "
                                        "nothing of it was written.\n") +
                         cause.message());
    error.setKind(ErrorKind::ConnectionLost);
    error.setCodes(cause.codes());
    return error;
}

} // namespace

DataSetProvider::DataSetProvider(QString name) : name_(std::move(name)) {
}

int DataSetProvider::localeCode() const {
    if (query_ == nullptr || query_->connection() == nullptr)
        return 0;
    bool ok = false;
    const int code = query_->connection()->params().text(u"LocaleCode").trimmed().toInt(&ok, 16);
    return ok ? code : 0;
}

void DataSetProvider::reset() {
    if (openedItself_) {
        openedItself_ = false;
        query_->close();
    }
    // The query reads forward only: going back to its first row executes it again.
    if (query_->active() && !query_->bof())
        query_->first();
}

DataPacket DataSetProvider::getRecords(int count, bool resetFirst, bool withMetaData) {
    return fill(count, resetFirst, withMetaData, nullptr);
}

DataPacket DataSetProvider::refreshRecords(const std::vector<FieldDef>& fields) {
    return fill(-1, true, false, &fields);
}

DataPacket DataSetProvider::fill(int count, bool resetFirst, bool withMetaData,
                                 const std::vector<FieldDef>* layout) {
    if (query_ == nullptr)
        throw EDatabaseError(componentMessage(name_, QLatin1String(kMissingDataPacketText)));
    DataPacket packet;
    bool told = false; // the rows so far were told
    // One piece of work from the first execute to the last: one progress window, one Cancel.
    ProgressScope progress(query_->progress());
    try {
        if (resetFirst) {
            reset();
            // A query that had reached its end would give nothing: run it again so that a
            // refresh shows the table as it is now. A result without rows never moved past its
            // first row, so going back to it would not execute anything.
            if (count != 0 && query_->active() && query_->eof()) {
                query_->close();
                query_->open();
            }
        }
        if (count == 0)
            return packet;
        if (!query_->active()) {
            query_->open();
            openedItself_ = true;
        }
        packet.lcid = localeCode();
        if (withMetaData) {
            // What the rows may be written to is resolved here, once, for as long as the
            // dataset holds them.
            target_ = resolveWriteTarget(*query_);
            filledTextGeneration_ = query_->textGeneration();
            filledSql_ = query_->statementText();
            packet.fields = describedFields(target_);
            packet.readOnlyReason = target_.readOnlyReason;
            packet.statement = filledSql_;
        }
        if (layout) {
            // The query may have been given a new text since the dataset was filled, or the
            // table changed: rows of other fields would be read as the wrong bytes, and applied
            // to the wrong table.
            const bool newText = filledTextGeneration_ != query_->textGeneration();
            WriteTarget target = newText ? resolveWriteTarget(*query_) : target_;
            packet.fields = describedFields(target);
            if (packet.fields != *layout) {
                reset();
                return packet;
            }
            packet.readOnlyReason = target.readOnlyReason;
            if (newText) {
                filledSql_ = query_->statementText();
                filledTextGeneration_ = query_->textGeneration();
                target_ = std::move(target);
            }
        }
        const std::int64_t written = readRows(count, packet, withMetaData ? &told : nullptr);
        if (written != count)
            reset();
    } catch (...) {
        // The first failure is the one the user reads, even when going back fails as well.
        try {
            reset();
        } catch (const std::exception&) {
            // Hidden behind the first failure, which goes on.
        }
        endRowsSoFar(told);
        throw;
    }
    // Told after the reset, which may execute the statement again: the rows stay in view.
    endRowsSoFar(told);
    return packet;
}

std::int64_t DataSetProvider::readRows(int count, DataPacket& packet, bool* told) {
    const auto keep = [&packet](Record record) {
        packet.rows.push_back(Row{std::move(record), nullptr});
    };
    if (told == nullptr || rowsSoFar_ == nullptr)
        return query_->readRows(count, keep);
    // The query steps this sink instead of the work's own while it reads the rows.
    ProgressSink* work = query_->progress();
    RowsSoFarSink sink(work, *rowsSoFar_, packet.fields, packet.rows);
    query_->setProgress(&sink);
    const auto restore = qScopeGuard([&] {
        query_->setProgress(work);
        *told = sink.told();
    });
    return query_->readRows(count, keep);
}

void DataSetProvider::endRowsSoFar(bool told) {
    if (told && rowsSoFar_ != nullptr)
        rowsSoFar_->readEnded();
}

std::vector<FieldDef> DataSetProvider::describedFields(const WriteTarget& target) const {
    std::vector<FieldDef> fields = query_->fields();
    markFields(fields, target);
    return fields;
}

std::vector<ResolverColumn>
DataSetProvider::resolverColumns(const std::vector<FieldDef>& fields) const {
    std::vector<ResolverColumn> columns;
    columns.reserve(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        ResolverColumn column{fields[i]};
        // A column of another table (or none) is neither written nor looks for the row: the
        // table that the rows are written to has no such column, or one the user never saw.
        if (target_.confirmed() && !target_.owns(i))
            column.flags = pfHidden;
        if (target_.isKey(i))
            column.flags |= pfInKey;
        columns.push_back(std::move(column));
    }
    return columns;
}

ChangeResolver DataSetProvider::resolver(const std::vector<FieldDef>& fields) const {
    if (query_ == nullptr || query_->connection() == nullptr)
        throw EDatabaseError(componentMessage(name_, QLatin1String(kMissingDataPacketText)));
    ApplyContext context = makeApplyContext(target_, query_->connection()->quoteChar());
    if (target_.facts.known) {
        // Values the database sets itself are read back, so that the cache holds them too.
        const bool computed = std::any_of(fields.begin(), fields.end(),
                                          [](const FieldDef& field) { return field.computed; });
        context.readBackInserts = computed || target_.facts.beforeInsert;
        context.readBackUpdates = computed || target_.facts.beforeUpdate;
        context.identity = target_.facts.identity;
    }
    return ChangeResolver(std::move(context), resolverColumns(fields));
}

void DataSetProvider::refetch(UpdateError& error, const ChangeResolver& resolver, const Row& row,
                              bool onThread) {
    // What the row holds in the database now, for the error record; a failure here is ignored.
    try {
        const GeneratedStatement statement = resolver.refetchStatement(row);
        SQLConnection& connection = *query_->connection();
        std::optional<Record> current;
        if (onThread) {
            // Off the thread that connects: on the attachment as it stands.
            current = connection.executeQuery(*connection.statementOnThisAttachment(),
                                              statement.text, statement.params);
        } else {
            BusyScope busy(busyHook_);
            current = connection.executeQuery(statement.text, statement.params);
        }
        if (current)
            error.currentValues = std::move(*current);
    } catch (const std::exception&) {
        // The row's own failure is what the record tells; without the read it has no values now.
    }
}

void DataSetProvider::sendChanges(const ChangeResolver& statements,
                                  const std::vector<FieldDef>& fields,
                                  const std::vector<const Row*>& changes, int maxErrors,
                                  SendState& state) {
    SQLConnection& connection = *query_->connection();
    ApplyResult& result = state.result;
    // Alike rows share one prepared statement; each row still runs its own statement.
    PreparedStatements prepared(connection);
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (state.onThread) {
            if (state.stop)
                abortOperation();
            state.sent = static_cast<std::int64_t>(i + 1);
        }
        const Row& row = *changes[i];
        std::optional<QString> failure;
        bool tooMany = false;
        try {
            const GeneratedStatement statement = statements.statement(row);
            std::int64_t affected = 0;
            std::optional<Record> returned;
            if (state.onThread) {
                state.running = static_cast<std::int64_t>(i + 1);
                const auto returnedFromIt = qScopeGuard([&state] { state.running = 0; });
                affected = prepared.execute(statement.text, statement.params, returned);
            } else {
                BusyScope busy(busyHook_);
                affected = prepared.execute(statement.text, statement.params, returned);
            }
            tooMany = affected > 1;
            if (affected == 0)
                throw EDatabaseError(QLatin1String(kRecordChangedText));
            if (returned && affected == 1)
                result.readBack.push_back(readBackRow(fields, row, statement, *returned, i));
        } catch (const Exception& rowFailure) {
            // A lost attachment is no failure of this row: nothing of the apply reaches the
            // database any more, the rows before it neither.
            if (rowFailure.kind() == ErrorKind::ConnectionLost)
                throw lostDuringApply(rowFailure);
            failure = rowFailure.message();
        }
        if (tooMany) {
            // The statement's change is inside the transaction, and only ending it undoes it: the
            // apply ends here, whatever errors it may allow. A rollback that fails goes to the
            // user.
            state.transaction->rollbackNow();
            failure = QStringLiteral("Update affected more than 1 record.");
        }
        if (!failure)
            continue;
        // A statement that Cancel stopped has not failed: nothing more is sent.
        if (state.onThread && state.stop)
            abortOperation();
        const bool abort = tooMany || (maxErrors >= 0 && result.errorCount >= maxErrors);
        UpdateError error;
        error.logIndex = static_cast<int>(i);
        error.response = abort ? 2 : 1;
        error.message = *failure;
        refetch(error, statements, row, state.onThread);
        ++result.errorCount;
        result.errors.push_back(std::move(error));
        if (abort)
            break;
    }
}

void DataSetProvider::sendChangesOnThread(const ChangeResolver& statements,
                                          const std::vector<FieldDef>& fields,
                                          const std::vector<const Row*>& changes, int maxErrors,
                                          SendState& state) {
    SQLConnection& connection = *query_->connection();
    ProgressSink& progress = *applyProgress_;
    // One piece of work from the first statement to the commit: one progress window, one Cancel.
    const ProgressScope scope(&progress);
    state.onThread = true;
    StatementThread thread(
        connection.clientThread(), &progress,
        [&state, &connection] {
            state.stop = true;
            connection.cancelOperation();
        },
        [&connection] { connection.endCancel(); });
    // The statement that may wait on a lock, as the sink last heard of it (0: none).
    const bool mayWait = connection.waitsOnLocks();
    std::int64_t heard = 0;
    const auto tell = [&](std::int64_t running) {
        if (running == heard)
            return;
        if (heard != 0)
            progress.statementMayWait(false);
        if (running != 0)
            progress.statementMayWait(true);
        heard = running;
    };
    {
        // From the first statement to the last: between two of them it would only flicker.
        BusyScope busy(busyHook_);
        thread.run([&] { sendChanges(statements, fields, changes, maxErrors, state); },
                   [&] {
                       tell(mayWait ? state.running.load() : 0);
                       return state.sent.load();
                   });
    }
    tell(0);
    // A Cancel chosen after the last statement still keeps the database as it was.
    if (thread.cancelled() || !progress.step(state.sent))
        abortOperation();
}

ApplyResult DataSetProvider::applyUpdates(const std::vector<FieldDef>& fields,
                                          const std::vector<const Row*>& changes, int maxErrors) {
    if (query_ == nullptr || query_->connection() == nullptr)
        throw EDatabaseError(componentMessage(name_, QLatin1String(kMissingDataPacketText)));
    SQLConnection& connection = *query_->connection();
    // With a progress sink the statements run on the connection's thread, and so do the start
    // and the end of their transaction: the calling thread never touches it meanwhile.
    const auto onItsThread = [&](const std::function<void()>& work) {
        if (applyProgress_)
            connection.clientThread().call(work);
        else
            work();
    };
    ApplyTransaction transaction(connection);
    onItsThread([&transaction] { transaction.start(); });

    std::optional<ChangeResolver> statements;
    try {
        statements.emplace(resolver(fields));
    } catch (...) {
        onItsThread([&transaction] { transaction.end(true); });
        throw;
    }

    SendState state;
    state.transaction = &transaction;
    try {
        if (applyProgress_)
            sendChangesOnThread(*statements, fields, changes, maxErrors, state);
        else
            sendChanges(*statements, fields, changes, maxErrors, state);
    } catch (const EAbort&) {
        // Cancelled: the running statement stopped (and a cancel too late for its call was taken
        // when the job ended), and nothing of this apply may stay behind.
        onItsThread([&transaction] { transaction.cancel(); });
        throw;
    } catch (...) {
        // Anything but a row failure: nothing of this apply may stay behind in the database.
        onItsThread([&transaction] { transaction.abandon(); });
        throw;
    }
    ApplyResult result = std::move(state.result);
    // All or nothing: one failed row, allowed or not, rolls back every row before and after it.
    const bool commit = result.errorCount == 0;
    onItsThread([&transaction, commit] { transaction.end(commit); });
    if (result.errorCount != 0)
        result.readBack.clear();
    return result;
}

} // namespace lirko
