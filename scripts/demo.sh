#!/usr/bin/env bash
# Installs what is missing, builds Lirko (scripts/demo-build.sh, in build-demo/) and starts it
# with --demo: the program creates its demo database and settings under
# $XDG_DATA_HOME/Lirko/demo (~/.local/share/Lirko/demo) when they are missing, and works there,
# so a user's own Lirko settings are never touched.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$root/scripts/install-deps.sh"

lirko="$(bash "$root/scripts/demo-build.sh" | tail -n 1)"
exec "$lirko" --demo "$@"
