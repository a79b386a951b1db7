#pragma once

#include "data/dataset/Record.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace lirko {

// Rows as a statement fetched them, not yet records: filled on the thread that talks to the
// client library while another thread turns the batch before into records. The layout of
// `bytes` is the driver's own; a driver without one keeps finished records instead.
struct FetchedRows {
    int count = 0;     // rows held
    std::string bytes; // the driver's copies of the rows, `used` bytes of it
    std::size_t used = 0;
    std::vector<std::size_t> starts; // where each row begins in bytes
    std::vector<Record> records;     // rows kept as records by a driver without its own layout

    void clear() {
        count = 0;
        used = 0;
        starts.clear();
        records.clear();
    }
    // Room for `size` more bytes; the buffer is kept between batches and only grows.
    char* append(std::size_t size) {
        if (bytes.size() < used + size)
            bytes.resize(std::max(bytes.size() * 2, used + size));
        char* at = bytes.data() + used;
        used += size;
        return at;
    }
};

} // namespace lirko
