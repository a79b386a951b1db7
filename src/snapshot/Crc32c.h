#pragma once

#include <cstddef>
#include <cstdint>

namespace lirko::snapshot {

// CRC-32C (Castagnoli), as the journal's records carry it: with the processor's instruction where
// it has one (SSE 4.2), else by table. `crc` is the value so far (0 to start).
std::uint32_t crc32c(std::uint32_t crc, const void* data, std::size_t size);

} // namespace lirko::snapshot
