#!/usr/bin/env bash
# Makes the theme screenshots at a scale factor of 1.5 (QT_SCALE_FACTOR), the HiDPI check: the
# page "Taulu" of the demo database with a changed cell, a new row with NULLs and the find bar,
# once light and once dark (taulu-light-1.5x.png, taulu-dark-1.5x.png), and the "Import CSV"
# dialog on a small file, dark (import-dark-1.5x.png), under a private Xvfb.
# Usage: docs/screenshots/make-theme-screenshots.sh [LIRKO_BINARY]   (default: build/src/lirko)
# Needs: Xvfb, xdotool, ImageMagick (import, convert), python3, isql-fb.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
binary=$(realpath "${1:-$root/build/src/lirko}")
[ -x "$binary" ] || { echo "no program at $binary: build the target lirko first" >&2; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/lirko-themes.XXXXXX")
xvfb_pid=""
program_pid=""
cleanup() {
    if [ -n "$program_pid" ]; then kill "$program_pid" 2> /dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2> /dev/null || true; fi
    rm -rf "$scratch"
}
trap cleanup EXIT

exec 3> "$scratch/display"
Xvfb -displayfd 3 -screen 0 1500x900x24 -nolisten tcp -noreset > "$scratch/xvfb.log" 2>&1 &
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

for theme in light dark; do
    printf '[General]\nTheme=%s\n' "$theme" > "$scratch/config/Lirko/Look.conf"
    (cd "$scratch/work" && exec env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1.5 \
        XDG_CONFIG_HOME="$scratch/config" "$binary") > /dev/null 2>&1 &
    program_pid=$!
    # The box about the missing lir.xml comes first, on its own.
    for _ in $(seq 200); do
        box=$(xdotool search --onlyvisible --pid "$program_pid" 2> /dev/null | head -n 1 || true)
        [ -n "$box" ] && break
        sleep 0.1
    done
    xdotool windowfocus "$box"
    sleep 0.3
    xdotool key Return
    window=$(wait_for_window '^Lirko with dbExpress$')
    xdotool windowmove "$window" 0 0
    xdotool windowsize "$window" 1500 900
    sleep 1
    # A changed name in the first row (posted by Down), then a new row before the third, left
    # with NULLs but an ID.
    xdotool mousemove --window "$window" 170 330 click 1
    sleep 0.3
    xdotool key Tab
    xdotool type --delay 20 "Muutettu"
    xdotool key Return Down Down Insert shift+Tab
    xdotool type --delay 20 "99"
    xdotool key Return
    xdotool key ctrl+f
    xdotool type --delay 20 "hki"
    xdotool mousemove 1499 899
    sleep 0.8
    import -window "$window" "$scratch/$theme.png"
    convert "$scratch/$theme.png" -strip -dither None -colors 128 "PNG8:$here/taulu-$theme-1.5x.png"
    echo "$here/taulu-$theme-1.5x.png: $(stat -c %s "$here/taulu-$theme-1.5x.png") bytes"
    if [ "$theme" = dark ]; then
        # The grid's menu ends with "Import CSV...", "Export as CSV...", "Export as JSON...".
        printf 'id;nimi;huom\r\n100;"Uusi; rivi";\r\n101;Toinen;"kaksi\r\nriviä"\r\n' \
            > "$scratch/work/uudet.csv"
        # The find bar goes, and the new row is cancelled first (Escape in the grid).
        xdotool key Escape
        sleep 0.3
        xdotool mousemove --window "$window" 170 410 click 1
        xdotool key Escape Escape
        sleep 0.3
        xdotool mousemove --window "$window" 170 250 click 3
        sleep 0.5
        xdotool key Up Up Up Return
        sleep 1
        xdotool type --delay 10 "$scratch/work/uudet.csv"
        xdotool key Return
        dialog=$(wait_for_window '^Import CSV$')
        sleep 0.8
        import -window "$dialog" "$scratch/import.png"
        convert "$scratch/import.png" -strip -dither None -colors 128 "PNG8:$here/import-dark-1.5x.png"
        echo "$here/import-dark-1.5x.png: $(stat -c %s "$here/import-dark-1.5x.png") bytes"
    fi
    kill "$program_pid" 2> /dev/null || true
    wait "$program_pid" 2> /dev/null || true
    program_pid=""
done
