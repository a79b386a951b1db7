// The bench program's malloc: the C library's own, counting the usable size of every block while
// a case counts, so that it can read the highest heap it reached.
#include "PeakHeap.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <malloc.h>

extern "C" {
// glibc's own entry points: the replacements below must call these, as calling malloc from within
// malloc would recurse without end.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace lirko::bench {
namespace {

std::atomic<bool> counting{false};
// Can fall below zero, when blocks allocated before the count began are freed while it runs.
std::atomic<std::ptrdiff_t> held{0};
std::atomic<std::ptrdiff_t> peak{0};

void counted(void* block) {
    if (block == nullptr || !counting.load(std::memory_order_relaxed))
        return;
    // fetch_add returns the total before the addition, so the size is added once more to get the
    // new one. The usable size is counted, not the requested one, because it can be read again at
    // release.
    const auto now = held.fetch_add(static_cast<std::ptrdiff_t>(malloc_usable_size(block)),
                                    std::memory_order_relaxed) +
                     static_cast<std::ptrdiff_t>(malloc_usable_size(block));
    auto high = peak.load(std::memory_order_relaxed);
    // A failed exchange reloads high. If now is 500 and another thread has just stored 600, the
    // loop ends and leaves 600.
    while (now > high && !peak.compare_exchange_weak(high, now, std::memory_order_relaxed)) {
    }
}

void released(void* block) {
    if (block != nullptr && counting.load(std::memory_order_relaxed))
        held.fetch_sub(static_cast<std::ptrdiff_t>(malloc_usable_size(block)),
                       std::memory_order_relaxed);
}

} // namespace

void startHeapCount() {
    // The totals are cleared before the flag is raised, so no counted block is lost to the reset.
    held.store(0);
    peak.store(0);
    counting.store(true);
}

void stopHeapCount() {
    // The totals stay readable until the next start.
    counting.store(false);
}

std::ptrdiff_t heapHeld() {
    return held.load();
}

std::ptrdiff_t heapPeak() {
    return peak.load();
}

} // namespace lirko::bench

using lirko::bench::counted;
using lirko::bench::released;

extern "C" {

void* malloc(std::size_t size) noexcept {
    void* block = __libc_malloc(size);
    counted(block);
    return block;
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    void* block = __libc_calloc(count, size);
    counted(block);
    return block;
}

void* realloc(void* block, std::size_t size) noexcept {
    const bool count = lirko::bench::counting.load(std::memory_order_relaxed);
    // The old size must be read before the call, which may free the block.
    const std::size_t before = count && block != nullptr ? malloc_usable_size(block) : 0;
    void* moved = __libc_realloc(block, size);
    if (moved == nullptr && size != 0)
        return nullptr; // the block stays as it was
    // Growing a block from 104 to 168 usable bytes takes off 104 and adds 168. A null result for
    // size 0 only takes off the old size.
    lirko::bench::held.fetch_sub(static_cast<std::ptrdiff_t>(before));
    counted(moved);
    return moved;
}

void free(void* block) noexcept {
    // Must come before the free, since it reads the block's size.
    released(block);
    __libc_free(block);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    void* block = __libc_memalign(alignment, size);
    counted(block);
    return block;
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    // Counted once, inside memalign.
    return memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    // Errors are returned as the result, and out is written only on success.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* block = memalign(alignment, size);
    if (block == nullptr)
        return ENOMEM;
    *out = block;
    return 0;
}

} // extern "C"
