/*
 * Computes a CRC-32C that can be carried on from one run of bytes to the next. crc32c picks the
 * instruction or the table; both give the same value, so the choice affects only speed.
 */
#include "snapshot/Crc32c.h"

#include <array>
#include <cstring>

namespace lirko::snapshot {
namespace {

constexpr std::uint32_t kPolynomial = 0x82F63B78u; // reflected Castagnoli

std::uint32_t byTable(std::uint32_t crc, const unsigned char* p, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? kPolynomial ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ p[i]) & 0xFFu] ^ (crc >> 8);
    return crc;
}

#if defined(__x86_64__)
__attribute__((target("sse4.2"))) std::uint32_t
byInstruction(std::uint32_t crc, const unsigned char* p, std::size_t size) {
    std::uint64_t wide = crc;
    while (size >= 8) {
        std::uint64_t word = 0;
        // Copied because p need not be aligned for a 64-bit read.
        std::memcpy(&word, p, 8);
        wide = __builtin_ia32_crc32di(wide, word);
        p += 8;
        size -= 8;
    }
    auto narrow = static_cast<std::uint32_t>(wide);
    // The 0 to 7 bytes left over: 20 bytes make two words and four single steps.
    while (size-- > 0)
        narrow = __builtin_ia32_crc32qi(narrow, *p++);
    return narrow;
}

bool hasInstruction() {
    static const bool has = __builtin_cpu_supports("sse4.2");
    return has;
}
#endif

} // namespace

std::uint32_t crc32c(std::uint32_t crc, const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    // Undoes the inversion of the previous result, so a call for "ab" equals one for "a" followed
    // by one for "b" with its result.
    crc = ~crc;
#if defined(__x86_64__)
    if (hasInstruction())
        return ~byInstruction(crc, p, size);
#endif
    return ~byTable(crc, p, size);
}

} // namespace lirko::snapshot
