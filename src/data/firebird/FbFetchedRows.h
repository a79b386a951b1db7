#pragma once

#include "data/driver/FetchedRows.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace lirko::firebird {

// How the two-thread fetch keeps a row in its batch: per column one byte (1 = null), then for a
// value its length in four bytes and its bytes. The fetching thread appends, the decoding thread
// reads; neither calls the client library here.

inline void appendFetchedNull(FetchedRows& rows) {
    *rows.append(1) = 1;
}

inline void appendFetchedValue(FetchedRows& rows, std::string_view bytes) {
    const auto length = static_cast<std::uint32_t>(bytes.size());
    char* at = rows.append(1 + sizeof length + bytes.size());
    *at = 0;
    std::memcpy(at + 1, &length, sizeof length);
    if (!bytes.empty())
        std::memcpy(at + 1 + sizeof length, bytes.data(), bytes.size());
}

// The column at `at`, which moves on to the next: false for a null, else its bytes.
inline bool nextFetchedValue(const char*& at, std::string_view& bytes) {
    if (*at++)
        return false;
    std::uint32_t length = 0;
    std::memcpy(&length, at, sizeof length);
    at += sizeof length;
    bytes = {at, length};
    at += length;
    return true;
}

} // namespace lirko::firebird
