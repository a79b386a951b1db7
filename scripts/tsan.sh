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

data_tests=(lirko_dataset_tests provider_test test_fake_driver test_fb_server test_fb_values
    test_fb_character_sets test_provider_fill test_provider_apply test_provider_server
    test_pending_changes test_provider_values test_character_sets test_apply_rules
    test_database_values test_write_target test_unchanged_post test_connection_params
    test_sql_connection test_sql_query test_read_rows test_schema_catalog)
window_tests=(window_test window_server_test)

# Line tables are all a report's stack needs.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DLIRKO_WERROR=ON -DLIRKO_PRECOMPILE_HEADERS=ON -DLIRKO_UNITY_BUILD=ON -DLIRKO_LINKER=lld \
    -DLIRKO_SANITIZE=OFF -DLIRKO_SANITIZE_THREAD=ON -DLIRKO_BUILD_TESTS=ON -DLIRKO_BUILD_BENCH=OFF \
    -DLIRKO_BUILD_FUZZ=OFF -DCMAKE_CXX_COMPILER=clang++ > /dev/null
cmake --build "$build" -j "$jobs" --target "${data_tests[@]}" "${window_tests[@]}"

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
for dir in tests/data/dataset tests/data/driver tests/data/firebird tests/data/sql tests/data/provider \
    tests/window; do
    ctest --test-dir "$build/$dir" --output-on-failure -j "$jobs" --timeout 600 -E "$forks" || status=1
done
exit $status
