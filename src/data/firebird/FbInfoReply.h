#pragma once

#include <cstdint>

namespace lirko::firebird {

// A number of an information reply (isc_dsql_sql_info, isc_blob_info): `length` bytes, the least
// significant first.
inline std::uint64_t readInfoNumber(const char* data, int length) {
    std::uint64_t value = 0;
    for (int i = length - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(data[i]);
    return value;
}

inline int readInfoInt(const char* data, int length) {
    return static_cast<int>(readInfoNumber(data, length));
}

} // namespace lirko::firebird
