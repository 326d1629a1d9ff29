#!/usr/bin/env bash
# What a desktop user meets in a real window under a virtual X server,
# driven with xdotool: Escape closes an open pull-down; the title names the
# scene and stars changes not saved, through a change, a save and an undo;
# the window carries the program's icon and cannot be made smaller than the
# picture; F11 toggles full screen; a scene named on the command line opens
# in its own folder.
#   desktop_test.sh MOLVEX_BINARY COMPARE_WINDOW_BINARY
set -euo pipefail
molvex=$(realpath "$1")
compare_window=$(realpath "$2")

test_name="desktop test"
source "$(dirname "$0")/window_helpers.sh"
need_display "$@"

make_work_folder
cd "$work"

# Full screen is the window manager's to give: a small one runs meanwhile.
start_window_manager

file_exit() {
    click 27 7      # "  File"
    click 33 137    # "  Exit"
    expect_exit 0 "$1"
}

printf 'move 300 300\n' >start.txt
"$molvex" --headless --script start.txt --screenshot "$work/start.png"

start_window --scale 1 || fail "no window appeared"
click 27 7      # "  File"
press_key Escape
xdotool mousemove --window "$wid" 300 300
sleep 0.3
"$compare_window" MOLVEX "$work/start.png" || fail "Escape left the pull-down open"
echo "desktop test: Escape closed the pull-down"

expect_title "untitled — MOLVEX" "at start"
click 512 182   # " ZoomIn"
expect_title "*untitled — MOLVEX" "after a change"
click 27 7      # "  File"
click 33 89     # " Save As"
xdotool type --delay 50 "ball"
press_key Return
expect_title "BALL.CAD — MOLVEX" "after Save As"
click 512 182
expect_title "*BALL.CAD — MOLVEX" "after a change since the save"
press_key ctrl+z
expect_title "BALL.CAD — MOLVEX" "after the undo back to the saved scene"
echo "desktop test: the title names the scene and stars what is not saved"

# xprop's output is read whole before it is searched: a search that stops at
# the first match would end xprop with a broken pipe half-way through the
# icon's picture, and pipefail would count that as no icon.
icon=$(xprop -id "$wid" _NET_WM_ICON)
grep -qE 'Icon \(64 x 64\)|= 64, 64, ' <<<"$icon" || fail "the window has no 64-pixel icon"
hints=$(xprop -id "$wid" WM_NORMAL_HINTS)
grep -q 'minimum size: 640 by 480' <<<"$hints" ||
    fail "the window may be made smaller than the picture: $hints"
echo "desktop test: the window has the icon and its minimum size"

size() { xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p'; }
# Waits up to ten seconds for the window's size to become $1.
await_size() {
    for _ in $(seq 100); do [ "$(size)" = "$1" ] && return; sleep 0.1; done
    fail "$2: the window is $(size), not $1"
}
await_size 640x480 "at start"
press_key F11
await_size 1280x1024 "after F11"
press_key F11
await_size 640x480 "after the second F11"
echo "desktop test: F11 toggles full screen"
file_exit "File/Exit"

mkdir -p "$work/other" "$work/Scenes"
cp "$work"/ball.* "$work/Scenes/"
cd "$work/other"
start_window --scale 1 ../Scenes/ball.cad || fail "no window appeared for a named scene"
expect_title "BALL.CAD — MOLVEX" "a scene named on the command line"
click 512 182   # " ZoomIn"
click 27 7      # "  File"
click 33 73     # "  Save"
expect_title "BALL.CAD — MOLVEX" "after Save"
file_exit "a named scene"
cmp -s "$work/ball.WRL" "$work/Scenes/ball.WRL" && fail "Save did not write into the scene's folder"
[ -z "$(ls "$work/other")" ] || fail "the session wrote into the folder it started in: $(ls "$work/other")"
echo "desktop test: a scene named on the command line opened and saved in its folder"
