#pragma once

#include <cstdio>
#include <cstdlib>

// A property every input must keep; a broken one is a finding like a crash.
#define LIRKO_FUZZ_CHECK(condition)                                                                \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition);  \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
