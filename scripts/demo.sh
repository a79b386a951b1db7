#!/usr/bin/env bash
# Installs what is missing, builds Lirko, creates the demo database with the embedded engine and
# starts the program on it. The demo keeps its own settings and working directory under the
# build folder, so a user's own Lirko settings are never touched.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LIRKO_BUILD_DIR:-$root/build}"
demo="$build/demo"

bash "$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target lirko

mkdir -p "$demo/config/Lirko"
if [ ! -f "$demo/lirko-demo.fdb" ]; then
    bash "$root/scripts/make-demo-db.sh" "$demo/lirko-demo.fdb"
fi
(
    umask 077
    printf '[General]\nDatabase=%s\n' "$demo/lirko-demo.fdb" >"$demo/config/Lirko/Lirko.conf"
)

cd "$demo"
XDG_CONFIG_HOME="$demo/config" exec "$build/src/lirko" "$@"
