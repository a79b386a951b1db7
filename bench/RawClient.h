#pragma once

#include "BenchDatabase.h"
#include "data/driver/DriverTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lirko::bench {

// One row of the demo table in plain members: what a program written straight against the
// client library would keep.
struct RawRow {
    std::int32_t id = 0;
    std::uint8_t nulls = 0; // one bit per nullable column, in column order
    char koodi[10] = {};
    double pituus = 0;
    std::int64_t palkka = 0;
    ISC_TIMESTAMP syntynyt = {};
    std::string nimi;
    std::string huom;
    std::string kuvaus;
};

// One row of the narrow table (narrowDatabase) in plain members.
struct RawNarrowRow {
    std::int32_t id = 0;
    std::uint8_t nulls = 0; // one bit per nullable column, in column order
    std::int32_t maara = 0;
    ISC_TIMESTAMP syntynyt = {};
    std::string nimi;
};

// "select * from lir" fetched with isc_dsql_fetch, blobs read segment by segment.
std::vector<RawRow> rawFetchAll(RawAttachment& attachment);

// The same loop's client-library calls alone (fetches and BLOB reads, nothing kept): the floor
// of any open through the client library; returns the rows fetched.
std::size_t rawFetchCallsOnly(RawAttachment& attachment);

// The same loop over the narrow table's four columns.
std::vector<RawNarrowRow> rawFetchNarrow(RawAttachment& attachment);

// The bytes of the values themselves: fixed-size columns at their size, texts at their length.
std::size_t payloadBytes(const std::vector<RawRow>& rows);
std::size_t payloadBytes(const std::vector<RawNarrowRow>& rows);

struct RawStatement {
    std::string text;
    std::vector<SqlParam> params;
};

// Each statement allocated, prepared, bound, executed, asked for its affected rows and freed, in
// one transaction committed at the end; returns the rows affected.
std::int64_t rawExecuteEach(RawAttachment& attachment, const std::vector<RawStatement>& statements);

// Bytes the heap holds in use now (malloc's own accounting).
std::size_t heapBytesInUse();

} // namespace lirko::bench
