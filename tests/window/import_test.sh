#!/usr/bin/env bash
# A long import in a real window under a virtual X server, driven with
# xdotool: Object/RAW answered with a model of one face of 150,002 corners,
# which the importer takes minutes over. While it runs the window stays
# drawn, resized too: it shows the notice as a headless session doing the
# same draws it, pixel for pixel. Escape ends the import at once and the
# window goes on; a second import ends with the window's close, a third
# with SIGTERM, each at once with exit code 0. The importer is gone each
# time, and no triangle file is written.
#   import_test.sh MOLVEX_BINARY CLOSE_WINDOW_BINARY COMPARE_WINDOW_BINARY
set -euo pipefail
molvex=$(realpath "$1")
close_window=$(realpath "$2")
compare_window=$(realpath "$3")

test_name="import test"
source "$(dirname "$0")/window_helpers.sh"
need_display "$@"
make_work_folder window headless

# A comb: a zigzag along the top, a straight edge back along the bottom.
corners=150000
{
    for ((i = 0; i < corners; i++)); do printf 'v %d %d 0\n' "$i" $((i % 2)); done
    printf 'v %d -1 0\nv 0 -1 0\nf' $((corners - 1))
    for ((i = 1; i <= corners + 2; i++)); do printf ' %d' "$i"; done
    printf '\n'
} >"$work/comb.obj"
in_both_folders cp "$work/comb.obj" .

# The screen while the import runs: the screenshot is taken at the first
# look at the keyboard during the import, Escape at the next.
play_headless "menu 2 10" "answer comb.obj" "screenshot importing.png" "key escape" "move 145 185" \
    "screenshot after.png"
[ -s "$work/headless/importing.png" ] && [ -s "$work/headless/after.png" ] ||
    fail "the headless session took no screenshots"
[ "$(ls "$work/headless" | grep -ci '\.raw$')" -eq 0 ] || fail "the headless session wrote a triangle file"

cd "$work/window"

# The importer: the one child of the program.
importer() { pgrep -P "$pid" | head -n 1 || true; }

# Object/RAW answered with the model; waits for the importer to run.
start_import() {
    click 139 7     # "Object"
    click 145 185   # " RAW"
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    xdotool type --delay 20 "comb.obj"
    xdotool key Return
    for _ in $(seq 100); do
        child=$(importer)
        [ -n "$child" ] && return 0
        sleep 0.1
    done
    kill "$pid"
    fail "no importer started"
}

# Waits up to five seconds for the importer to be gone.
expect_importer_gone() {
    for _ in $(seq 50); do
        [ -d "/proc/$child" ] && [ "$(cut -d' ' -f3 "/proc/$child/stat" 2>/dev/null)" != Z ] || return 0
        sleep 0.1
    done
    kill -9 "$child" 2>/dev/null || true
    fail "$1: the importer still runs"
}

expect_no_triangle_file() {
    [ "$(ls "$work/window" | grep -ci '\.raw$')" -eq 0 ] || fail "$1: a triangle file was written"
}

start_window --scale 1 || fail "no window appeared"
start_import
# Made larger while the importer runs, the window shows the screen at its
# middle on black, notice and all.
xdotool windowsize "$wid" 900 700
sleep 0.5
"$compare_window" MOLVEX "$work/headless/importing.png" ||
    { kill "$pid"; fail "the window does not show the import's notice after a resize"; }
echo "import test: the window stays drawn and resized during the import"
# Back to its size, where the clicks below fall.
xdotool windowsize "$wid" 640 480
sleep 0.5

press_key Escape
expect_importer_gone "Escape"
kill -0 "$pid" 2>/dev/null || fail "Escape ended the program"
"$compare_window" MOLVEX "$work/headless/after.png" ||
    { kill "$pid"; fail "the window after Escape differs from the headless session's screen"; }
expect_no_triangle_file "Escape"
echo "import test: Escape ended the import"

start_import
"$close_window" MOLVEX
expect_exit 0 "closing the window during an import"
expect_importer_gone "closing the window"
expect_no_triangle_file "closing the window"
echo "import test: closing the window ended the program and the import"

await_window MOLVEX gone 5 || fail "the window stays after the program ended"
start_window --scale 1 || fail "no window appeared"
start_import
kill -TERM "$pid"
expect_exit 0 "SIGTERM during an import"
expect_importer_gone "SIGTERM"
expect_no_triangle_file "SIGTERM"
echo "import test: SIGTERM ended the program and the import"
