#include "data/firebird/FbStatement.h"

#include "core/VectorState.h"
#include "data/firebird/FbColumns.h"
#include "data/firebird/FbFetchedRows.h"
#include "data/firebird/FbInfoReply.h"
#include "data/firebird/FbValues.h"

#include <algorithm>
#include <cstdint>

namespace lirko::firebird {
namespace {

constexpr ISC_STATUS kFetchEof = 100;
constexpr int kUsualParameters = 16;

// Where the first NUL stands, counted as the database counts lines and columns.
std::string nulMessage(const std::string& text, std::size_t position) {
    const std::size_t lineStart = text.rfind('\n', position);
    const auto line =
        1 + std::count(text.begin(), text.begin() + static_cast<long>(position), '\n');
    const std::size_t column = position - (lineStart == std::string::npos ? 0 : lineStart + 1) + 1;
    return "Invalid character NUL in the statement text - line " + std::to_string(line) +
           ", column " + std::to_string(column);
}

} // namespace

FbStatement::FbStatement(std::shared_ptr<FbSession> session)
    : session_(std::move(session)), error_(*session_->client), blobs_(*session_, error_) {
    error_.reportLossTo(&session_->lost);
}

FbStatement::~FbStatement() {
    release();
}

DbxStatus FbStatement::errorMessage(std::string& text) {
    text = error_.text();
    return dbx::kSuccess;
}

DbxStatus FbStatement::errorDetail(ErrorKind& kind, DatabaseCodes& codes) {
    kind = error_.kind();
    codes = error_.codes();
    return dbx::kSuccess;
}

DbxStatus FbStatement::setRowsetSize(int) {
    // The client fetches in batches of its own choosing.
    return dbx::kSuccess;
}

DbxStatus FbStatement::setBlobSizeLimit(int kilobytes) {
    blobs_.setBlobSizeLimit(kilobytes);
    return dbx::kSuccess;
}

// Closes the cursor before dropping the handle it belongs to. On a closed connection no client
// call is made and only the local state is reset, so this can run in the destructor at any time.
void FbStatement::release() {
    endCursor(true);
    if (handle_ && session_->connected())
        session_->client->freeStatement(error_.vector(), &handle_, DSQL_drop);
    inputFresh_ = false;
    handle_ = 0;
    columns_.clear();
}

// The statement's own transaction comes first, so a cursor opened in it stays with it even if the
// program starts one of its own meanwhile. A pointer is returned because the client takes the
// address of the handle.
isc_tr_handle* FbStatement::transaction() {
    return ownTransaction_ ? &ownTransaction_ : &session_->transaction;
}

DbxStatus FbStatement::prepare(const std::string& text) {
    // The client library and the engine run legacy SSE code: a vector state left in use by Qt
    // (hashing, painting) would slow down all of it. Cleared before each call that does work.
    clearUpperVectorState();
    release();
    if (!session_->connected())
        return error_.set(dbx::kInvalidHandle, "The connection is closed");
    // The database reads a statement only up to its first NUL: the rest would be dropped
    // without a word, and a shorter statement run in place of the one given.
    if (const std::size_t nul = text.find('\0'); nul != std::string::npos)
        return error_.set(dbx::kDriverOwnMessage, nulMessage(text, nul));
    const FbClient& client = *session_->client;
    if (client.allocateStatement(error_.vector(), &session_->database, &handle_))
        return fail();

    // Preparing needs a transaction; outside the program's own one a short read-only one serves.
    isc_tr_handle own = 0;
    isc_tr_handle* tr = &session_->transaction;
    if (!*tr) {
        if (!session_->start(own, IsolationLevel::ReadCommitted, true, error_))
            return error_.take();
        tr = &own;
    }
    // Starts with room for one column. If the statement has five, the description reports 5
    // against a capacity of 1, so the block is enlarged and described a second time.
    output_.resize(1);
    const auto dialect = static_cast<unsigned short>(session_->dialect);
    // The length 0 tells the client that the text ends at its NUL, which is why a NUL inside the
    // text is refused above.
    bool ok =
        client.prepare(error_.vector(), tr, &handle_, 0, text.c_str(), dialect, output_.get()) == 0;
    if (ok && output_.needsMoreRoom()) {
        output_.resize(output_.described());
        ok = client.describe(error_.vector(), &handle_, SQLDA_VERSION1, output_.get()) == 0;
    }
    // Room for the parameters of usual statements, so that one description is enough.
    input_.resize(kUsualParameters);
    if (ok)
        ok = client.describeBind(error_.vector(), &handle_, SQLDA_VERSION1, input_.get()) == 0;
    if (ok && input_.needsMoreRoom()) {
        input_.resize(input_.described());
        ok = client.describeBind(error_.vector(), &handle_, SQLDA_VERSION1, input_.get()) == 0;
    }
    // Only a statement with output columns can open a cursor: the others (the updates, inserts
    // and deletes of an apply) need not ask the server what kind they are.
    char item = isc_info_sql_stmt_type;
    char info[16] = {};
    if (ok && output_.described() > 0)
        ok = client.sqlInfo(error_.vector(), &handle_, 1, &item, sizeof info, info) == 0;
    if (!ok) {
        // The error is taken before the cleanup calls, and these write to vectors of their own, so
        // the message still tells why preparing failed.
        const DbxStatus status = fail();
        if (own) {
            ISC_STATUS ignored[ISC_STATUS_LENGTH];
            client.rollbackTransaction(ignored, &own);
        }
        ISC_STATUS ignored[ISC_STATUS_LENGTH];
        client.freeStatement(ignored, &handle_, DSQL_drop);
        // A zero handle makes execute and setParameters refuse the statement as not prepared.
        handle_ = 0;
        return status;
    }
    if (own && !session_->commit(own, error_))
        return error_.take();
    // The reply is one item byte, a two-byte length and the number: a length of 4 means the type
    // is in info[3] to info[6]. Without output columns nothing was asked, info is still zero and
    // the type becomes 0, which execute treats as no cursor.
    statementType_ =
        info[0] == isc_info_sql_stmt_type ? readInfoInt(info + 3, readInfoInt(info + 1, 2)) : 0;

    inputFresh_ = true;
    // Comes after the last resize of output_, which would wipe the data pointers set here.
    output_.allocateRow();
    columns_.clear();
    columnSets_.clear();
    columnTypes_.clear();
    for (int i = 0; i < output_.described(); ++i) {
        // The low bit of sqltype only says whether the column can be null. It is removed once
        // here, and the character set looked up once, so that reading rows need not repeat either.
        columnTypes_.push_back(static_cast<short>(output_.var(i).sqltype & ~1));
        columnSets_.push_back(session_->charSetOf(output_.var(i)));
        columns_.push_back(describeColumn(output_.var(i), columnSets_.back()));
    }
    // Values of the previous statement must not carry over: execute answers kParameterNotSet until
    // new ones are given, unless the statement takes none.
    params_.clear();
    return dbx::kSuccess;
}

int FbStatement::parameterCount() const {
    return handle_ ? input_.described() : 0;
}

// Keeps a copy only; conversion to the types of the database waits until execute. The count must
// match exactly.
DbxStatus FbStatement::setParameters(const std::vector<SqlParam>& params) {
    if (!handle_)
        return dbx::kInvalidHandle;
    if (static_cast<int>(params.size()) != input_.described())
        return dbx::kOutOfRange;
    params_ = params;
    return dbx::kSuccess;
}

DbxStatus FbStatement::execute(bool& hasCursor) {
    clearUpperVectorState();
    hasCursor = false;
    if (!handle_)
        return error_.set(dbx::kInvalidHandle, "The statement is not prepared");
    if (const DbxStatus status = endCursor(true))
        return status;
    if (static_cast<int>(params_.size()) != input_.described())
        return dbx::kParameterNotSet;
    // A cursor outside the program's own transaction may stay open while the user browses. A
    // plain select gets a read-only read-committed transaction, which the server does not count
    // as active, so it holds back no garbage collection; a select that turns out to write (a
    // selectable procedure) runs again in a writable one.
    bool refused = false;
    DbxStatus status = executeOnce(statementType_ == isc_info_sql_stmt_select, refused);
    if (refused)
        status = executeOnce(false, refused);
    if (status)
        return status;
    if (statementType_ == isc_info_sql_stmt_select ||
        statementType_ == isc_info_sql_stmt_select_for_upd) {
        cursorOpen_ = true;
        onRow_ = false;
        rowsFetched_ = false;
        hasCursor = true;
        return dbx::kSuccess;
    }
    // A statement with RETURNING (or a procedure's outputs) hands its one row with the execute.
    onRow_ = output_.described() > 0 && rowsAffected_ == 1;
    if (ownTransaction_ && !session_->commit(ownTransaction_, error_))
        return error_.take();
    return dbx::kSuccess;
}

DbxStatus FbStatement::executeOnce(bool readOnly, bool& refused) {
    const FbClient& client = *session_->client;
    readOnlyOwn_ = false;
    refused = false;
    if (!session_->transaction) {
        const IsolationLevel level = readOnly ? IsolationLevel::ReadCommitted : session_->isolation;
        if (!session_->start(ownTransaction_, level, readOnly, error_))
            return error_.take();
        readOnlyOwn_ = readOnly;
    }
    DbxStatus status = bindParameters();
    XSQLDA* in = input_.described() > 0 ? input_.get() : nullptr;
    const bool selects = statementType_ == isc_info_sql_stmt_select ||
                         statementType_ == isc_info_sql_stmt_select_for_upd;
    const bool returnsRow = !selects && output_.described() > 0;
    if (!status) {
        const bool ok = !returnsRow ? client.execute(error_.vector(), transaction(), &handle_,
                                                     SQLDA_VERSION1, in) == 0
                                    : client.execute2(error_.vector(), transaction(), &handle_,
                                                      SQLDA_VERSION1, in, output_.get()) == 0;
        // An update with RETURNING (which the database lists as a procedure call) that met
        // several rows fails with this code alone; from a trigger or a procedure's body it
        // comes with the place it was raised.
        const ISC_STATUS* failure = error_.vector();
        if (!ok && failure[1] == isc_sing_select_err && failure[2] == isc_arg_end &&
            (statementType_ == isc_info_sql_stmt_update ||
             statementType_ == isc_info_sql_stmt_exec_procedure)) {
            // The database undid the statement. Reported as the count it is, so that the
            // caller's rule for several rows applies.
            rowsAffected_ = 2;
            status = dbx::kSuccess;
        } else {
            status = ok ? readRowsAffected() : fail();
        }
    }
    // A BLOB parameter written, or the statement's own work, may need a writable transaction.
    refused = status && readOnlyOwn_ && error_.holds(isc_read_only_trans);
    if (status && ownTransaction_) {
        ISC_STATUS ignored[ISC_STATUS_LENGTH];
        client.rollbackTransaction(ignored, &ownTransaction_);
        readOnlyOwn_ = false;
    }
    return status;
}

DbxStatus FbStatement::readRowsAffected() {
    rowsAffected_ = 0;
    char item = isc_info_sql_records;
    char info[64] = {};
    if (session_->client->sqlInfo(error_.vector(), &handle_, 1, &item, sizeof info, info))
        return fail();
    if (info[0] != isc_info_sql_records)
        return dbx::kSuccess;
    // Skips the item byte and its two-byte length. Each entry inside is a code, a two-byte length
    // and a number: with length 4 the entry takes 3 + 4 = 7 bytes. Insert, update and delete
    // counts are added up, while other entries, such as the count of selected rows, are passed
    // over.
    const char* p = info + 3;
    const char* end = info + sizeof info;
    while (p < end && *p != isc_info_end) {
        const char code = *p;
        const int length = readInfoInt(p + 1, 2);
        const int count = readInfoInt(p + 3, length);
        if (code == isc_info_req_insert_count || code == isc_info_req_update_count ||
            code == isc_info_req_delete_count)
            rowsAffected_ += count;
        p += 3 + length;
    }
    return dbx::kSuccess;
}

DbxStatus FbStatement::columnRelationAliases(std::vector<std::string>& aliases) {
    const int count = output_.described();
    aliases.assign(static_cast<std::size_t>(count), std::string());
    if (!handle_)
        return dbx::kInvalidHandle;
    const char items[] = {isc_info_sql_select, isc_info_sql_describe_vars, isc_info_sql_sqlda_seq,
                          isc_info_sql_relation_alias, isc_info_sql_describe_end};
    // The largest reply the call takes; a statement whose reply does not fit tells nothing.
    std::vector<char> reply(32767);
    if (session_->client->sqlInfo(error_.vector(), &handle_, sizeof items, items,
                                  static_cast<short>(reply.size()), reply.data()))
        return fail();
    const char* p = reply.data();
    const char* const end = p + reply.size();
    int seq = 0;
    while (p < end) {
        const char code = *p++;
        if (code == isc_info_end)
            return dbx::kSuccess;
        if (code == isc_info_sql_select || code == isc_info_sql_describe_end)
            continue;
        if (code == isc_info_truncated || end - p < 2)
            break;
        const int length = readInfoInt(p, 2);
        p += 2;
        if (length < 0 || end - p < length)
            break;
        if (code == isc_info_sql_sqlda_seq)
            seq = readInfoInt(p, length);
        else if (code == isc_info_sql_relation_alias && seq >= 1 && seq <= count)
            aliases[static_cast<std::size_t>(seq - 1)].assign(p, static_cast<std::size_t>(length));
        p += length;
    }
    aliases.clear();
    return dbx::kNotSupported;
}

DbxStatus FbStatement::rowsAffected(std::int64_t& rows) {
    rows = rowsAffected_;
    return dbx::kSuccess;
}

DbxStatus FbStatement::endCursor(bool commitWork) {
    DbxStatus status = dbx::kSuccess;
    if (cursorOpen_ && session_->connected()) {
        if (session_->client->freeStatement(error_.vector(), &handle_, DSQL_close))
            status = fail();
    }
    cursorOpen_ = false;
    onRow_ = false;
    if (ownTransaction_) {
        if (commitWork && session_->connected()) {
            if (!session_->commit(ownTransaction_, error_) && !status)
                status = error_.take();
        } else if (session_->connected()) {
            ISC_STATUS ignored[ISC_STATUS_LENGTH];
            session_->client->rollbackTransaction(ignored, &ownTransaction_);
        }
        ownTransaction_ = 0;
        readOnlyOwn_ = false;
    }
    return status;
}

DbxStatus FbStatement::closeCursor() {
    return endCursor(true);
}

DbxStatus FbStatement::next(bool& eof) {
    eof = true;
    if (!cursorOpen_)
        return dbx::kSuccess;
    clearUpperVectorState();
    ISC_STATUS rc =
        session_->client->fetch(error_.vector(), &handle_, SQLDA_VERSION1, output_.get());
    if (rc && rc != kFetchEof && !rowsFetched_ && readOnlyOwn_ &&
        error_.holds(isc_read_only_trans)) {
        // A select that writes before its first row: run it again where it may write.
        endCursor(false);
        bool refused = false;
        if (const DbxStatus status = executeOnce(false, refused))
            return status;
        cursorOpen_ = true;
        rc = session_->client->fetch(error_.vector(), &handle_, SQLDA_VERSION1, output_.get());
    }
    rowsFetched_ = true;
    if (rc == kFetchEof) {
        // The cursor's work is done; its own transaction ends here rather than at close.
        return endCursor(true);
    }
    if (rc)
        return fail();
    eof = false;
    onRow_ = true;
    return dbx::kSuccess;
}

DbxStatus FbStatement::columnBytes(int column, std::string_view& bytes, bool& null) {
    const XSQLVAR& var = output_.var(column);
    null = holdsNull(var);
    if (null)
        return dbx::kSuccess;
    bytes = valueBytes(var, session_->trimChar);
    if (columnTypes_[static_cast<std::size_t>(column)] == SQL_BLOB) {
        if (const DbxStatus status = blobs_.readBlob(transaction(), load<ISC_QUAD>(bytes.data())))
            return status;
        bytes = blobs_.value();
    }
    return dbx::kSuccess;
}

DbxStatus FbStatement::readRow(RecordWriter& writer) {
    if (!onRow_)
        return dbx::kEof;
    const int count = output_.described();
    for (int i = 0; i < count; ++i) {
        std::string_view bytes;
        bool null = false;
        if (const DbxStatus status = columnBytes(i, bytes, null))
            return status;
        if (null)
            writer.setNull(i);
        else
            decodeValue(writer, i, columnTypes_[static_cast<std::size_t>(i)],
                        columnSets_[static_cast<std::size_t>(i)].get(), bytes, text_);
    }
    return dbx::kSuccess;
}

DbxStatus FbStatement::fetchRows(FetchedRows& rows, int maxRows, const std::atomic<bool>& stop,
                                 bool& eof) {
    const int count = output_.described();
    return fetchEach(*this, rows, maxRows, stop, eof, [&] {
        if (!onRow_)
            return dbx::kEof;
        rows.starts.push_back(rows.used);
        for (int i = 0; i < count; ++i) {
            std::string_view bytes;
            bool null = false;
            if (const DbxStatus status = columnBytes(i, bytes, null)) {
                rows.used = rows.starts.back();
                rows.starts.pop_back();
                return status;
            }
            if (null)
                appendFetchedNull(rows);
            else
                appendFetchedValue(rows, bytes);
        }
        return dbx::kSuccess;
    });
}

DbxStatus FbStatement::decodeRow(const FetchedRows& rows, int index, RecordWriter& writer) {
    const char* at = rows.bytes.data() + rows.starts[static_cast<std::size_t>(index)];
    const int count = static_cast<int>(columnTypes_.size());
    for (int i = 0; i < count; ++i) {
        std::string_view bytes;
        if (nextFetchedValue(at, bytes))
            decodeValue(writer, i, columnTypes_[static_cast<std::size_t>(i)],
                        columnSets_[static_cast<std::size_t>(i)].get(), bytes, decodeText_);
        else
            writer.setNull(i);
    }
    return dbx::kSuccess;
}

DbxStatus FbStatement::readValue(int column, Value& value) {
    if (column < 0 || column >= output_.described())
        return dbx::kOutOfRange;
    // One column through a one-row writer keeps a single decoding path for every type.
    RecordWriter writer(output_.described());
    // Reads the whole row, its BLOBs included, even though one column is wanted; for several
    // columns readRow is cheaper.
    if (const DbxStatus status = readRow(writer))
        return status;
    const Record record = writer.finish();
    value = record.value(column, slotKind(columns_[static_cast<std::size_t>(column)].type));
    return dbx::kSuccess;
}

DbxStatus FbStatement::bindParameters() {
    // Binding changes the descriptors: describe_bind is asked again so that every execute starts
    // from the statement's own types, except the first after prepare, which has them already.
    const int count = input_.described();
    if (count == 0)
        return dbx::kSuccess;
    if (!inputFresh_ &&
        session_->client->describeBind(error_.vector(), &handle_, SQLDA_VERSION1, input_.get()))
        return fail();
    inputFresh_ = false;
    paramSlots_.resize(static_cast<std::size_t>(count));
    const BlobWriter writeBlob = [this](const std::string& bytes, ISC_QUAD& id) {
        return blobs_.writeBlob(transaction(), bytes, id);
    };
    for (int i = 0; i < count; ++i) {
        XSQLVAR& var = input_.var(i);
        const auto set = session_->charSetOf(var);
        std::string message;
        if (const DbxStatus status =
                bindParameter(var, params_[static_cast<std::size_t>(i)], set.get(),
                              paramSlots_[static_cast<std::size_t>(i)], writeBlob, message))
            return message.empty() ? status : error_.set(status, std::move(message));
    }
    return dbx::kSuccess;
}

} // namespace lirko::firebird
