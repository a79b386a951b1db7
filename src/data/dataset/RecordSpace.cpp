#include "data/dataset/RecordSpace.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace lirko {
namespace {

// A slab is one heap block holding kPagesPerSlab pages aligned at kPageBytes; every page begins
// with its slab's address, so a record finds its slab from its own address alone.
constexpr std::size_t kPageBytes = 16 * 1024;
constexpr std::size_t kPagesPerSlab = 64;
// Records above this size take a block of their own: a page keeps its waste small.
constexpr std::size_t kLargestInPage = 4 * 1024;
// Held on a slab's count while a thread cuts records from it, so that it cannot reach 0 then.
constexpr std::uint64_t kHeld = std::uint64_t{1} << 40;

struct Slab {
    std::atomic<std::uint64_t> live{kHeld}; // records alive in the slab, plus kHeld while filled
};

struct PageHead {
    Slab* slab;
};

void drop(Slab* slab, std::uint64_t count) noexcept {
    if (slab->live.fetch_sub(count, std::memory_order_acq_rel) == count) {
        slab->~Slab();
        std::free(slab);
    }
}

// The slab this thread cuts its records from.
class Filling {
public:
    Filling() = default;
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;
    ~Filling() { retire(); }

    std::byte* take(std::size_t size) {
        if (!page_ || used_ + size > kPageBytes) {
            if (pagesLeft_ == 0)
                newSlab();
            else
                page_ += kPageBytes;
            --pagesLeft_;
            ::new (page_) PageHead{slab_};
            used_ = sizeof(PageHead);
        }
        std::byte* at = page_ + used_;
        used_ += size;
        ++made_;
        return at;
    }

private:
    void retire() noexcept {
        if (slab_)
            drop(slab_, kHeld - made_);
        slab_ = nullptr;
        page_ = nullptr;
        pagesLeft_ = 0;
        made_ = 0;
    }

    void newSlab() {
        retire();
        void* block = std::malloc(sizeof(Slab) + (kPagesPerSlab + 1) * kPageBytes);
        if (!block)
            throw std::bad_alloc();
        slab_ = ::new (block) Slab;
        const auto first =
            (reinterpret_cast<std::uintptr_t>(block) + sizeof(Slab) + kPageBytes - 1) &
            ~std::uintptr_t{kPageBytes - 1};
        page_ = reinterpret_cast<std::byte*>(first);
        pagesLeft_ = kPagesPerSlab;
    }

    Slab* slab_ = nullptr;
    std::byte* page_ = nullptr;
    std::size_t used_ = 0;
    std::size_t pagesLeft_ = 0;
    std::uint64_t made_ = 0;
};

thread_local Filling filling;

} // namespace

std::byte* allocateRecordBytes(std::size_t size) {
    if (size > kLargestInPage)
        return static_cast<std::byte*>(::operator new(size));
    return filling.take(size);
}

void releaseRecordBytes(std::byte* bytes, std::size_t size) noexcept {
    if (size > kLargestInPage) {
        ::operator delete(bytes);
        return;
    }
    const auto page = reinterpret_cast<std::uintptr_t>(bytes) & ~std::uintptr_t{kPageBytes - 1};
    drop(reinterpret_cast<PageHead*>(page)->slab, 1);
}

} // namespace lirko
