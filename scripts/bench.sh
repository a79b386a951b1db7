#!/usr/bin/env bash
# Builds the benchmark suite in release mode (separate build directory, build-bench) and runs it
# against dialect-1 databases made with the embedded engine. Arguments go to the benchmark
# program, e.g. --benchmark_filter=fetch. See docs/performance.md.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LIRKO_BENCH_BUILD_DIR:-$root/build-bench}"

# Warnings stay warnings here: GCC 12 reports false -Wrestrict warnings inside std::string at -O3.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLIRKO_BUILD_BENCH=ON \
    -DLIRKO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j 2 --target lirko_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The start-up case uses the demo database; without isql the program makes a like one itself.
if bash "$root/scripts/make-demo-db.sh" "$work/demo.fdb" >/dev/null 2>&1; then
    export LIRKO_BENCH_DEMO_DB="$work/demo.fdb"
fi

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')," \
    "$(free -g | awk '/^Mem:/ {print $2}') GiB memory, load $(cut -d' ' -f1-3 /proc/loadavg)"
export QT_QPA_PLATFORM=offscreen
# Repetitions of all cases run in shuffled order, so that a burst of load from elsewhere does not
# fall on one side of a comparison only.
"$build/bench/lirko_bench" --benchmark_color=false --benchmark_enable_random_interleaving=true "$@"
