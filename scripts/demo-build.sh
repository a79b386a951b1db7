#!/usr/bin/env bash
# Builds the program the demo command starts: an optimised build of the target lirko in its own
# folder (build-demo/), configured with every option it relies on, so that no other build folder
# or earlier run changes it. The test command builds it too, so CI sees what the demo builds.
#   scripts/demo-build.sh        (prints the program's path on its last line)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LIRKO_DEMO_BUILD_DIR:-$root/build-demo}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLIRKO_WERROR=ON \
    -DLIRKO_PRECOMPILE_HEADERS=ON -DLIRKO_LINKER=lld \
    -DLIRKO_SANITIZE=OFF -DLIRKO_BUILD_TESTS=OFF -DLIRKO_BUILD_BENCH=OFF -DLIRKO_BUILD_FUZZ=OFF \
    >/dev/null
cmake --build "$build" -j "${LIRKO_JOBS:-$(nproc)}" --target lirko >&2
echo "$build/src/lirko"
