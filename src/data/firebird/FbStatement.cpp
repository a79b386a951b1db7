#include "data/firebird/FbStatement.h"

#include "core/VectorState.h"
#include "data/firebird/FbColumns.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace lirko::firebird {
namespace {

constexpr ISC_STATUS kFetchEof = 100;
constexpr unsigned short kBlobChunk = 32768;
constexpr int kUsualParameters = 16;
constexpr int kOctetsCharSetId = 1; // the low byte of a text column's sub-type

template <typename T> T load(const char* data) {
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

template <typename T> void store(std::string& buffer, const T& value) {
    buffer.assign(sizeof value, '\0');
    std::memcpy(buffer.data(), &value, sizeof value);
}

// A number of an information reply: `length` bytes, the least significant first.
std::uint64_t readInfoNumber(const char* data, int length) {
    std::uint64_t value = 0;
    for (int i = length - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(data[i]);
    return value;
}

int readInfoInt(const char* data, int length) {
    return static_cast<int>(readInfoNumber(data, length));
}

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
    : session_(std::move(session)), error_(*session_->client) {
    error_.reportLossTo(&session_->lost);
}

FbStatement::~FbStatement() {
    release();
}

DbxStatus FbStatement::errorMessage(std::string& text) {
    text = error_.text();
    return dbx::kSuccess;
}

DbxStatus FbStatement::setRowsetSize(int rows) {
    // The client fetches in batches of its own choosing; the size is kept for completeness.
    rowsetSize_ = rows;
    return dbx::kSuccess;
}

DbxStatus FbStatement::setBlobSizeLimit(int kilobytes) {
    blobSizeLimit_ = kilobytes;
    return dbx::kSuccess;
}

void FbStatement::release() {
    endCursor(true);
    if (handle_ && session_->connected())
        session_->client->freeStatement(error_.vector(), &handle_, DSQL_drop);
    inputFresh_ = false;
    handle_ = 0;
    columns_.clear();
}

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
    output_.resize(1);
    const auto dialect = static_cast<unsigned short>(session_->dialect);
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
        const DbxStatus status = fail();
        if (own) {
            ISC_STATUS ignored[ISC_STATUS_LENGTH];
            client.rollbackTransaction(ignored, &own);
        }
        ISC_STATUS ignored[ISC_STATUS_LENGTH];
        client.freeStatement(ignored, &handle_, DSQL_drop);
        handle_ = 0;
        return status;
    }
    if (own && !session_->commit(own, error_))
        return error_.take();
    statementType_ =
        info[0] == isc_info_sql_stmt_type ? readInfoInt(info + 3, readInfoInt(info + 1, 2)) : 0;

    inputFresh_ = true;
    output_.allocateRow();
    columns_.clear();
    columnSets_.clear();
    columnTypes_.clear();
    for (int i = 0; i < output_.described(); ++i) {
        columnTypes_.push_back(static_cast<short>(output_.var(i).sqltype & ~1));
        columnSets_.push_back(session_->charSetOf(output_.var(i)));
        columns_.push_back(describeColumn(output_.var(i), columnSets_.back()));
    }
    params_.clear();
    return dbx::kSuccess;
}

int FbStatement::parameterCount() const {
    return handle_ ? input_.described() : 0;
}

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

DbxStatus FbStatement::readBlob(const ISC_QUAD& id) {
    const FbClient& client = *session_->client;
    isc_blob_handle blob = 0;
    ISC_QUAD blobId = id;
    if (client.openBlob(error_.vector(), &session_->database, transaction(), &blob, &blobId, 0,
                        nullptr))
        return fail();
    const std::size_t limit =
        blobSizeLimit_ < 0 ? std::string::npos : static_cast<std::size_t>(blobSizeLimit_) * 1024;
    // In this process the length is asked first, so that the read stops at the last byte: the
    // client library reports the end of a value by throwing inside itself, which costs more than
    // the read of a short value. Over the network the question would cost a round trip instead.
    const std::size_t length = session_->inProcess ? blobLength(blob) : std::string::npos;
    // The buffer is kept between values and only ever grows, so its bytes are cleared once when
    // it grows rather than before every segment read.
    std::size_t size = 0;
    while (size < limit && size < length) {
        if (blob_.size() < size + kBlobChunk)
            blob_.resize(std::max(blob_.size() * 2, size + kBlobChunk));
        const auto wanted =
            static_cast<unsigned short>(std::min<std::size_t>(kBlobChunk, length - size));
        unsigned short got = 0;
        const ISC_STATUS rc =
            client.getSegment(error_.vector(), &blob, &got, wanted, blob_.data() + size);
        size += got;
        if (rc == isc_segstr_eof)
            break;
        if (rc && rc != isc_segment) {
            const DbxStatus status = fail();
            ISC_STATUS ignored[ISC_STATUS_LENGTH];
            client.closeBlob(ignored, &blob);
            return status;
        }
    }
    blobSize_ = std::min(size, limit);
    if (client.closeBlob(error_.vector(), &blob))
        return fail();
    return dbx::kSuccess;
}

std::size_t FbStatement::blobLength(isc_blob_handle& blob) const {
    const char item = isc_info_blob_total_length;
    char result[32] = {};
    ISC_STATUS status[ISC_STATUS_LENGTH] = {};
    if (session_->client->blobInfo(status, &blob, 1, &item, sizeof result, result) ||
        result[0] != isc_info_blob_total_length)
        return std::string::npos;
    const int bytes = readInfoInt(result + 1, 2);
    if (bytes <= 0 || bytes > 8)
        return std::string::npos;
    return static_cast<std::size_t>(readInfoNumber(result + 3, bytes));
}

void FbStatement::setText(RecordWriter& writer, int column, std::string_view bytes,
                          std::string& scratch) const {
    const CharacterSet* set = columnSets_[static_cast<std::size_t>(column)].get();
    // UTF-8 texts go into the record as they are read, without a copy on the way.
    if (set->isUtf8() && (bytes.empty() || bytes.front() != '\xFF')) {
        writer.setBytes(column, bytes);
        return;
    }
    scratch.clear();
    set->decode(bytes, scratch);
    writer.setBytes(column, scratch);
}

DbxStatus FbStatement::columnBytes(int column, std::string_view& bytes, bool& null) {
    const XSQLVAR& var = output_.var(column);
    null = (var.sqltype & 1) && *var.sqlind < 0;
    if (null)
        return dbx::kSuccess;
    const char* data = var.sqldata;
    switch (columnTypes_[static_cast<std::size_t>(column)]) {
    case SQL_TEXT: {
        std::size_t length = static_cast<std::size_t>(var.sqllen);
        // Trimming is for characters: every byte of an OCTETS value is data, a 0x20 too.
        if (session_->trimChar && (var.sqlsubtype & 0xFF) != kOctetsCharSetId) {
            while (length > 0 && data[length - 1] == ' ')
                --length;
        }
        bytes = {data, length};
        break;
    }
    case SQL_VARYING:
        bytes = {data + sizeof(short), static_cast<std::size_t>(load<short>(data))};
        break;
    case SQL_BLOB:
        if (const DbxStatus status = readBlob(load<ISC_QUAD>(data)))
            return status;
        bytes = {blob_.data(), blobSize_};
        break;
    default:
        bytes = {data, static_cast<std::size_t>(var.sqllen)};
        break;
    }
    return dbx::kSuccess;
}

void FbStatement::decodeValue(RecordWriter& writer, int i, std::string_view bytes,
                              std::string& scratch) const {
    const char* data = bytes.data();
    switch (columnTypes_[static_cast<std::size_t>(i)]) {
    case SQL_TEXT:
    case SQL_VARYING:
        setText(writer, i, bytes, scratch);
        break;
    case SQL_SHORT:
        writer.setInt(i, load<ISC_SHORT>(data));
        break;
    case SQL_LONG:
        writer.setInt(i, load<ISC_LONG>(data));
        break;
    case SQL_INT64:
        writer.setInt(i, load<ISC_INT64>(data));
        break;
    case SQL_BOOLEAN:
        writer.setInt(i, load<unsigned char>(data) ? 1 : 0);
        break;
    case SQL_FLOAT:
        writer.setDouble(i, load<float>(data));
        break;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        writer.setDouble(i, load<double>(data));
        break;
    case SQL_TIMESTAMP: {
        const auto stamp = load<ISC_TIMESTAMP>(data);
        writer.setDateTime(i, DateTime{stamp.timestamp_date, stamp.timestamp_time});
        break;
    }
    case SQL_TYPE_DATE:
        writer.setDateTime(i, DateTime{load<ISC_DATE>(data), 0});
        break;
    case SQL_TYPE_TIME:
        writer.setDateTime(i, DateTime{0, load<ISC_TIME>(data)});
        break;
    case SQL_BLOB:
        if (columnSets_[static_cast<std::size_t>(i)])
            setText(writer, i, bytes, scratch);
        else
            writer.setBytes(i, bytes);
        break;
    case SQL_ARRAY:
        // The array is there; its elements are not read, and its identifier means nothing
        // outside this transaction.
        writer.setBytes(i, {});
        break;
    default:
        writer.setNull(i);
        break;
    }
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
            decodeValue(writer, i, bytes, text_);
    }
    return dbx::kSuccess;
}

// A fetched row in the batch: per column one byte (1 = null), then for a value its length in
// four bytes and its bytes.
DbxStatus FbStatement::fetchRows(FetchedRows& rows, int maxRows, const std::atomic<bool>& stop,
                                 bool& eof) {
    eof = false;
    const int count = output_.described();
    while (rows.count < maxRows && !stop.load(std::memory_order_relaxed)) {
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
            if (null) {
                *rows.append(1) = 1;
                continue;
            }
            const auto length = static_cast<std::uint32_t>(bytes.size());
            char* at = rows.append(1 + sizeof length + bytes.size());
            *at = 0;
            std::memcpy(at + 1, &length, sizeof length);
            if (!bytes.empty())
                std::memcpy(at + 1 + sizeof length, bytes.data(), bytes.size());
        }
        ++rows.count;
        if (const DbxStatus status = next(eof))
            return status;
        if (eof)
            break;
    }
    return dbx::kSuccess;
}

DbxStatus FbStatement::decodeRow(const FetchedRows& rows, int index, RecordWriter& writer) {
    const char* at = rows.bytes.data() + rows.starts[static_cast<std::size_t>(index)];
    const int count = static_cast<int>(columnTypes_.size());
    for (int i = 0; i < count; ++i) {
        if (*at++) {
            writer.setNull(i);
            continue;
        }
        const auto length = load<std::uint32_t>(at);
        at += sizeof length;
        decodeValue(writer, i, {at, length}, decodeText_);
        at += length;
    }
    return dbx::kSuccess;
}

DbxStatus FbStatement::readValue(int column, Value& value) {
    if (column < 0 || column >= output_.described())
        return dbx::kOutOfRange;
    // One column through a one-row writer keeps a single decoding path for every type.
    RecordWriter writer(output_.described());
    if (const DbxStatus status = readRow(writer))
        return status;
    const Record record = writer.finish();
    value = record.value(column, slotKind(columns_[static_cast<std::size_t>(column)].type));
    return dbx::kSuccess;
}

DbxStatus FbStatement::writeBlob(const std::string& bytes, ISC_QUAD& id) {
    const FbClient& client = *session_->client;
    isc_blob_handle blob = 0;
    if (client.createBlob(error_.vector(), &session_->database, transaction(), &blob, &id, 0,
                          nullptr))
        return fail();
    for (std::size_t at = 0; at < bytes.size(); at += kBlobChunk) {
        const auto length =
            static_cast<unsigned short>(std::min<std::size_t>(kBlobChunk, bytes.size() - at));
        if (client.putSegment(error_.vector(), &blob, length, bytes.data() + at)) {
            const DbxStatus status = fail();
            ISC_STATUS ignored[ISC_STATUS_LENGTH];
            client.closeBlob(ignored, &blob);
            return status;
        }
    }
    if (client.closeBlob(error_.vector(), &blob))
        return fail();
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
    paramData_.resize(static_cast<std::size_t>(count));
    paramNull_.assign(static_cast<std::size_t>(count), 0);
    for (int i = 0; i < count; ++i) {
        if (const DbxStatus status = bindParameter(i, params_[static_cast<std::size_t>(i)]))
            return status;
    }
    return dbx::kSuccess;
}

DbxStatus FbStatement::encodeText(const XSQLVAR& var, const std::string& value,
                                  const std::string*& bytes) {
    // A text goes in the character set of the column it is compared with or stored in, as the
    // statement's description names it; bytes for other types go as they are.
    bytes = &value;
    const auto set = session_->charSetOf(var);
    if (!set || (set->isUtf8() && (value.empty() || value.front() != '\xFF')))
        return dbx::kSuccess;
    text_.clear();
    if (!set->encode(value, text_)) {
        return error_.set(dbx::kDriverOwnMessage, "Text has a character that character set " +
                                                      set->name().toStdString() + " cannot hold");
    }
    bytes = &text_;
    return dbx::kSuccess;
}

DbxStatus FbStatement::bindParameter(int index, const SqlParam& param) {
    XSQLVAR& var = input_.var(index);
    const short target = static_cast<short>(var.sqltype & ~1);
    std::string& buffer = paramData_[static_cast<std::size_t>(index)];
    short& null = paramNull_[static_cast<std::size_t>(index)];
    var.sqlind = &null;

    if (isNull(param.value)) {
        null = -1;
        var.sqltype = static_cast<short>(target | 1);
        buffer.assign(static_cast<std::size_t>(std::max<int>(var.sqllen, 8)) + sizeof(short), '\0');
        var.sqldata = buffer.data();
        return dbx::kSuccess;
    }
    auto setType = [&var](int type, int length, int scale = 0, int subtype = 0) {
        var.sqltype = static_cast<short>(type | 1);
        var.sqllen = static_cast<short>(length);
        var.sqlscale = static_cast<short>(scale);
        var.sqlsubtype = static_cast<short>(subtype);
    };
    if (const auto* number = std::get_if<std::int64_t>(&param.value)) {
        if (target == SQL_BOOLEAN) {
            store(buffer, static_cast<unsigned char>(*number != 0));
            setType(SQL_BOOLEAN, 1);
        } else {
            store(buffer, static_cast<ISC_INT64>(*number));
            setType(SQL_INT64, 8, -param.scale);
        }
    } else if (const auto* real = std::get_if<double>(&param.value)) {
        store(buffer, *real);
        setType(SQL_DOUBLE, 8);
    } else if (const auto* stamp = std::get_if<DateTime>(&param.value)) {
        if (target == SQL_TYPE_DATE) {
            store(buffer, static_cast<ISC_DATE>(stamp->days));
            setType(SQL_TYPE_DATE, 4);
        } else if (target == SQL_TYPE_TIME) {
            store(buffer, static_cast<ISC_TIME>(stamp->fraction));
            setType(SQL_TYPE_TIME, 4);
        } else {
            store(buffer, ISC_TIMESTAMP{stamp->days, stamp->fraction});
            setType(SQL_TIMESTAMP, 8);
        }
    } else if (const auto* value = std::get_if<std::string>(&param.value)) {
        const std::string* bytes = nullptr;
        if (const DbxStatus status = encodeText(var, *value, bytes))
            return status;
        if (target == SQL_BLOB) {
            ISC_QUAD id{};
            if (const DbxStatus status = writeBlob(*bytes, id))
                return status;
            store(buffer, id);
            setType(SQL_BLOB, sizeof id, 0, var.sqlsubtype);
        } else if (bytes->size() > 32765) {
            return error_.set(dbx::kInvalidLength, "String parameter is too long");
        } else if (param.type == FieldType::ftFixedChar) {
            buffer = *bytes;
            setType(SQL_TEXT, static_cast<int>(bytes->size()));
        } else {
            const auto length = static_cast<short>(bytes->size());
            buffer.assign(sizeof length, '\0');
            std::memcpy(buffer.data(), &length, sizeof length);
            buffer += *bytes;
            setType(SQL_VARYING, length);
        }
    }
    var.sqldata = buffer.data();
    return dbx::kSuccess;
}

} // namespace lirko::firebird
