#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace lirko::snapshot {

// Bytes appended in blocks of a fixed size, so that a step of many entries (a paste of thousands
// of rows) grows without copying what it holds already into ever larger fresh memory: the blocks
// are written out as pieces of their own. Cleared, it keeps its first block for the next step.
class ByteChunks {
public:
    // The size of a block; a single piece larger than it gets a block of its own size.
    static constexpr std::size_t kBlockBytes = 64 * 1024;

    struct Piece {
        const char* data;
        std::size_t size;
    };

    ByteChunks() = default;
    ByteChunks(ByteChunks&& other) noexcept;
    ByteChunks& operator=(ByteChunks&& other) noexcept;
    ByteChunks(const ByteChunks&) = delete;
    ByteChunks& operator=(const ByteChunks&) = delete;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Room for `bytes` more in one piece at the end, to be filled and then taken by used(bytes).
    char* room(std::size_t bytes) {
        if (blocks_.empty() || blocks_.back().capacity - blocks_.back().size < bytes)
            addBlock(bytes);
        Block& last = blocks_.back();
        return last.data.get() + last.size;
    }
    void used(std::size_t bytes) {
        blocks_.back().size += bytes;
        size_ += bytes;
    }
    void append(const char* data, std::size_t bytes);

    // Forgets the bytes; the first block stays for what comes next.
    void clear();

    // The bytes as the pieces they are held in, in order.
    std::vector<Piece> pieces() const;

private:
    struct Block {
        std::unique_ptr<char[]> data;
        std::size_t size = 0;
        std::size_t capacity = 0;
    };

    void addBlock(std::size_t atLeast);

    std::vector<Block> blocks_;
    std::size_t size_ = 0;
};

} // namespace lirko::snapshot
