#!/usr/bin/env bash
# Installs what is missing, builds Lirko and runs every test: the unit and integration tests
# against the embedded engine, and the client/server ones against a throw-away local server.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LIRKO_BUILD_DIR:-$root/build}"

bash "$root/scripts/install-deps.sh"

# Every option the test build relies on is given, so an earlier configuration of the folder
# cannot change it.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLIRKO_WERROR=ON \
    -DLIRKO_PRECOMPILE_HEADERS=ON -DLIRKO_UNITY_BUILD=ON -DLIRKO_LINKER=lld \
    -DLIRKO_SANITIZE=OFF -DLIRKO_BUILD_TESTS=ON -DLIRKO_BUILD_BENCH=OFF -DLIRKO_BUILD_FUZZ=OFF \
    >/dev/null
cmake --build "$build" -j "$(nproc)"
# The program the demo command builds, in the demo's own folder and configuration: an optimised
# build meets warnings that the Debug one does not.
bash "$root/scripts/demo-build.sh" >/dev/null

# The server lives only as long as this run.
eval "$(bash "$root/scripts/fbserver.sh" start "$build/fbserver")"
trap 'bash "$root/scripts/fbserver.sh" stop "$build/fbserver" >/dev/null 2>&1 || true' EXIT

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600

# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer, the data layer's and the
# window's tests under ThreadSanitizer, then a short bounded fuzz run of every input reader from
# the checked-in seeds.
bash "$root/scripts/sanitize.sh"
bash "$root/scripts/tsan.sh"
# A fixed seed keeps the run repeatable; a longer run with new seeds is in docs/reliability.md.
LIRKO_FUZZ_SEED=1 bash "$root/scripts/fuzz.sh" 10
