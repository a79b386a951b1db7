#pragma once

#include <cstddef>

namespace lirko::bench {

// The heap a case takes, counted at every allocation and release while a count runs (the bench
// program replaces malloc and its kin with counting ones; outside a count they only pass the
// call on): what the process holds more than at the count's start, and the most it held more at
// any moment since, so that a peak between two samples is not missed.
void startHeapCount();
void stopHeapCount();
std::ptrdiff_t heapHeld();
std::ptrdiff_t heapPeak();

} // namespace lirko::bench
