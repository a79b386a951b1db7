#pragma once

#include <cstddef>

namespace lirko::bench {

// The heap the process holds in blocks it asked for, counted at every allocation and release
// (the bench program replaces malloc and its kin with counting ones), and the most it held since
// the last reset: a peak between two samples is not missed.
std::ptrdiff_t heapHeld();
// Starts a new peak from what is held now.
void resetHeapPeak();
std::ptrdiff_t heapPeak();

} // namespace lirko::bench
