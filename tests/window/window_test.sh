#!/usr/bin/env bash
# Runs the program in a real window under a virtual X server and drives it
# with xdotool: open "  File", press "  Edit" while it is open, close that
# menu, then File/"  Exit"; and in a second run close the window. Both runs
# must end with exit code 0 within a few seconds.
#   window_test.sh MOLVEX_BINARY CLOSE_WINDOW_BINARY
set -euo pipefail
molvex=$1
close_window=$2

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

fail() { echo "window test: $*" >&2; exit 1; }

# Starts the program and waits for its window; sets pid and wid.
start() {
    "$molvex" --scale 1 &
    pid=$!
    wid=
    for _ in $(seq 100); do
        wid=$(xdotool search --name '^MOLVEX$' 2>/dev/null | head -n 1 || true)
        [ -n "$wid" ] && break
        sleep 0.1
    done
    [ -n "$wid" ] || { kill "$pid" 2>/dev/null; fail "no window appeared"; }
    sleep 0.5
}

# Clicks at a picture pixel of the window.
click() {
    xdotool mousemove --window "$wid" "$1" "$2"
    sleep 0.15
    xdotool click 1
    sleep 0.3
}

# Waits up to five seconds for the program to end; requires exit code 0.
expect_exit_zero() {
    for _ in $(seq 50); do
        if ! kill -0 "$pid" 2>/dev/null; then
            set +e; wait "$pid"; code=$?; set -e
            [ "$code" -eq 0 ] || fail "$1: exit code $code"
            echo "window test: $1: exit code 0"
            return
        fi
        sleep 0.1
    done
    kill "$pid" 2>/dev/null
    fail "$1: still running after five seconds"
}

start
click 27 7      # "  File"
click 83 7      # "  Edit" while File is open: Edit opens at once
click 300 300   # outside: closes Edit, does nothing else
click 27 7      # "  File"
click 33 137    # "  Exit"
expect_exit_zero "File/Exit"

start
"$close_window" MOLVEX
expect_exit_zero "closing the window"
