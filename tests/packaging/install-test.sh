#!/usr/bin/env bash
# Builds the .deb with cpack, checks its fields and contents, unpacks it into a scratch root with
# dpkg -x and starts the unpacked program under its own Xvfb on a throw-away demo database:
#   1. no lir.xml yet: the error box comes first, then the window; closing writes lir.xml;
#   2. with lir.xml: the window comes without a box; closing ends with exit code 0;
#   3. a database that cannot be opened: the "Application Error" box, stderr, exit code 1.
# As root with CI=true it also installs the package with dpkg -i, runs the installed program the
# same way and removes the package again; a lirko package that was already installed is left alone.
# Usage: install-test.sh SOURCE_DIR BUILD_DIR   (LIRKO_KEEP_SCRATCH=1 keeps the scratch folder)
set -euo pipefail

source_dir=$(cd "$1" && pwd)
build_dir=$(cd "$2" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

for tool in cpack dpkg-deb desktop-file-validate Xvfb xdotool python3 isql-fb; do
    command -v "$tool" > /dev/null || { echo "FAIL: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/lirko-packaging.XXXXXX")
xvfb_pid=""
program_pid=""
system_installed=0

cleanup() {
    if [ -n "$program_pid" ]; then kill "$program_pid" 2> /dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2> /dev/null || true; fi
    if [ "$system_installed" = 1 ]; then
        dpkg -r lirko > /dev/null 2>&1 || echo "WARNING: dpkg -r lirko failed" >&2
    fi
    if [ -n "${LIRKO_KEEP_SCRATCH:-}" ]; then echo "kept $scratch"; else rm -rf "$scratch"; fi
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -n "$xvfb_pid" ] && ! kill -0 "$xvfb_pid" 2> /dev/null; then
        echo "Xvfb is no longer running:" >&2
        cat "$scratch/xvfb.log" >&2
    fi
    exit 1
}

step() { echo "--- $*"; }

# ---------------------------------------------------------------- the package
step "cpack"
cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$scratch/package" > "$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack did not build the package"; }
deb=$(ls "$scratch"/package/lirko_*.deb 2> /dev/null | head -n 1)
[ -f "$deb" ] || fail "no lirko_*.deb in $scratch/package"
echo "built $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
expect_field() { # name expected
    [ "$(field "$1")" = "$2" ] || fail "field $1 is '$(field "$1")', expected '$2'"
}
expect_field Package lirko
expect_field Section database
expect_field Maintainer "Lirko developers"
version=$(sed -n 's/^project(Lirko VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
expect_field Version "$version"
depends=$(field Depends)
for package in libqt6widgets6 libqt6gui6 libqt6core6 libfbclient2; do
    # Each dependency as a whole name, optionally with a version.
    echo ", $depends," | grep -Eq "[ ,]$package( \([^)]*\))?," || fail "Depends lacks $package: $depends"
done
echo ", $(field Recommends)," | grep -Eq "[ ,]firebird3.0-server-core( \([^)]*\))?," ||
    fail "Recommends lacks firebird3.0-server-core: $(field Recommends)"

root="$scratch/root"
step "dpkg -x"
dpkg -x "$deb" "$root"
for file in usr/bin/lirko usr/share/applications/lirko.desktop \
    usr/share/icons/hicolor/scalable/apps/lirko.svg usr/share/man/man1/lirko.1.gz \
    usr/share/metainfo/lirko.metainfo.xml; do
    [ -f "$root/$file" ] || fail "the package lacks /$file"
done
[ -x "$root/usr/bin/lirko" ] || fail "/usr/bin/lirko is not executable"
desktop-file-validate "$root/usr/share/applications/lirko.desktop" || fail "the desktop entry is not valid"
if command -v appstreamcli > /dev/null; then
    # Errors fail; the warning about the short component id is known.
    if appstreamcli validate --no-net "$root/usr/share/metainfo/lirko.metainfo.xml" | grep '^E:'; then
        fail "the metainfo file has errors"
    fi
fi
if command -v groff > /dev/null; then
    warnings=$(zcat "$root/usr/share/man/man1/lirko.1.gz" | groff -man -ww -z 2>&1)
    [ -z "$warnings" ] || fail "the manual page has groff warnings: $warnings"
fi

# ---------------------------------------------------------------- the display
step "Xvfb"
exec 3> "$scratch/display"
# -noreset: the server would otherwise reset whenever a program run ends, racing the next start.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset > "$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
    [ -s "$scratch/display" ] && break
    kill -0 "$xvfb_pid" 2> /dev/null || { cat "$scratch/xvfb.log" >&2; fail "Xvfb did not start"; }
    sleep 0.1
done
[ -s "$scratch/display" ] || fail "Xvfb gave no display number"
export DISPLAY=":$(head -n 1 "$scratch/display")"
echo "DISPLAY=$DISPLAY"

# ---------------------------------------------------------------- the program
work="$scratch/work"
config="$scratch/config"
mkdir -p "$work" "$config/Lirko"
step "demo database"
bash "$source_dir/scripts/make-demo-db.sh" "$scratch/demo.fdb" > "$scratch/make-demo-db.log" 2>&1 ||
    { cat "$scratch/make-demo-db.log" >&2; fail "the demo database was not created"; }

write_settings() { # database
    (umask 077 && printf '[General]\nDatabase=%s\n' "$1" > "$config/Lirko/Lirko.conf")
}

start_program() { # binary
    (cd "$work" && exec env QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$config" "$1" \
        > "$scratch/program.out" 2> "$scratch/program.err") &
    program_pid=$!
}

# Prints the visible windows of the program, one id a line; Qt sets _NET_WM_PID on them.
program_windows() {
    xdotool search --onlyvisible --pid "$program_pid" 2> /dev/null || true
}

wait_for() { # description command...: polls for up to 20 s while the program runs
    local what=$1
    shift
    for _ in $(seq 200); do
        if "$@"; then return 0; fi
        kill -0 "$program_pid" 2> /dev/null || { cat "$scratch/program.err" >&2; fail "the program ended while waiting for $what"; }
        sleep 0.1
    done
    fail "timed out waiting for $what"
}

main_window() { xdotool search --onlyvisible --name '^Lirko with dbExpress$' 2> /dev/null | head -n 1; }
main_window_shown() { [ -n "$(main_window)" ]; }
# A box is a visible window of the program other than the main window.
box_window() {
    local main
    main=$(main_window)
    program_windows | grep -vx "${main:-none}" | head -n 1
}
box_shown() { [ -n "$(box_window)" ]; }

answer_box() { # the box takes Return on its OK button
    local box
    box=$(box_window)
    xdotool windowfocus "$box"
    sleep 0.2
    xdotool key --clearmodifiers Return
}

wait_for_exit() { # expected exit code
    local code=0
    for _ in $(seq 200); do
        kill -0 "$program_pid" 2> /dev/null || break
        sleep 0.1
    done
    kill -0 "$program_pid" 2> /dev/null && fail "the program did not end"
    wait "$program_pid" || code=$?
    program_pid=""
    [ "$code" = "$1" ] || { cat "$scratch/program.err" >&2; fail "exit code $code, expected $1"; }
}

screenshot() { # name
    if command -v import > /dev/null; then
        import -window root "$scratch/$1.png" 2> /dev/null && echo "screenshot $1.png"
    fi
}

close_main_window() {
    python3 "$here/../support/close-window.py" "$(main_window)" || fail "could not ask the window to close"
}

run_program() { # binary label
    local binary=$1 label=$2
    rm -f "$work/lir.xml"
    write_settings "$scratch/demo.fdb"

    step "$label: first start, no lir.xml"
    start_program "$binary"
    wait_for "the error box about lir.xml" box_shown
    main_window_shown && fail "the window was shown before the error box was answered"
    answer_box
    wait_for "the window" main_window_shown
    screenshot "$label-first"
    close_main_window
    wait_for_exit 0
    [ -s "$work/lir.xml" ] || fail "no lir.xml after the first run"
    grep -q '<LirkoDataPacket' "$work/lir.xml" || fail "lir.xml holds no data packet"
    grep -q 'Aalto Aino' "$work/lir.xml" || fail "lir.xml lacks the rows of the demo table"

    step "$label: second start, with lir.xml"
    start_program "$binary"
    wait_for "the window" main_window_shown
    sleep 0.5
    box_shown && fail "an error box was shown although lir.xml exists"
    screenshot "$label-second"
    close_main_window
    wait_for_exit 0
    grep -q 'Aalto Aino' "$work/lir.xml" || fail "lir.xml lost its rows in the second run"

    step "$label: a database that cannot be opened"
    write_settings "$scratch/missing.fdb"
    start_program "$binary"
    wait_for "the Application Error box" box_shown
    main_window_shown && fail "the window was shown although the database cannot be opened"
    answer_box
    wait_for_exit 1
    grep -q '^Exception ' "$scratch/program.err" || fail "no last-chance message on stderr"
    grep -q 'missing.fdb' "$scratch/program.err" || fail "the message does not name the database"
}

run_program "$root/usr/bin/lirko" unpacked

# ---------------------------------------------------------------- dpkg -i in CI
if [ "${CI:-}" = true ] && [ "$(id -u)" -eq 0 ]; then
    if dpkg-query -W -f='${Status}' lirko 2> /dev/null | grep -q 'installed'; then
        echo "lirko is already installed on this system: dpkg -i skipped"
    else
        step "dpkg -i"
        system_installed=1
        dpkg -i "$deb" > "$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; fail "dpkg -i failed"; }
        desktop-file-validate /usr/share/applications/lirko.desktop || fail "the installed desktop entry is not valid"
        [ "$(command -v lirko)" = /usr/bin/lirko ] || fail "lirko is not on the PATH after dpkg -i"
        run_program /usr/bin/lirko installed
        dpkg -r lirko > "$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; fail "dpkg -r failed"; }
        system_installed=0
        [ ! -e /usr/bin/lirko ] || fail "/usr/bin/lirko is still there after dpkg -r"
    fi
fi

echo "PASS"
