#!/usr/bin/env bash
# The real program under a virtual X display: a normal start and close, a restart that shows the
# snapshot, the start failures that end with the "Application Error" box and exit code 1, and
# the demo database of --demo, made on the first start and used again on the next, the command
# line, and Firebird's example database EMPLOYEE, which has no LIR.
# The package test runs it on the packaged program too.
#   lirko-e2e.sh LIRKO_BINARY SOURCE_DIR
set -euo pipefail
lirko=$1
source_dir=$2
close_request="$source_dir/tests/support/close-window.py"

# shellcheck source=../support/virtual-display.sh
source "$source_dir/tests/support/virtual-display.sh"

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
start_virtual_display "$work"

secret="pw-$RANDOM-never-shown"
bash "$source_dir/scripts/make-demo-db.sh" "$work/demo.fdb" >/dev/null
mkdir -p "$work/config/Lirko" "$work/run"

configure() { # DATABASE
    (
        umask 077
        printf '[General]\nDatabase=%s\nPassword=%s\n' "$1" "$secret" >"$work/config/Lirko/Lirko.conf"
    )
}

# Asks the window to close, again every few seconds while it is still there: on a loaded machine
# the first request can come before the program listens for it.
close_window() {
    for _ in $(seq 10); do
        id=$(find_window '^Lirko with dbExpress$' 1) || return 0
        python3 "$close_request" "$id" 2>/dev/null || return 0
        for _ in $(seq 30); do [ -f "$work/rc" ] && return 0; sleep 0.1; done
    done
}

# Starts the program in the background in $work/run, with the given arguments; its exit code
# lands in $work/rc.
launch() {
    rm -f "$work/rc"
    (
        cd "$work/run"
        set +e
        XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" timeout -k 5 60 "$lirko" "$@" \
            >"$work/stdout" 2>"$work/stderr"
        echo $? >"$work/rc"
    ) &
}

# Waits up to five seconds for the windows whose title matches REGEX to go.
wait_gone() { # REGEX
    for _ in $(seq 50); do
        [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ] && return 0
        sleep 0.1
    done
    fail "the window '$1' stayed open"
}

main_window_shown() { [ -n "$(xdotool search --onlyvisible --name '^Lirko with dbExpress$' 2>/dev/null)" ]; }

# Answers the program's box (its only visible window) with Return on its OK button.
answer_box() {
    local box
    box=$(find_window any 30) || fail "no box to answer"
    xdotool windowfocus "$box" 2>/dev/null || true
    xdotool key --clearmodifiers Return
}

wait_exit() { # EXPECTED_CODE
    for _ in $(seq 300); do [ -f "$work/rc" ] && break; sleep 0.1; done
    [ -f "$work/rc" ] || fail "the program did not end"
    [ "$(cat "$work/rc")" = "$1" ] || fail "exit code $(cat "$work/rc"), expected $1: $(cat "$work/stderr")"
    if grep -q -- "$secret" "$work/stdout" "$work/stderr" "$work/run"/* 2>/dev/null; then
        fail "the password was written somewhere"
    fi
}

# 1. First start: no snapshot yet, so the error box comes first; then the window; closing it
#    ends the program with 0 and writes lir.xml.
configure "$work/demo.fdb"
launch
find_window any 30 >/dev/null || fail "no error box for the missing lir.xml"
main_window_shown && fail "the window was shown before the error box was answered"
answer_box
find_window '^Lirko with dbExpress$' 30 >/dev/null || fail "no window"
close_window
wait_exit 0
grep -q '<LirkoDataPacket' "$work/run/lir.xml" || fail "lir.xml not written"
grep -q 'Aalto Aino' "$work/run/lir.xml" || fail "lir.xml lacks the rows of the demo table"
[ "$(stat -c %a "$work/run/lir.xml")" = 600 ] || fail "lir.xml was made $(stat -c %a "$work/run/lir.xml")"
echo "ok: first start and close"

# 2. Second start: the snapshot loads, no box, and the window opens at once.
launch
find_window '^Lirko with dbExpress$' 30 >/dev/null || fail "no window on the second start"
sleep 0.5
[ "$(xdotool search --onlyvisible --classname lirko 2>/dev/null | wc -l)" = 1 ] ||
    fail "an error box was shown although lir.xml exists"
close_window
wait_exit 0
grep -q 'Aalto Aino' "$work/run/lir.xml" || fail "lir.xml lost its rows in the second run"
echo "ok: restart with the snapshot"

# 3. A table without NIMI, a missing database file and a server that cannot be reached: the
#    last-chance box, before any window.
isql-fb -q <<SQL >/dev/null
SET SQL DIALECT 1;
CREATE DATABASE '$work/nonimi.fdb' DEFAULT CHARACTER SET NONE;
CREATE TABLE LIR (ID INTEGER NOT NULL, NAME VARCHAR(10));
COMMIT;
SQL
for database in "$work/nonimi.fdb" "$work/missing.fdb" "127.0.0.1/1:$work/none.fdb"; do
    configure "$database"
    launch
    find_window '^Application Error$' 30 >/dev/null || fail "no Application Error box for $database"
    main_window_shown && fail "the window was shown although the start failed"
    answer_box
    wait_exit 1
    grep -q "^Exception EDatabaseError in module " "$work/stderr" || fail "no last-chance text: $(cat "$work/stderr")"
    case $database in
    *nonimi.fdb) grep -q "^DBEditNimi: Field 'NIMI' not found.$" "$work/stderr" || fail "wrong message: $(cat "$work/stderr")" ;;
    *missing.fdb) grep -q 'missing.fdb' "$work/stderr" || fail "the message does not name the database: $(cat "$work/stderr")" ;;
    esac
    echo "ok: start failure for $database"
done
# 4. --demo: the first start makes the demo database and its settings under
#    $XDG_DATA_HOME/Lirko/demo and works there; the user's own settings (here a missing
#    database) are not read. The database holds what scripts/make-demo-db.sh makes.
demo="$work/data/Lirko/demo"
configure "$work/missing.fdb"
own_settings=$(cat "$work/config/Lirko/Lirko.conf")
run_snapshot=$(md5sum <"$work/run/lir.xml")
launch --demo
# The set-up wrote the demo's first snapshot: no box about a missing lir.xml.
find_window '^Lirko with dbExpress$' 30 >/dev/null || fail "no window on the demo database: $(cat "$work/stderr")"
sleep 0.5
[ "$(xdotool search --onlyvisible --classname lirko 2>/dev/null | wc -l)" = 1 ] ||
    fail "an error box was shown on the demo's first start"
close_window
wait_exit 0
[ "$(stat -c %a "$demo/Lirko.conf")" = 600 ] || fail "the demo's Lirko.conf is $(stat -c %a "$demo/Lirko.conf")"
[ "$(stat -c %a "$demo/lir.xml")" = 600 ] || fail "the demo's lir.xml is $(stat -c %a "$demo/lir.xml")"
[ -f "$demo/lirko-demo.fdb" ] || fail "no demo database in $demo"
[ "$(cat "$demo/Lirko.conf")" = "$(printf '[General]\nDatabase=%s' "$demo/lirko-demo.fdb")" ] ||
    fail "the demo settings are: $(cat "$demo/Lirko.conf")"
grep -q 'Aalto Aino' "$demo/lir.xml" && grep -q 'Heikkinen Heikki' "$demo/lir.xml" ||
    fail "the demo's lir.xml lacks the demo rows"
[ "$(md5sum <"$work/run/lir.xml")" = "$run_snapshot" ] || fail "--demo wrote lir.xml outside its folder"
[ "$(cat "$work/config/Lirko/Lirko.conf")" = "$own_settings" ] || fail "--demo changed the user's settings"
# The BLOB's text, not its id: an id tells where the engine happened to store the value.
table() { # DATABASE: the table, the dialect and the character set, as isql shows them
    isql-fb -q -user SYSDBA "$1" <<SQL
SELECT ID, NIMI, KOODI, PITUUS, PALKKA, SYNTYNYT, HUOM, CAST(KUVAUS AS VARCHAR(200)) AS KUVAUS
FROM LIR ORDER BY ID;
SELECT MON\$SQL_DIALECT, RDB\$CHARACTER_SET_NAME FROM MON\$DATABASE CROSS JOIN RDB\$DATABASE;
SQL
}
table "$work/demo.fdb" >"$work/script-table.txt"
table "$demo/lirko-demo.fdb" >"$work/demo-table.txt"
grep -q 'Östman Östen' "$work/demo-table.txt" && grep -q 'Ay-asiat ja työsuojelu.' "$work/demo-table.txt" ||
    fail "the demo table cannot be read: $(cat "$work/demo-table.txt")"
diff "$work/script-table.txt" "$work/demo-table.txt" >&2 || fail "the demo database differs from make-demo-db.sh's"
echo "ok: --demo makes its database and starts on it"

# 5. A second --demo start uses the database and lir.xml that are there.
isql-fb -q -user SYSDBA "$demo/lirko-demo.fdb" <<SQL >/dev/null
UPDATE LIR SET HUOM = 'kept-between-runs' WHERE ID = 1;
COMMIT;
SQL
inode=$(stat -c %i "$demo/lirko-demo.fdb")
launch --demo
find_window '^Lirko with dbExpress$' 30 >/dev/null || fail "no window on the second demo start"
sleep 0.5
[ "$(xdotool search --onlyvisible --classname lirko 2>/dev/null | wc -l)" = 1 ] ||
    fail "an error box was shown on the second demo start"
close_window
wait_exit 0
[ "$(stat -c %i "$demo/lirko-demo.fdb")" = "$inode" ] || fail "the demo database was made again"
grep -q 'kept-between-runs' "$demo/lir.xml" || fail "the second demo start did not use the database that was there"
echo "ok: --demo again uses what is there"

# 5b. --demo --user: the demo database was made as SYSDBA; another user opens it too.
launch --demo --user ANNA
find_window '^Lirko with dbExpress$' 30 >/dev/null || fail "no window on the demo as another user: $(cat "$work/stderr")"
close_window
wait_exit 0
grep -q 'Aalto Aino' "$demo/lir.xml" || fail "the demo as another user showed no rows"
echo "ok: --demo --user"

# 6. The command line: help, version and a mistake need no window; a database without LIR opens
#    with the table chooser; a table named is shown; a text that names no table is not run.
"$lirko" --help >"$work/stdout" 2>"$work/stderr" || fail "--help ended with $?"
grep -q '^Usage: lirko \[options\] \[DATABASE \[TABLE\]\]$' "$work/stdout" || fail "no usage: $(cat "$work/stdout")"
# Without a display and with the built-in settings (whose database does not exist): the usage,
# no window, no box.
env -u DISPLAY XDG_CONFIG_HOME="$work/no-config" "$lirko" --help >"$work/stdout" 2>"$work/stderr" ||
    fail "--help without a display ended with $?: $(cat "$work/stderr")"
grep -q '^Usage: lirko' "$work/stdout" && [ ! -s "$work/stderr" ] || fail "--help without a display: $(cat "$work/stderr")"
"$lirko" --version >"$work/stdout" || fail "--version ended with $?"
grep -q '^lirko [0-9]' "$work/stdout" || fail "no version: $(cat "$work/stdout")"
set +e
"$lirko" --frobnicate >"$work/stdout" 2>"$work/stderr"
code=$?
set -e
[ "$code" = 2 ] || fail "an unknown option ended with $code"
grep -q '^Usage: lirko' "$work/stderr" && [ ! -s "$work/stdout" ] || fail "the usage is not on standard error"
configure "$work/missing.fdb"
launch "$work/nonimi.fdb"
find_window '^Open table$' 30 >/dev/null || fail "no table chooser on a database without NIMI: $(cat "$work/stderr")"
xdotool key --clearmodifiers Escape
close_window
wait_exit 0
launch --user SYSDBA "$work/demo.fdb" LIR
find_window '^Lirko with dbExpress$' 30 >/dev/null || fail "no window on the table named"
close_window
wait_exit 0
grep -q 'Heikkinen Heikki' "$work/run/lir.xml" || fail "the table named was not shown"
# More of a statement than a table's name is never run: a box names it, then the chooser opens.
launch --user SYSDBA "$work/demo.fdb" 'LIR where ID < 3'
answer_box
find_window '^Open table$' 30 >/dev/null || fail "no table chooser on an unknown table: $(cat "$work/stderr")"
main_window_shown || fail "no window under the table chooser"
xdotool key --clearmodifiers Escape
close_window
wait_exit 0
echo "ok: the command line"

# 7. Firebird's example database EMPLOYEE (dialect 3; domains, views, triggers, computed and
#    array columns; no LIR), made from firebird3.0-examples' script: the table chooser opens
#    with the window and takes a table by typing; a table named in lower case starts on it;
#    Ctrl+T chooses another; the statements run are remembered for this database.
employee_sql=$(dpkg -L firebird3.0-examples 2>/dev/null | grep '/employee\.sql\.gz$' | head -n 1 || true)
[ -n "$employee_sql" ] && [ -f "$employee_sql" ] ||
    fail "employee.sql.gz of firebird3.0-examples is missing (scripts/install-deps.sh)"
mkdir -p "$work/examples"
(cd "$work/examples" && zcat "$employee_sql" | isql-fb -q -b -user SYSDBA >/dev/null) ||
    fail "isql-fb did not build employee.fdb"
employee="$work/examples/employee.fdb"
rm -f "$work/run/lir.xml"
configure "$work/missing.fdb"
launch "$employee"
# No lir.xml in the working folder yet: its box comes first, as on any first start.
answer_box
chooser=$(find_window '^Open table$' 30) || fail "no table chooser on EMPLOYEE: $(cat "$work/stderr")"
xdotool windowfocus "$chooser" 2>/dev/null || true
xdotool type --delay 20 'phone'
xdotool key --clearmodifiers Return
wait_gone '^Open table$'
close_window
wait_exit 0
grep -q 'LOCATION' "$work/run/lir.xml" && grep -q 'Nelson' "$work/run/lir.xml" ||
    fail "the view PHONE_LIST chosen by typing was not shown"
echo "ok: EMPLOYEE opens with the table chooser"

ISC_USER=SYSDBA launch "$employee" employee
window=$(find_window '^Lirko with dbExpress$' 30) || fail "no window on EMPLOYEE's table: $(cat "$work/stderr")"
find_window '^Open table$' 1 >/dev/null && fail "the table chooser opened although a table was named"
xdotool windowfocus "$window" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+t
chooser=$(find_window '^Open table$' 30) || fail "Ctrl+T opened no table chooser"
xdotool windowfocus "$chooser" 2>/dev/null || true
xdotool type --delay 20 'countr'
xdotool key --clearmodifiers Return
wait_gone '^Open table$'
close_window
wait_exit 0
grep -q 'CURRENCY' "$work/run/lir.xml" && grep -q 'Dollar' "$work/run/lir.xml" ||
    fail "the table chosen with Ctrl+T was not shown"
history=$(grep -l -x 'select \* from COUNTRY' "$work/data/Lirko/history/"*.txt 2>/dev/null | head -n 1 || true)
[ -n "$history" ] || fail "the statement run was not remembered"
grep -q -x 'select \* from PHONE_LIST' "$history" || fail "the two runs on EMPLOYEE kept two histories"
[ "$(stat -c %a "$history")" = 600 ] || fail "the history is $(stat -c %a "$history")"
echo "ok: EMPLOYEE's table named, Ctrl+T, the history"

# 8. A paste chosen from the cell editor's own menu that the column cannot hold: the error box
#    says so, and once it is answered the window goes on (the unchanged cell's editor closed while
#    the box had the focus). Places are those of the window at 1280x800 in the top left corner.
lirko_windows() { xdotool search --onlyvisible --classname lirko 2>/dev/null | wc -l; }
configure "$work/demo.fdb"
launch
main=$(find_window '^Lirko with dbExpress$' 30) || fail "no window for the paste"
xdotool windowmove "$main" 0 0 windowsize "$main" 1280 800
sleep 0.5
# More than NIMI's 40 characters, put on the clipboard from the query edit.
xdotool mousemove --window "$main" 336 26 click 1
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 5 "select * from lir where NIMI <> 'longer than forty characters'"
xdotool key --clearmodifiers ctrl+a ctrl+c
# NIMI of the first row, its cell editor, the editor's menu and its Paste.
xdotool mousemove --window "$main" 100 128 click 1
xdotool key --clearmodifiers F2 End
xdotool mousemove --window "$main" 110 128 click 3
sleep 0.5
xdotool key --clearmodifiers p
for _ in $(seq 50); do [ "$(lirko_windows)" = 2 ] && break; sleep 0.1; done
[ "$(lirko_windows)" = 2 ] || fail "no error box for the paste the column cannot hold"
xdotool key --clearmodifiers Return
for _ in $(seq 50); do [ "$(lirko_windows)" = 1 ] && break; sleep 0.1; done
sleep 0.5
[ ! -f "$work/rc" ] || fail "the program ended after the refused paste: $(cat "$work/rc")"
main_window_shown || fail "no window after the refused paste"
close_window
wait_exit 0
echo "ok: a paste from the cell editor's menu refused"
echo "all end-to-end cases passed"
