#!/usr/bin/env bash
# The recovery copy of a session in a real window under a virtual X server,
# driven with xdotool. Each run zooms in (the world limits are part of the
# scene) and then ends one way: File/Exit, the window closed, SIGTERM and
# SIGHUP must end with exit code 0 and leave the copy without its marker;
# SIGKILL leaves the copy with its marker, and the next start names it on
# standard error. A last run undoes the zoom with Ctrl+Z (the copy goes,
# the scene being as new again), redoes it with Ctrl+Y (the copy is back)
# and exits.
#   recovery_test.sh MOLVEX_BINARY CLOSE_WINDOW_BINARY
set -euo pipefail
molvex=$(realpath "$1")
close_window=$(realpath "$2")

test_name="recovery test"
source "$(dirname "$0")/window_helpers.sh"
need_display "$@"

make_work_folder
cd "$work"

# Starts the program with a state folder of its own; sets pid, wid, state.
start() {
    state="$work/$1"
    mkdir -p "$state"
    XDG_STATE_HOME="$state" molvex_stderr="$state.stderr" start_window --scale 1 ||
        fail "$1: no window appeared"
}

# The copies in the state folder, and their markers.
copies() { find "$state/molvex" -name '*.CAD' 2>/dev/null | wc -l; }
markers() { find "$state/molvex" -name '*.RUN' 2>/dev/null | wc -l; }

# Waits up to five seconds for the number of copies to become $1.
await_copies() {
    for _ in $(seq 50); do
        [ "$(copies)" -eq "$1" ] && return
        sleep 0.1
    done
    fail "$2: $(copies) copies, not $1"
}

zoom_in() {
    click 512 182   # the side panel's " ZoomIn"
    await_copies 1 "after the zoom"
    grep -q "0.500000 0.500000" "$state"/molvex/*.WRL || fail "the copy does not hold the zoomed limits"
}

expect_clean_copy() {
    [ "$(copies)" -eq 1 ] || fail "$1: $(copies) copies left"
    [ "$(markers)" -eq 0 ] || fail "$1: the session is marked as not ended cleanly"
    echo "recovery test: $1: the copy is left, the session ended cleanly"
}

start exit
zoom_in
click 27 7      # "  File"
click 33 137    # "  Exit"
expect_exit 0 "File/Exit"
expect_clean_copy "File/Exit"

start close
zoom_in
"$close_window" MOLVEX
expect_exit 0 "closing the window"
expect_clean_copy "closing the window"

for signal in TERM HUP; do
    start "$signal"
    zoom_in
    kill -s "$signal" "$pid"
    expect_exit 0 "SIG$signal"
    expect_clean_copy "SIG$signal"
done

start kill
zoom_in
kill -s KILL "$pid"
set +e; wait "$pid" 2>/dev/null; set -e
[ "$(copies)" -eq 1 ] && [ "$(markers)" -eq 1 ] || fail "SIGKILL: the copy and its marker are not both left"
copy=$(find "$state/molvex" -name '*.CAD')
printf 'panel 1\n' >"$work/redraw.txt"
XDG_STATE_HOME="$state" "$molvex" --headless --script "$work/redraw.txt" 2>"$work/next.stderr"
[ "$(wc -l <"$work/next.stderr")" -eq 1 ] || fail "the next start says: $(cat "$work/next.stderr")"
grep -qF "$copy" "$work/next.stderr" || fail "the next start does not name $copy: $(cat "$work/next.stderr")"
echo "recovery test: SIGKILL: the copy is left and named at the next start"

# The next window session offers it: Yes brings the scene back exactly, as
# a save of it shows.
mkdir "$work/restored"
cd "$work/restored"
start kill
click 207 207   # " Yes"
click 27 7      # "  File"
click 33 89     # " Save As"
xdotool type --delay 50 "back"
press_key Return
click 27 7
click 33 137    # "  Exit"
expect_exit 0 "restored and saved"
for extension in CAD TEX WRL; do
    cmp -s "${copy%.CAD}.$extension" "back.$extension" || fail "the restored scene's .$extension differs from the copy's"
done
cd "$work"
echo "recovery test: Yes restored the scene exactly"

# No leaves the copy, and the question is never asked about it again: the
# first click of the next session reaches the side panel.
start refused
zoom_in
kill -s KILL "$pid"
set +e; wait "$pid" 2>/dev/null; set -e
start refused
click 322 207   # " No"
click 27 7
click 33 137
expect_exit 0 "answered No"
[ "$(copies)" -eq 1 ] || fail "No did not leave the copy alone: $(copies) copies"
start refused
zoom_in_again() { click 512 182; await_copies 2 "a zoom in the session after No"; }
zoom_in_again
kill "$pid"
expect_exit 0 "after No"
echo "recovery test: No left the copy and was not asked again"

start undo
zoom_in
press_key ctrl+z
await_copies 0 "after Ctrl+Z"
press_key ctrl+y
await_copies 1 "after Ctrl+Y"
click 27 7
click 33 137
expect_exit 0 "undo and redo"
expect_clean_copy "undo and redo"
