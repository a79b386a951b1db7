#include "snapshot/ByteChunks.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace lirko::snapshot {

ByteChunks::ByteChunks(ByteChunks&& other) noexcept
    : blocks_(std::move(other.blocks_)), size_(std::exchange(other.size_, 0)) {
    other.blocks_.clear();
}

ByteChunks& ByteChunks::operator=(ByteChunks&& other) noexcept {
    if (this != &other) {
        blocks_ = std::move(other.blocks_);
        size_ = std::exchange(other.size_, 0);
        other.blocks_.clear();
    }
    return *this;
}

void ByteChunks::addBlock(std::size_t atLeast) {
    // A block left with room for less than the piece keeps that room unused: pieces are never
    // split, so a writer may fill its room directly.
    const std::size_t capacity = std::max(kBlockBytes, atLeast);
    blocks_.push_back({std::make_unique_for_overwrite<char[]>(capacity), 0, capacity});
}

void ByteChunks::append(const char* data, std::size_t bytes) {
    if (bytes == 0)
        return;
    std::memcpy(room(bytes), data, bytes);
    used(bytes);
}

void ByteChunks::clear() {
    if (blocks_.size() > 1)
        blocks_.erase(blocks_.begin() + 1, blocks_.end());
    if (!blocks_.empty() && blocks_.front().capacity > kBlockBytes)
        blocks_.clear(); // a single large piece is not kept
    if (!blocks_.empty())
        blocks_.front().size = 0;
    size_ = 0;
}

std::vector<ByteChunks::Piece> ByteChunks::pieces() const {
    std::vector<Piece> pieces;
    pieces.reserve(blocks_.size());
    for (const Block& block : blocks_) {
        if (block.size > 0)
            pieces.push_back({block.data.get(), block.size});
    }
    return pieces;
}

} // namespace lirko::snapshot
