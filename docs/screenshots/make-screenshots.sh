#!/usr/bin/env bash
# Makes the README screenshots: one PNG per page ("Taulu", "Lomake", "XML", "HTML") of the window,
# one of the find bar over a sorted grid and one of the pending-changes listing, on the demo
# database, 1280x800, under a private Xvfb.
# The program runs twice: the first run writes lir.xml, which the second shows on the pages XML
# and HTML.
# Usage: docs/screenshots/make-screenshots.sh [LIRKO_BINARY]   (default: build/src/lirko)
# Needs: Xvfb, xdotool, ImageMagick (import, convert), python3, isql-fb.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
binary=$(realpath "${1:-$root/build/src/lirko}")
[ -x "$binary" ] || { echo "no program at $binary: build the target lirko first" >&2; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/lirko-screenshots.XXXXXX")
xvfb_pid=""
program_pid=""
cleanup() {
    if [ -n "$program_pid" ]; then kill "$program_pid" 2> /dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2> /dev/null || true; fi
    rm -rf "$scratch"
}
trap cleanup EXIT

exec 3> "$scratch/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset > "$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
    [ -s "$scratch/display" ] && break
    sleep 0.1
done
export DISPLAY=":$(head -n 1 "$scratch/display")"

bash "$root/scripts/make-demo-db.sh" "$scratch/demo.fdb" > /dev/null
mkdir -p "$scratch/config/Lirko" "$scratch/work"
(umask 077 && printf '[General]\nDatabase=%s\n' "$scratch/demo.fdb" > "$scratch/config/Lirko/Lirko.conf")

start() {
    (cd "$scratch/work" && exec env QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$scratch/config" "$binary") \
        > /dev/null 2>&1 &
    program_pid=$!
}

wait_for_window() { # prints the id of the first visible window whose name matches
    for _ in $(seq 200); do
        local id
        id=$(xdotool search --onlyvisible --name "$1" 2> /dev/null | head -n 1 || true)
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        sleep 0.1
    done
    echo "no window named $1" >&2
    return 1
}

stop() { # window id
    python3 "$root/tests/support/close-window.py" "$1"
    wait "$program_pid" || true
    program_pid=""
}

# First run: answer the box about the missing lir.xml, then close to write it.
start
for _ in $(seq 200); do
    box=$(xdotool search --onlyvisible --pid "$program_pid" 2> /dev/null | head -n 1 || true)
    [ -n "$box" ] && break
    sleep 0.1
done
xdotool windowfocus "$box"
sleep 0.2
xdotool key Return
stop "$(wait_for_window '^Lirko with dbExpress$')"

# Second run: the window fills the screen as a maximised one would under a window manager.
start
window=$(wait_for_window '^Lirko with dbExpress$')
xdotool windowmove "$window" 0 0
xdotool windowsize "$window" 1280 800
sleep 1

# The tabs sit below the panel (49 px) and the navigator bar (27 px); x is each tab's middle.
tab_y=88
declare -A tab_x=([Taulu]=28 [Lomake]=91 [XML]=152 [HTML]=206)
for page in Taulu Lomake XML HTML; do
    xdotool mousemove --window "$window" "${tab_x[$page]}" "$tab_y" click 1
    xdotool mousemove 1279 799
    sleep 0.7
    lower=$(echo "$page" | tr '[:upper:]' '[:lower:]')
    import -window "$window" "$scratch/$lower.png"
    # A palette of 64 colours keeps each file small; the UI has few colours anyway.
    convert "$scratch/$lower.png" -strip -dither None -colors 64 "PNG8:$here/$lower.png"
    echo "$here/$lower.png: $(stat -c %s "$here/$lower.png") bytes"
done

# The find bar over a grid sorted by PALKKA, descending (two clicks on its title), after Ctrl+F,
# a text and Enter. Escape and a third click put the page back as it was.
palkka_title=(332 111)
xdotool mousemove --window "$window" "${tab_x[Taulu]}" "$tab_y" click 1
sleep 0.5
xdotool mousemove --window "$window" "${palkka_title[@]}" click 1
sleep 0.3
xdotool click 1
sleep 0.3
xdotool mousemove --window "$window" 120 128 click 1
sleep 0.3
xdotool key ctrl+f
xdotool type --delay 20 "hki"
xdotool key Return
xdotool mousemove 1279 799
sleep 0.7
import -window "$window" "$scratch/find.png"
convert "$scratch/find.png" -strip -dither None -colors 64 "PNG8:$here/find.png"
echo "$here/find.png: $(stat -c %s "$here/find.png") bytes"
xdotool key Escape
xdotool mousemove --window "$window" "${palkka_title[@]}" click 1
sleep 0.3

# The pending changes: a name changed in the grid, a row deleted, then Ctrl+Shift+U.
xdotool mousemove --window "$window" "${tab_x[Taulu]}" "$tab_y" click 1
sleep 0.5
xdotool mousemove --window "$window" 120 128 click 1
sleep 0.3
xdotool key Tab
xdotool type --delay 20 "Muutettu"
xdotool key Return Down Down ctrl+Delete
sleep 0.5
xdotool key Return
sleep 0.5
xdotool key ctrl+shift+u
dialog=$(wait_for_window '^Pending changes$')
sleep 0.7
import -window "$dialog" "$scratch/pending.png"
convert "$scratch/pending.png" -strip -dither None -colors 64 "PNG8:$here/pending.png"
echo "$here/pending.png: $(stat -c %s "$here/pending.png") bytes"
xdotool key Escape
sleep 0.3
stop "$window"
