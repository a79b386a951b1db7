#!/usr/bin/env bash
# Installs what is missing, builds Lirko and runs every test: the unit and integration tests
# against the embedded engine, and the client/server ones against a throw-away local server.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LIRKO_BUILD_DIR:-$root/build}"

bash "$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLIRKO_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)"

# The server lives only as long as this run.
eval "$(bash "$root/scripts/fbserver.sh" start "$build/fbserver")"
trap 'bash "$root/scripts/fbserver.sh" stop "$build/fbserver" >/dev/null 2>&1 || true' EXIT

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600

# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer, then a short bounded
# fuzz run of every input reader from the checked-in seeds.
bash "$root/scripts/sanitize.sh"
# A fixed seed keeps the run repeatable; a longer run with new seeds is in docs/reliability.md.
LIRKO_FUZZ_SEED=1 bash "$root/scripts/fuzz.sh" 10
