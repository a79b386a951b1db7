#!/bin/sh
# Creates the demo database: a dialect-1 Firebird database with character set NONE, made with
# the embedded engine (no server), holding the table LIR with a few dozen rows (demo-lir.sql,
# which "lirko --demo" uses too), which every user may read and change.
# Usage: scripts/make-demo-db.sh PATH   (an existing file is replaced)
set -eu
here=$(cd "$(dirname "$0")" && pwd)

if [ $# -ne 1 ] || [ -z "$1" ]; then
    echo "usage: $0 PATH" >&2
    exit 2
fi
case "$1" in
    /*) target=$1 ;;
    *) target=$(pwd)/$1 ;;
esac
mkdir -p "$(dirname "$target")"
rm -f "$target"

isql=$(command -v isql-fb || command -v isql || true)
if [ -z "$isql" ]; then
    echo "isql-fb not found: run scripts/install-deps.sh" >&2
    exit 1
fi

script=$(mktemp)
trap 'rm -f "$script"' EXIT
cat > "$script" <<SQL
SET SQL DIALECT 1;
CREATE DATABASE '$target' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET NONE;
$(grep -v '^--' "$here/demo-lir.sql")
GRANT ALL ON LIR TO PUBLIC;
COMMIT;
SQL
"$isql" -q -b -i "$script" > /dev/null
echo "demo database: $target"
