/*
 * Keeps rows in a list of chunks and finds a row by its index through starts_, the index at which
 * each chunk begins. Readers and changers both go through locate(), a binary search over starts_,
 * so a change must end with renumberFrom() before the next lookup. Between calls no chunk is
 * empty, and size_ is the sum of the chunk sizes.
 */
#include "data/dataset/RowStore.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <stdexcept>
#include <string>

namespace lirko {
namespace {

constexpr std::size_t kChunkRows = 2048;

} // namespace

RowStore::Place RowStore::locate(int index) const {
    // Checked in every build, as at() promises: a wrong row index must never reach another row.
    if (index < 0 || index >= size_)
        throw std::out_of_range("RowStore::at: no row " + std::to_string(index));
    // The first start beyond index belongs to the next chunk, so the one before it holds the row.
    // With starts 0, 2048 and 4096, index 2048 finds 4096 and steps back to chunk 1, offset 0.
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), index);
    const auto chunk = static_cast<std::size_t>(std::distance(starts_.begin(), it) - 1);
    return {chunk, static_cast<std::size_t>(index - starts_[chunk])};
}

Row& RowStore::at(int index) {
    const Place p = locate(index);
    return chunks_[p.chunk][p.offset];
}

const Row& RowStore::at(int index) const {
    const Place p = locate(index);
    return chunks_[p.chunk][p.offset];
}

// Needs the starts before `chunk` to be right already; it counts on from the chunk in front.
void RowStore::renumberFrom(std::size_t chunk) {
    starts_.resize(chunks_.size());
    int start = chunk == 0 ? 0 : starts_[chunk - 1] + static_cast<int>(chunks_[chunk - 1].size());
    for (std::size_t i = chunk; i < chunks_.size(); ++i) {
        starts_[i] = start;
        start += static_cast<int>(chunks_[i].size());
    }
}

void RowStore::insert(int index, Row row) {
    assert(index >= 0 && index <= size_);
    if (chunks_.empty()) {
        chunks_.emplace_back().reserve(kChunkRows);
        starts_.push_back(0);
    }
    Place p;
    // Appending has its own branch because locate() refuses index == size_.
    if (index == size_)
        p = {chunks_.size() - 1, chunks_.back().size()};
    else
        p = locate(index);
    auto& chunk = chunks_[p.chunk];
    chunk.insert(chunk.begin() + static_cast<std::ptrdiff_t>(p.offset), std::move(row));
    ++size_;
    // At 4097 rows the first 2048 stay and 2049 go to the tail. The tail is filled before chunks_
    // grows, since that insertion can invalidate the reference `chunk`.
    if (chunk.size() > 2 * kChunkRows) {
        // Split a full chunk in two halves so that later inserts stay cheap.
        std::vector<Row> tail;
        tail.reserve(kChunkRows * 2);
        const auto half = chunk.begin() + static_cast<std::ptrdiff_t>(chunk.size() / 2);
        std::move(half, chunk.end(), std::back_inserter(tail));
        chunk.erase(half, chunk.end());
        chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(p.chunk) + 1, std::move(tail));
    }
    renumberFrom(p.chunk);
}

Row RowStore::erase(int index) {
    const Place p = locate(index);
    auto& chunk = chunks_[p.chunk];
    Row row = std::move(chunk[p.offset]);
    chunk.erase(chunk.begin() + static_cast<std::ptrdiff_t>(p.offset));
    --size_;
    // An empty chunk would share its start with the next one, so it is taken out at once.
    if (chunk.empty()) {
        chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(p.chunk));
        renumberFrom(p.chunk == 0 ? 0 : p.chunk - 1);
    } else {
        renumberFrom(p.chunk);
    }
    return row;
}

void RowStore::assign(std::vector<Row> rows) {
    clear();
    size_ = static_cast<int>(rows.size());
    // Up to 4096 rows are taken over as a single chunk; 5000 rows become chunks of 2048, 2048 and
    // 904.
    if (rows.size() <= 2 * kChunkRows) {
        if (!rows.empty())
            chunks_.push_back(std::move(rows));
    } else {
        for (std::size_t begin = 0; begin < rows.size(); begin += kChunkRows) {
            const std::size_t end = std::min(rows.size(), begin + kChunkRows);
            auto& chunk = chunks_.emplace_back();
            chunk.reserve(end - begin);
            std::move(rows.begin() + static_cast<std::ptrdiff_t>(begin),
                      rows.begin() + static_cast<std::ptrdiff_t>(end), std::back_inserter(chunk));
        }
    }
    renumberFrom(0);
}

void RowStore::clear() {
    chunks_.clear();
    starts_.clear();
    size_ = 0;
}

} // namespace lirko
