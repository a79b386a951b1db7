#include "core/VectorState.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace lirko {

#if defined(__x86_64__) || defined(__i386__)

namespace {

__attribute__((target("avx"))) void zeroUpper() {
    _mm256_zeroupper();
}

bool hasAvx() {
    // Also checks that the system saves the vector registers.
    static const bool avx = __builtin_cpu_supports("avx");
    return avx;
}

bool canQueryInUse() {
    static const bool query = [] {
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        return hasAvx() && __get_cpuid_count(0xD, 1, &eax, &ebx, &ecx, &edx) && (eax & 0x4);
    }();
    return query;
}

} // namespace

void clearUpperVectorState() {
    if (hasAvx())
        zeroUpper();
}

bool upperVectorStateInUse() {
    if (!canQueryInUse())
        return false;
    unsigned low = 0, high = 0;
    // XGETBV with ECX=1: the state components in use; bit 2 is the upper halves of YMM0-15.
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    return (low & 0x4) != 0;
}

#else

void clearUpperVectorState() {
}

bool upperVectorStateInUse() {
    return false;
}

#endif

} // namespace lirko
