# Sourced by the scripts that drive the real program on a virtual X display.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Starts Xvfb on a display it picks itself and exports DISPLAY; its pid is left in xvfb_pid for
# the caller's cleanup. WORK is a scratch folder of the caller's.
start_virtual_display() { # WORK
    # The server names the display it picked; -noreset keeps it from resetting when a run ends,
    # which a program starting at that moment would meet as a lost display.
    exec 3>"$1/display"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    for _ in $(seq 100); do [ -s "$1/display" ] && break; sleep 0.1; done
    [ -s "$1/display" ] || fail "Xvfb gave no display"
    export DISPLAY=":$(head -n 1 "$1/display")"
    # The real program on the virtual display, whatever the caller chose for the widget tests.
    unset QT_QPA_PLATFORM
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
}

# Prints the id of the first visible window whose title matches REGEX (or of the program's first
# window for "any"), waiting up to SECONDS.
find_window() { # REGEX|any SECONDS
    local id=""
    for _ in $(seq $(($2 * 10))); do
        if [ "$1" = any ]; then
            id=$(xdotool search --onlyvisible --classname lirko 2>/dev/null | head -n 1 || true)
        else
            id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
        fi
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}
