#!/usr/bin/env bash
# The views follow the mouse in a real window under a virtual X server with
# a small window manager, driven with xdotool, each step compared with a
# headless session that does the same by script: Home fits the scene, the
# wheel zooms about the pointer, a drag with the middle button pans and
# Shift+Home fits the current object; the world limits each leaves are
# saved with Save As and the .WRL files compared.
#   view_mouse_test.sh MOLVEX_BINARY
set -euo pipefail
molvex=$(realpath "$1")

test_name="view mouse test"
source "$(dirname "$0")/window_helpers.sh"
need_display "$@"

make_work_folder window headless

start_window_manager

# Waits up to ten seconds for the file to be there.
expect_file() {
    for _ in $(seq 100); do
        [ -f "$1" ] && return
        sleep 0.1
    done
    fail "$2: no $1"
}

# Saves the scene under the name and requires its world limits to be those
# of the headless session's file of that name.
save_and_compare() {
    press_key ctrl+shift+s
    answer "$1"
    expect_file "$work/window/$1.WRL" "$2"
    sleep 0.3
    cmp -s "$work/window/$1.WRL" "$work/headless/$1.WRL" ||
        fail "$2: the window's limits '$(cat "$work/window/$1.WRL")' are not '$(cat "$work/headless/$1.WRL")'"
    echo "view mouse test: $2 as in the headless session"
}

# Two spheres, the second far outside the start window, then each gesture
# and a Save As after it.
play_headless "menu 2 5" "answer 0.2" "answer 0.5" "answer" "answer" \
    "menu 2 5" "answer 3" "answer 20" "answer 10" "answer 5" \
    "key home" "key ctrl+shift+s" "answer fit" \
    "wheel 300 200 1" "key ctrl+shift+s" "answer wheel" \
    "mdrag 100 100 150 80" "key ctrl+shift+s" "answer drag" \
    "key shift+home" "key ctrl+shift+s" "answer one"
[ -f "$work/headless/one.WRL" ] || fail "the headless session saved no one.WRL"
cmp -s "$work/headless/fit.WRL" "$work/headless/one.WRL" && fail "Shift+Home framed the same as Home"

cd "$work/window"
start_window --scale 1 || fail "no window appeared"
xdotool mousemove --window "$wid" 300 300
for sphere in "0.2 0.5 '' ''" "3 20 10 5"; do
    eval "set -- $sphere"
    click 139 7     # " Object", then " Sphere"
    click 145 105
    for word in "$@"; do answer "$word"; done
done
xdotool mousemove --window "$wid" 300 300
press_key Home
save_and_compare fit "Home"

xdotool mousemove --window "$wid" 300 200
sleep 0.3
xdotool click 4  # the wheel turned away from the user
sleep 0.5
save_and_compare wheel "the wheel"

xdotool mousemove --window "$wid" 100 100
sleep 0.3
xdotool mousedown 2
sleep 0.3
xdotool mousemove --window "$wid" 130 90
sleep 0.2
xdotool mousemove --window "$wid" 150 80
sleep 0.3
xdotool mouseup 2
sleep 0.5
save_and_compare drag "the middle button's drag"

press_key shift+Home
save_and_compare one "Shift+Home"

press_key ctrl+q
expect_exit 0 "Ctrl+Q"
