#!/usr/bin/env bash
# Exit paths of the real program under a virtual X display: a snapshot that cannot be saved at
# exit (lir.xml a directory) ends normally with exit code 0, shows nothing and leaves the
# previous file and the database as they were; a new row whose required column is empty is
# named by the close question, and Close drops that row only; a termination signal while a box
# is open ends the program as closing the window does, and while the start-up failure box is
# open as its OK does.
#   exit-paths.sh LIRKO_BINARY SOURCE_DIR
set -euo pipefail
lirko=$1
source_dir=$2
close_request="$source_dir/tests/support/close-window.py"

# shellcheck source=../support/virtual-display.sh
source "$source_dir/tests/support/virtual-display.sh"

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -f "$work/pid" ] && kill "$(cat "$work/pid")" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
start_virtual_display "$work"

bash "$source_dir/scripts/make-demo-db.sh" "$work/demo.fdb" >/dev/null
mkdir -p "$work/config/Lirko"
printf '[General]\nDatabase=%s\n' "$work/demo.fdb" >"$work/config/Lirko/Lirko.conf"

# Starts the program in the directory DIR; its pid lands in $work/pid, its exit code in
# $work/rc. A program still running after a minute is killed (exit code 137).
launch() { # DIR
    rm -f "$work/rc" "$work/pid"
    (
        cd "$1"
        set +e
        XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" "$lirko" >"$work/stdout" 2>"$work/stderr" &
        echo $! >"$work/pid"
        # Away from the test's output: a sleep left holding it would keep the test open.
        (sleep 60 && kill -KILL "$(cat "$work/pid")") >/dev/null 2>&1 &
        watchdog=$!
        wait "$(cat "$work/pid")"
        echo $? >"$work/rc"
        kill "$watchdog" 2>/dev/null
    ) &
    for _ in $(seq 50); do [ -s "$work/pid" ] && break; sleep 0.1; done
}

# Waits up to SECONDS for the program to end and checks its exit code.
wait_exit() { # EXPECTED_CODE SECONDS
    for _ in $(seq $(($2 * 10))); do [ -f "$work/rc" ] && break; sleep 0.1; done
    [ -f "$work/rc" ] || fail "the program did not end within $2 s"
    [ "$(cat "$work/rc")" = "$1" ] || fail "exit code $(cat "$work/rc"), expected $1: $(cat "$work/stderr")"
    rm -f "$work/pid"
}

close_window() {
    local id
    id=$(find_window '^Lirko with dbExpress$' 30) || fail "no window"
    sleep 0.5
    python3 "$close_request" "$id"
}

answer_box() {
    local box
    box=$(find_window any 30) || fail "no box to answer"
    xdotool windowfocus "$box" 2>/dev/null || true
    xdotool key --clearmodifiers Return
}

# The only window of the program is its main window: no box was shown.
only_the_window() {
    [ "$(xdotool search --onlyvisible --classname lirko 2>/dev/null | wc -l)" = 1 ]
}

table_rows() {
    isql-fb -q "$work/demo.fdb" <<<'select ID, NIMI from LIR order by ID;' 2>/dev/null
}
rows_before=$(table_rows)

# 1. lir.xml is a directory: the load at start fails (its box), the save at exit fails.
mkdir -p "$work/dir/lir.xml"
touch "$work/dir/lir.xml/kept"
launch "$work/dir"
answer_box
close_window
wait_exit 0 20
[ -f "$work/dir/lir.xml/kept" ] || fail "the directory lir.xml was changed"
[ "$(ls -A "$work/dir")" = lir.xml ] || fail "something else was written: $(ls -A "$work/dir")"
grep -q 'the snapshot was not saved' "$work/stderr" || fail "no word on standard error: $(cat "$work/stderr")"
echo "ok: lir.xml a directory"

# 2. A new row with the required NIMI empty: its post fails, and only its edit is dropped.
mkdir -p "$work/run"
launch "$work/run"
answer_box # first start: no lir.xml yet
close_window
wait_exit 0 20
cp "$work/run/lir.xml" "$work/previous.xml"
launch "$work/run"
window=$(find_window '^Lirko with dbExpress$' 30) || fail "no window"
sleep 0.5
only_the_window || fail "a box at the start"
# Into the grid's first cell (ID), a new row there, an ID typed, on to NIMI.
xdotool mousemove --window "$window" 40 118 click 1
sleep 0.3
xdotool key Insert
xdotool type 999
xdotool key Tab
sleep 0.3
python3 "$close_request" "$window"
# The close question names the row that cannot be saved; Close drops that row's edit only.
question=$(find_window '^Close Lirko$' 30) || fail "no close question"
xdotool windowfocus "$question" 2>/dev/null || true
xdotool key --clearmodifiers alt+c
wait_exit 0 20
grep -q "Field 'NIMI' must have a value" "$work/stderr" || fail "the post did not fail as expected: $(cat "$work/stderr")"
cmp -s "$work/run/lir.xml" "$work/previous.xml" || fail "the previous lir.xml was changed"
[ "$(table_rows)" = "$rows_before" ] || fail "the database was changed"
echo "ok: a new row without its required NIMI"

# 3. SIGTERM while the first start's box about the missing lir.xml is open.
mkdir -p "$work/first"
launch "$work/first"
find_window any 30 >/dev/null || fail "no box for the missing lir.xml"
sleep 0.5
kill -TERM "$(cat "$work/pid")"
wait_exit 0 2
grep -q 'Aalto Aino' "$work/first/lir.xml" || fail "lir.xml not saved after SIGTERM"
echo "ok: SIGTERM during the first start's box"

# 4. SIGTERM while an error box of the running window is open (an empty statement run).
rm -f "$work/first/lir.xml"
cp "$work/previous.xml" "$work/first/lir.xml"
launch "$work/first"
window=$(find_window '^Lirko with dbExpress$' 30) || fail "no window"
sleep 0.5
xdotool key ctrl+a BackSpace Return
for _ in $(seq 100); do
    [ "$(xdotool search --onlyvisible --classname lirko 2>/dev/null | wc -l)" -gt 1 ] && break
    sleep 0.1
done
only_the_window && fail "no error box for the empty statement"
rm -f "$work/first/lir.xml"
kill -TERM "$(cat "$work/pid")"
wait_exit 0 2
grep -q 'Aalto Aino' "$work/first/lir.xml" || fail "lir.xml not saved after SIGTERM"
echo "ok: SIGTERM during an error box"

# 5. A change posted, lir.xml a directory, SIGTERM: the snapshot goes to a file of its own under
# $XDG_STATE_HOME/Lirko/, standard error names it, and the next start offers to resume it.
launch "$work/dir"
answer_box
window=$(find_window '^Lirko with dbExpress$' 30) || fail "no window"
sleep 0.5
# Into the first row's NIMI, a new name, Down posts it.
xdotool mousemove --window "$window" 110 128 click 1
sleep 0.3
xdotool type --delay 20 'Jatkettu'
xdotool key Down
sleep 0.5
[ -f "$work/dir/lir.xml.journal" ] || fail "the posted change is not in the journal"
kill -TERM "$(cat "$work/pid")"
wait_exit 0 5
fallback=$(sed -n 's/^Lirko: the snapshot was saved in \(.*\) instead.*/\1/p' "$work/stderr")
[ -n "$fallback" ] || fail "standard error names no file: $(cat "$work/stderr")"
case "$fallback" in "$work/state/Lirko/"*) ;; *) fail "the file is not under XDG_STATE_HOME: $fallback" ;; esac
[ "$(stat -c %a "$fallback")" = 600 ] || fail "the file is readable by others: $(stat -c %a "$fallback")"
grep -q 'Jatkettu' "$fallback" || fail "the file does not hold the change"
[ ! -e "$work/dir/lir.xml.journal" ] || fail "the journal stayed beside the fallback"
launch "$work/dir"
answer_box
find_window '^Changes not sent$' 30 >/dev/null || fail "no question to resume the changes"
kill -TERM "$(cat "$work/pid")"
wait_exit 0 5
[ -f "$fallback" ] || fail "the file went unanswered"
[ "$(table_rows)" = "$rows_before" ] || fail "the database was changed"
echo "ok: SIGTERM with lir.xml a directory keeps the change under XDG_STATE_HOME"

# 6. SIGTERM while the start-up failure box is open: the program ends as the box's OK ends it.
printf '[General]\nDatabase=%s\n' "$work/missing.fdb" >"$work/config/Lirko/Lirko.conf"
launch "$work/first"
find_window '^Application Error$' 30 >/dev/null || fail "no Application Error box"
sleep 0.5
kill -TERM "$(cat "$work/pid")"
wait_exit 1 5
echo "ok: SIGTERM during the Application Error box"
echo "all exit path cases passed"
