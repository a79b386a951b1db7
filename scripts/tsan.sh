#!/usr/bin/env bash
# Builds the data layer's and the window's tests with ThreadSanitizer (clang, Debug, build-tsan/)
# and runs their tests; any report of Lirko's code fails the run. Only the
# Firebird client library's and engine's own reports are suppressed (scripts/tsan.supp). The
# client/server tests expect the test server of scripts/fbserver.sh: the caller exports its
# settings (LIRKO_TEST_FB_PORT ...), as for scripts/sanitize.sh.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LIRKO_TSAN_BUILD_DIR:-$root/build-tsan}"
jobs="${LIRKO_JOBS:-$(nproc)}"

# Every test program of these folders, whatever programs they come to hold.
dirs=(tests/data/dataset tests/data/driver tests/data/firebird tests/data/sql tests/data/provider
    tests/window)
targets=()
for dir in "${dirs[@]}"; do
    targets+=("$dir/all")
done

# Line tables are all a report's stack needs.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DLIRKO_WERROR=ON -DLIRKO_PRECOMPILE_HEADERS=ON -DLIRKO_UNITY_BUILD=ON -DLIRKO_LINKER=lld \
    -DLIRKO_SANITIZE=OFF -DLIRKO_SANITIZE_THREAD=ON -DLIRKO_BUILD_TESTS=ON -DLIRKO_BUILD_BENCH=OFF \
    -DLIRKO_BUILD_FUZZ=OFF -DCMAKE_CXX_COMPILER=clang++ > /dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

# exitcode: a report fails its test even when the test passed. The lock-order checker is off: the
# embedded engine holds more locks at once than it can follow, and it then stops the program in
# the engine's own lock call.
export TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp:exitcode=66:detect_deadlocks=0:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen
# The tests of those folders only: the other programs were not built. The test that starts isql
# is left out: the tool's runtime of this compiler fails its own check in a child forked by a
# program with threads (nothing of it is about threads).
forks='^DataTransferTest\.AnExportedSqlScriptRunsBackIntoTheEmptiedTable$'
status=0
for dir in "${dirs[@]}"; do
    ctest --test-dir "$build/$dir" --output-on-failure -j "$jobs" --timeout 600 -E "$forks" || status=1
done
exit $status
