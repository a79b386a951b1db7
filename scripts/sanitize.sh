#!/usr/bin/env bash
# Builds Lirko with AddressSanitizer and UndefinedBehaviorSanitizer (Debug, build-asan/) and runs
# the whole test suite under them; any report fails the run. The client/server tests expect the
# test server of scripts/fbserver.sh: the caller exports its settings (LIRKO_TEST_FB_PORT ...).
#   scripts/sanitize.sh            -- gcc
#   LIRKO_SANITIZE_CC=clang scripts/sanitize.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LIRKO_ASAN_BUILD_DIR:-$root/build-asan}"
jobs="${LIRKO_JOBS:-2}"

case "${LIRKO_SANITIZE_CC:-gcc}" in
    clang) cxx=clang++ ;;
    *) cxx=g++ ;;
esac

# Line tables are all a report's stack needs; full debug information would only slow the build.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DLIRKO_WERROR=ON -DLIRKO_PRECOMPILE_HEADERS=ON -DLIRKO_UNITY_BUILD=ON -DLIRKO_LINKER=lld \
    -DLIRKO_SANITIZE=ON -DCMAKE_CXX_COMPILER="$cxx" > /dev/null
cmake --build "$build" -j "$jobs"

# Every finding stops the program with a failure. Leak checking is off by default: under CTest
# its thread-suspending tracer crashes at the exit of programs that loaded the Firebird client,
# with no leak found. LIRKO_DETECT_LEAKS=1 turns it on for a run by hand, the third-party leaks of
# the suppression file left out. strict_string_checks stays off: the X keyboard library reads
# past the end of a string it does not own at every start on Xvfb.
leaks="${LIRKO_DETECT_LEAKS:-0}"
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=$leaks:detect_stack_use_after_return=1:check_initialization_order=1:detect_odr_violation=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen
# The package test would only wrap the instrumented build in a .deb; the plain build covers it.
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 900 -LE packaging
