#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/) and runs each one for a bounded time,
# starting from its checked-in seed corpus (fuzz/corpus/<target>/, never changed here). Any
# crash, sanitizer report, broken property, hang (-timeout) or memory blow-up (-rss_limit_mb)
# fails the run; the input that did it is kept in build-fuzz/findings/<target>/.
#   scripts/fuzz.sh [seconds per target, default 20]
# LIRKO_FUZZ_SEED fixes libFuzzer's random seed (default: a new one each run, printed).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LIRKO_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-20}"
jobs="${LIRKO_JOBS:-2}"
targets="snapshot table_name parameter_markers field_text csv_reader"

# Warnings are gated by the gcc build of scripts/test.sh; clang's own extra ones do not stop this.
# Line tables are all a finding's stack needs.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DCMAKE_CXX_COMPILER=clang++ -DLIRKO_BUILD_FUZZ=ON -DLIRKO_BUILD_TESTS=OFF \
    -DLIRKO_PRECOMPILE_HEADERS=ON -DLIRKO_UNITY_BUILD=ON -DLIRKO_LINKER=lld > /dev/null
# shellcheck disable=SC2046
cmake --build "$build" -j "$jobs" --target $(for t in $targets; do printf 'fuzz_%s ' "$t"; done)

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
status=0
for target in $targets; do
    work="$build/corpus/$target"
    findings="$build/findings/$target"
    mkdir -p "$work" "$findings"
    seed=()
    [ -n "${LIRKO_FUZZ_SEED:-}" ] && seed=(-seed="$LIRKO_FUZZ_SEED")
    echo "== fuzz_$target for ${seconds}s"
    # New inputs go to the work corpus; the seed corpus is only read.
    if ! "$build/fuzz/fuzz_$target" "${seed[@]}" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -malloc_limit_mb=1024 -max_len=65536 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$work" "$root/fuzz/corpus/$target" \
        > "$build/fuzz_$target.log" 2>&1; then
        echo "fuzz_$target FAILED; the input is in $findings:" >&2
        tail -n 60 "$build/fuzz_$target.log" >&2
        status=1
    else
        grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$build/fuzz_$target.log" || true
    fi
done
exit $status
