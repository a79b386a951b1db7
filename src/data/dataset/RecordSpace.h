#pragma once

#include <cstddef>

namespace lirko {

// Where records keep their bytes. Small records are cut from slabs of a megabyte shared by the
// records a thread makes, so that a million rows cost a million bump allocations and no heap
// header each; a slab goes back to the heap when its last record is freed, from any thread.
// Larger records get a block of their own.
std::byte* allocateRecordBytes(std::size_t size);
// Frees what allocateRecordBytes gave for the same size.
void releaseRecordBytes(std::byte* bytes, std::size_t size) noexcept;

} // namespace lirko
