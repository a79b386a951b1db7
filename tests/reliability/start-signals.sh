#!/usr/bin/env bash
# A termination signal at any moment of the start of the real program, from the moment it takes
# the signals on (the first milliseconds, while the embedded engine loads, included): a start
# that fails ends as the "Application Error" box's OK ends it (exit code 1, no box left open), a
# start that works ends as closing the window does (exit code 0, lir.xml written).
#   start-signals.sh LIRKO_BINARY SOURCE_DIR
set -euo pipefail
lirko=$(realpath "$1")
source_dir=$2

# shellcheck source=../support/virtual-display.sh
source "$source_dir/tests/support/virtual-display.sh"

work=$(mktemp -d)
xvfb_pid=""
pid=""
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
start_virtual_display "$work"

bash "$source_dir/scripts/make-demo-db.sh" "$work/demo.fdb" >/dev/null 2>&1
# A table without NIMI: the window cannot be built.
isql-fb -q >/dev/null <<SQL
create database '$work/no-nimi.fdb' user 'SYSDBA' password 'masterkey';
create table LIR (ID integer);
commit;
SQL

# Whether the program has taken SIGTERM (signal 15) for itself: blocked in its main thread or
# caught by a handler.
takes_sigterm() { # PID
    local mask
    for mask in $(awk '/^Sig(Blk|Cgt):/ {print $2}' "/proc/$1/status" 2>/dev/null); do
        (((0x$mask >> 14) & 1)) && return 0
    done
    return 1
}

# Starts the program on DATABASE in a fresh folder, sends SIGTERM DELAY seconds after it took
# the signal and checks that it ends within 5 s with EXPECTED_CODE.
start_and_signal() { # DATABASE DELAY EXPECTED_CODE
    local dir="$work/run-$RANDOM"
    mkdir -p "$dir" "$work/config/Lirko"
    printf '[General]\nDatabase=%s\n' "$1" >"$work/config/Lirko/Lirko.conf"
    (cd "$dir" && exec env XDG_CONFIG_HOME="$work/config" "$lirko" >"$work/stdout" 2>"$work/stderr") &
    pid=$!
    for _ in $(seq 1000); do takes_sigterm "$pid" && break; sleep 0.005; done
    takes_sigterm "$pid" || fail "the program never took SIGTERM"
    sleep "$2"
    kill -TERM "$pid"
    local rc=""
    for _ in $(seq 50); do
        if ! kill -0 "$pid" 2>/dev/null; then
            set +e
            wait "$pid"
            rc=$?
            set -e
            break
        fi
        sleep 0.1
    done
    [ -n "$rc" ] || fail "SIGTERM $2 s into the start on $(basename "$1") left the program running: $(cat "$work/stderr")"
    pid=""
    [ "$rc" = "$3" ] || fail "SIGTERM $2 s into the start on $(basename "$1"): exit code $rc, expected $3: $(cat "$work/stderr")"
    if [ "$3" = 0 ]; then
        [ -s "$dir/lir.xml" ] || fail "SIGTERM $2 s into the start: no lir.xml written"
    fi
    return 0
}

for delay in 0 0.02 0.05 0.1 0.15 0.2 0.3 0.5; do
    start_and_signal "$work/no-nimi.fdb" "$delay" 1
done
echo "ok: a start that fails ends with exit code 1 whenever the signal comes"
for delay in 0 0.02 0.05 0.1 0.15 0.2 0.3 0.5 1; do
    start_and_signal "$work/demo.fdb" "$delay" 0
done
echo "ok: a start that works ends as closing the window does whenever the signal comes"
