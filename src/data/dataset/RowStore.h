#pragma once

#include "data/dataset/DataPacket.h"

#include <cstddef>
#include <vector>

namespace lirko {

// The rows not deleted, in the order read (a view maps them to shown positions), kept in chunks so
// that inserting or removing a row in the middle moves at most one chunk of row handles, never all
// rows.
class RowStore {
public:
    int size() const { return size_; }
    bool empty() const { return size_ == 0; }

    Row& at(int index);
    const Row& at(int index) const;

    void insert(int index, Row row);
    Row erase(int index);
    void assign(std::vector<Row> rows);
    void clear();

    template <typename F> void forEach(F&& f) {
        int index = 0;
        for (auto& chunk : chunks_) {
            for (auto& row : chunk)
                f(row, index++);
        }
    }
    template <typename F> void forEach(F&& f) const {
        int index = 0;
        for (const auto& chunk : chunks_) {
            for (const auto& row : chunk)
                f(row, index++);
        }
    }

private:
    struct Place {
        std::size_t chunk;
        std::size_t offset;
    };
    Place locate(int index) const;
    void renumberFrom(std::size_t chunk);

    std::vector<std::vector<Row>> chunks_;
    std::vector<int> starts_; // index of each chunk's first row
    int size_ = 0;
};

} // namespace lirko
