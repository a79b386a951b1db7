/*
 * Reads and changes the LIR tables with direct client library calls, as the baseline that the
 * driver and dataset cases are measured against. The fetching functions start a transaction,
 * prepare the select, check the column types against a fixed list, bind one buffer per column and
 * copy every row out before the next fetch overwrites it. The executing function binds typed
 * parameters to each statement in turn and adds up the affected rows, all in one transaction. The
 * payload functions give the size of the bare values, to set against the heap that the rows take.
 */
#include "RawClient.h"

#include "core/VectorState.h"

#include <cstring>
#include <malloc.h>
#include <memory>
#include <stdexcept>

namespace lirko::bench {
namespace {

// Pairs with the raw ::operator new in makeSqlda: the descriptor is larger than its declared type,
// so a plain delete would not fit.
struct SqldaDeleter {
    void operator()(XSQLDA* sqlda) const { ::operator delete(sqlda); }
};
using Sqlda = std::unique_ptr<XSQLDA, SqldaDeleter>;

// Allocates the header with room for the given number of variables. sqln states that room; the
// client library puts the real number into sqld, so callers compare the two before they touch
// sqlvar.
Sqlda makeSqlda(int columns) {
    auto* sqlda = static_cast<XSQLDA*>(::operator new(XSQLDA_LENGTH(columns)));
    std::memset(sqlda, 0, XSQLDA_LENGTH(columns));
    sqlda->version = SQLDA_VERSION1;
    sqlda->sqln = static_cast<ISC_SHORT>(columns);
    return Sqlda(sqlda);
}

// Copies instead of casting the pointer, because the char buffers need not be aligned for T and
// reading them through a T pointer would break the aliasing rules.
template <typename T> T load(const char* data) {
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

// Owns one statement handle and the status vector its calls report into. The destructor drops the
// statement also when an exception leaves the function; if the allocation fails, the constructor
// throws and there is nothing to drop.
class Statement {
public:
    explicit Statement(isc_db_handle* db) {
        isc_dsql_allocate_statement(status_, db, &handle_);
        checkStatus(status_, "allocate");
    }
    ~Statement() {
        if (handle_)
            isc_dsql_free_statement(status_, &handle_, DSQL_drop);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    isc_stmt_handle* handle() { return &handle_; }
    ISC_STATUS* status() { return status_; }

private:
    ISC_STATUS status_[ISC_STATUS_LENGTH] = {};
    isc_stmt_handle handle_ = 0;
};

// Appends to out without clearing it, so a caller that reuses a string must empty it first.
void readBlob(isc_db_handle* db, isc_tr_handle* tr, ISC_QUAD id, std::string& out) {
    ISC_STATUS status[ISC_STATUS_LENGTH] = {};
    isc_blob_handle blob = 0;
    isc_open_blob2(status, db, tr, &blob, &id, 0, nullptr);
    checkStatus(status, "open blob");
    char chunk[32768];
    for (;;) {
        unsigned short got = 0;
        // A segment longer than the buffer comes in parts: one of 40,000 bytes gives 32,768 with
        // isc_segment, then 7,232 on the next call. That code therefore means go on, not failure.
        // At the end of the blob got is 0 and the append adds nothing.
        const ISC_STATUS rc = isc_get_segment(status, &blob, &got, sizeof chunk, chunk);
        out.append(chunk, got);
        if (rc == isc_segstr_eof)
            break;
        if (rc && rc != isc_segment)
            checkStatus(status, "read blob");
    }
    isc_close_blob(status, &blob);
    checkStatus(status, "close blob");
}

} // namespace

namespace {

// The raw loop; with rows null, only the client library's calls: every row fetched and every
// BLOB read into one reused buffer, nothing kept.
std::size_t fetchLir(RawAttachment& attachment, std::vector<RawRow>* kept) {
    // The same start as the driver's: no vector state left in use by Qt code run before.
    clearUpperVectorState();
    constexpr int kColumns = 8;
    // In the order of the table's columns, which the buffer numbers below rely on. In dialect 1
    // DATE arrives as a timestamp, and NUMERIC(9,2) as a 32-bit integer of hundredths, 222 for
    // 2.22.
    static const short kTypes[kColumns] = {SQL_LONG, SQL_VARYING,   SQL_TEXT,    SQL_DOUBLE,
                                           SQL_LONG, SQL_TIMESTAMP, SQL_VARYING, SQL_BLOB};
    isc_tr_handle tr = attachment.startTransaction();
    Statement statement(attachment.handle());
    Sqlda out = makeSqlda(kColumns);
    isc_dsql_prepare(statement.status(), &tr, statement.handle(), 0, "select * from lir", kDialect,
                     out.get());
    checkStatus(statement.status(), "prepare");
    // Checked before the loop, because the descriptor has room for just kColumns variables.
    if (out->sqld != kColumns)
        throw std::runtime_error("LIR has not the demo table's columns");
    char buffers[kColumns][96] = {};
    short nulls[kColumns] = {};
    for (int i = 0; i < kColumns; ++i) {
        XSQLVAR& var = out->sqlvar[i];
        // The lowest bit of sqltype only says that the column may be null, so it is masked off.
        // The length limit leaves room in the 96 bytes for the two-byte length in front of a
        // varying text: 90 + 2 = 92.
        if ((var.sqltype & ~1) != kTypes[i] || var.sqllen > 90)
            throw std::runtime_error("LIR has not the demo table's column types");
        // Each fetch writes into these same buffers and indicators, which must therefore outlive
        // the loop.
        var.sqldata = buffers[i];
        var.sqlind = &nulls[i];
    }
    isc_dsql_execute(statement.status(), &tr, statement.handle(), SQLDA_VERSION1, nullptr);
    checkStatus(statement.status(), "execute");

    std::vector<RawRow> ignored;
    std::vector<RawRow>& rows = kept ? *kept : ignored;
    std::size_t count = 0;
    std::string blob;
    // Ends both at the last row and on an error; the status check after the loop tells them apart.
    while (isc_dsql_fetch(statement.status(), statement.handle(), SQLDA_VERSION1, out.get()) == 0) {
        ++count;
        // The blobs are still read here, so that the client library does the same work as when
        // rows are kept.
        if (!kept) {
            blob.clear();
            if (nulls[7] >= 0)
                readBlob(attachment.handle(), &tr, load<ISC_QUAD>(buffers[7]), blob);
            continue;
        }
        RawRow& row = rows.emplace_back();
        row.id = load<ISC_LONG>(buffers[0]);
        // A varying text starts with a two-byte length: for "Nimi 6 Mäkelä" it holds 13 and the
        // text begins at byte 2.
        row.nimi.assign(buffers[1] + 2, static_cast<std::size_t>(load<short>(buffers[1])));
        // A negative indicator means null. The bit number is the column number, so a row with only
        // HUOM null has 1 << 6 = 64. The first two columns are NOT NULL and their bits stay clear.
        for (int i = 2; i < kColumns; ++i) {
            if (nulls[i] < 0)
                row.nulls |= static_cast<std::uint8_t>(1u << i);
        }
        // A fixed-length text has no length in front and no terminator; all ten bytes are copied,
        // padding included.
        if (nulls[2] >= 0)
            std::memcpy(row.koodi, buffers[2], sizeof row.koodi);
        if (nulls[3] >= 0)
            row.pituus = load<double>(buffers[3]);
        if (nulls[4] >= 0)
            row.palkka = load<ISC_LONG>(buffers[4]);
        if (nulls[5] >= 0)
            row.syntynyt = load<ISC_TIMESTAMP>(buffers[5]);
        if (nulls[6] >= 0)
            row.huom.assign(buffers[6] + 2, static_cast<std::size_t>(load<short>(buffers[6])));
        // The buffer holds only the blob's id; the text has to be read while the transaction is
        // open.
        if (nulls[7] >= 0)
            readBlob(attachment.handle(), &tr, load<ISC_QUAD>(buffers[7]), row.kuvaus);
    }
    // 100 is the code for no more rows, so only other nonzero codes are raised.
    if (statement.status()[1] && statement.status()[1] != 100)
        checkStatus(statement.status(), "fetch");
    // Closes the cursor only; the destructor of statement drops the statement itself.
    isc_dsql_free_statement(statement.status(), statement.handle(), DSQL_close);
    attachment.commit(tr);
    return count;
}

} // namespace

std::vector<RawRow> rawFetchAll(RawAttachment& attachment) {
    std::vector<RawRow> rows;
    fetchLir(attachment, &rows);
    return rows;
}

std::size_t rawFetchCallsOnly(RawAttachment& attachment) {
    return fetchLir(attachment, nullptr);
}

// Null texts are empty strings and add nothing, so only the fixed-size columns need their null
// bits tested. Row 6 of the generated table gives 4 + 13 + 10 + 8 + 4 + 8 = 47 bytes and its
// description.
std::size_t payloadBytes(const std::vector<RawRow>& rows) {
    std::size_t bytes = 0;
    for (const RawRow& row : rows) {
        bytes += sizeof row.id + row.nimi.size() + row.huom.size() + row.kuvaus.size();
        const auto present = [&](int column) { return (row.nulls & (1u << column)) == 0; };
        bytes += present(2) ? sizeof row.koodi : 0;
        bytes += present(3) ? sizeof row.pituus : 0;
        bytes += present(4) ? 4 : 0; // NUMERIC(9,2) is a 32-bit integer in the database
        bytes += present(5) ? sizeof row.syntynyt : 0;
    }
    return bytes;
}

// Takes the same steps as fetchLir, with limits of its own: 60 bytes of text and the two-byte
// length fit in 64. Only bits 2 and 3 of nulls can be set, so a row with just the amount null has
// 4.
std::vector<RawNarrowRow> rawFetchNarrow(RawAttachment& attachment) {
    clearUpperVectorState();
    constexpr int kColumns = 4;
    static const short kTypes[kColumns] = {SQL_LONG, SQL_VARYING, SQL_LONG, SQL_TIMESTAMP};
    isc_tr_handle tr = attachment.startTransaction();
    Statement statement(attachment.handle());
    Sqlda out = makeSqlda(kColumns);
    isc_dsql_prepare(statement.status(), &tr, statement.handle(), 0, "select * from lir", kDialect,
                     out.get());
    checkStatus(statement.status(), "prepare");
    if (out->sqld != kColumns)
        throw std::runtime_error("LIR has not the narrow table's columns");
    char buffers[kColumns][64] = {};
    short nulls[kColumns] = {};
    for (int i = 0; i < kColumns; ++i) {
        XSQLVAR& var = out->sqlvar[i];
        if ((var.sqltype & ~1) != kTypes[i] || var.sqllen > 60)
            throw std::runtime_error("LIR has not the narrow table's column types");
        var.sqldata = buffers[i];
        var.sqlind = &nulls[i];
    }
    isc_dsql_execute(statement.status(), &tr, statement.handle(), SQLDA_VERSION1, nullptr);
    checkStatus(statement.status(), "execute");
    std::vector<RawNarrowRow> rows;
    while (isc_dsql_fetch(statement.status(), statement.handle(), SQLDA_VERSION1, out.get()) == 0) {
        RawNarrowRow& row = rows.emplace_back();
        row.id = load<ISC_LONG>(buffers[0]);
        row.nimi.assign(buffers[1] + 2, static_cast<std::size_t>(load<short>(buffers[1])));
        for (int i = 2; i < kColumns; ++i) {
            if (nulls[i] < 0)
                row.nulls |= static_cast<std::uint8_t>(1u << i);
        }
        if (nulls[2] >= 0)
            row.maara = load<ISC_LONG>(buffers[2]);
        if (nulls[3] >= 0)
            row.syntynyt = load<ISC_TIMESTAMP>(buffers[3]);
    }
    if (statement.status()[1] && statement.status()[1] != 100)
        checkStatus(statement.status(), "fetch");
    isc_dsql_free_statement(statement.status(), statement.handle(), DSQL_close);
    attachment.commit(tr);
    return rows;
}

// Row 10 of the generated table, whose amount is null, gives 4 + 14 + 8 = 26 bytes.
std::size_t payloadBytes(const std::vector<RawNarrowRow>& rows) {
    std::size_t bytes = 0;
    for (const RawNarrowRow& row : rows) {
        bytes += sizeof row.id + row.nimi.size();
        bytes += (row.nulls & (1u << 2)) == 0 ? sizeof row.maara : 0;
        bytes += (row.nulls & (1u << 3)) == 0 ? sizeof row.syntynyt : 0;
    }
    return bytes;
}

std::int64_t rawExecuteEach(RawAttachment& attachment,
                            const std::vector<RawStatement>& statements) {
    clearUpperVectorState();
    isc_tr_handle tr = attachment.startTransaction();
    std::int64_t affected = 0;
    // Kept outside the loop so that their memory is reused from one statement to the next. The
    // descriptor points into both, so they must stay unchanged in size between binding and
    // execution.
    std::vector<std::string> data;
    std::vector<short> nulls;
    for (const RawStatement& raw : statements) {
        Statement statement(attachment.handle());
        isc_dsql_prepare(statement.status(), &tr, statement.handle(), 0, raw.text.c_str(), kDialect,
                         nullptr);
        checkStatus(statement.status(), raw.text);
        const int count = static_cast<int>(raw.params.size());
        Sqlda in = makeSqlda(count);
        isc_dsql_describe_bind(statement.status(), statement.handle(), SQLDA_VERSION1, in.get());
        checkStatus(statement.status(), "describe bind");
        // Guards the loop below, which indexes the descriptor and the parameters with the same
        // number.
        if (in->sqld != count)
            throw std::runtime_error("parameter count");
        data.resize(static_cast<std::size_t>(count));
        nulls.assign(static_cast<std::size_t>(count), 0);
        for (int i = 0; i < count; ++i) {
            XSQLVAR& var = in->sqlvar[i];
            const SqlParam& param = raw.params[static_cast<std::size_t>(i)];
            std::string& buffer = data[static_cast<std::size_t>(i)];
            var.sqlind = &nulls[static_cast<std::size_t>(i)];
            // Marks the parameter as nullable, so that its indicator is looked at.
            var.sqltype = static_cast<short>(var.sqltype | 1);
            // Replaces the described type, length and scale with those of the value in hand and
            // leaves the conversion to the column's type to the database. An integer 12345 with a
            // parameter scale of 2 is sent with scale -2, as 123.45.
            const auto put = [&](const auto& value, short type, short scale = 0) {
                buffer.assign(reinterpret_cast<const char*>(&value), sizeof value);
                var.sqltype = static_cast<short>(type | 1);
                var.sqllen = static_cast<short>(sizeof value);
                var.sqlscale = scale;
            };
            if (const auto* n = std::get_if<std::int64_t>(&param.value)) {
                put(static_cast<ISC_INT64>(*n), SQL_INT64, static_cast<short>(-param.scale));
            } else if (const auto* d = std::get_if<double>(&param.value)) {
                put(*d, SQL_DOUBLE);
            } else if (const auto* t = std::get_if<DateTime>(&param.value)) {
                put(ISC_TIMESTAMP{t->days, t->fraction}, SQL_TIMESTAMP);
            } else if (const auto* s = std::get_if<std::string>(&param.value)) {
                // A fixed text is bound as its bare bytes, any other with a two-byte length in
                // front. sqllen counts the text alone in both cases: "abc" as a varying text fills
                // 5 bytes but has length 3. The length is a short, so a text must not exceed
                // 32,767 bytes.
                if (param.type == FieldType::ftFixedChar) {
                    buffer = *s;
                    var.sqltype = SQL_TEXT | 1;
                } else {
                    const auto length = static_cast<short>(s->size());
                    buffer.assign(reinterpret_cast<const char*>(&length), sizeof length);
                    buffer += *s;
                    var.sqltype = SQL_VARYING | 1;
                }
                var.sqllen = static_cast<short>(s->size());
            } else {
                // Values of no type tested above are bound as null. The described type is kept,
                // and sqldata still gets real memory to point to.
                nulls[static_cast<std::size_t>(i)] = -1;
                buffer.assign(static_cast<std::size_t>(var.sqllen) + 8, '\0');
            }
            // Set last, because the assignments above may move the string's memory.
            var.sqldata = buffer.data();
        }
        isc_dsql_execute(statement.status(), &tr, statement.handle(), SQLDA_VERSION1,
                         count ? in.get() : nullptr);
        checkStatus(statement.status(), raw.text);
        char item = isc_info_sql_records;
        char info[64] = {};
        isc_dsql_sql_info(statement.status(), statement.handle(), 1, &item, sizeof info, info);
        checkStatus(statement.status(), "records");
        // The reply is a tag, a two-byte length and then a list of counts, so the walk starts at
        // byte 3. Each count has a tag, a length and a value: one of 4 bytes moves p on by 7.
        // Counts of other kinds, such as selected rows, are stepped over.
        for (const char* p = info + 3; p < info + sizeof info && *p != isc_info_end;) {
            const short length = static_cast<short>(isc_vax_integer(p + 1, 2));
            if (*p == isc_info_req_update_count || *p == isc_info_req_insert_count ||
                *p == isc_info_req_delete_count)
                affected += isc_vax_integer(p + 3, length);
            p += 3 + length;
        }
    }
    // Reached only when every statement has succeeded, as any failure throws before it.
    attachment.commit(tr);
    return affected;
}

std::size_t heapBytesInUse() {
    const struct mallinfo2 info = mallinfo2();
    // Blocks that malloc maps separately, as it does with large ones, are missing from uordblks
    // and counted in hblkhd; without the second term a big row vector could go unseen.
    return info.uordblks + info.hblkhd;
}

} // namespace lirko::bench
