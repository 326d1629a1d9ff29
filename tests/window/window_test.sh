#!/usr/bin/env bash
# Runs the program in a real window under a virtual X server and drives it
# with xdotool: open "  File", press "  Edit" while it is open, close that
# menu, then File/"  Exit"; in a second run close the window; in a third,
# open a scene file picked in the file browser with the mouse and export it,
# which must give the text that a headless session opening the same file
# exports. Every run must end with exit code 0 within a few seconds. Then,
# at scales 1 and 2, a menu opened and closed and the pointer moved over the
# drawing area: the window must show what a scripted session doing the same
# draws into its framebuffer, pixel for pixel.
#   window_test.sh MOLVEX_BINARY CLOSE_WINDOW_BINARY COMPARE_WINDOW_BINARY
set -euo pipefail
molvex=$1
close_window=$2
compare_window=$3

test_name="window test"
source "$(dirname "$0")/window_helpers.sh"
need_display "$@"

# Starts the program at a scale (1 unless given) and waits for its window.
start() { start_window --scale "${1:-1}" || fail "no window appeared"; }

# Waits up to five seconds for the program to end with exit code 0.
expect_exit_zero() {
    expect_exit 0 "$1"
    echo "window test: $1: exit code 0"
    # The server drops the window of a program that has ended a little
    # later; the next start must not find it.
    await_window MOLVEX gone 5 || fail "$1: the window stays after the program ended"
}

make_work_folder window headless
cd "$work"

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

# A scene file among others in a folder of its own, opened through the
# browser: its third row (".." first, then the names sorted) is SCENE.CAD.
export SOURCE_DATE_EPOCH=1700000000
write_scenes() {
    printf '"SPH 1 0.0 0.0 0.0 1 2 3 1 1 1"\r\n"BOX 0.0 0.0 0.0 0.0 0.0 0.0 1 2 3"\r\n' >SCENE.CAD
    printf '"Jade"\r\n"Gold_Metal"\r\n' >SCENE.TEX
    printf '"PLN X 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"\r\n' >other.cad
}
in_both_folders write_scenes
play_headless "menu 0 1" "click 270 153" "menu 0 6" "click 207 207" "answer scene.pov"

cd "$work/window"
start
click 27 7      # "  File"
click 33 41     # "  Open": the file browser
click 270 153   # its third row
click 27 7      # "  File"
click 33 121    # " Export"
click 207 207   # "  Pov"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool type --delay 50 "scene.pov"
xdotool key Return
sleep 0.5
click 27 7      # "  File"
click 33 137    # "  Exit"
expect_exit_zero "open through the browser"
[ -s "$work/window/scene.pov" ] || fail "the window exported nothing"
cmp -s "$work/window/scene.pov" "$work/headless/scene.pov" ||
    fail "the window's export differs: $(diff "$work/headless/scene.pov" "$work/window/scene.pov")"
grep -q "texture { Gold_Metal }" "$work/window/scene.pov" || fail "the opened scene is not the one exported"
echo "window test: a scene picked in the browser opened and exported"

cd "$work"
printf 'click 27 7\nclick 300 300\nmove 200 150\n' >"$work/moves.txt"
"$molvex" --headless --script "$work/moves.txt" --screenshot "$work/expected.png"
for scale in 1 2; do
    xdotool mousemove 1 1
    start "$scale"
    click 27 7 "$scale"     # "  File"
    click 300 300 "$scale"  # outside: closes it
    xdotool mousemove --window "$wid" $((200 * scale)) $((150 * scale))
    sleep 0.3
    "$compare_window" MOLVEX "$work/expected.png" || { kill "$pid"; fail "scale $scale: the window differs from the framebuffer"; }
    echo "window test: scale $scale: the window shows the framebuffer"
    "$close_window" MOLVEX
    expect_exit_zero "scale $scale: closing the window"
done
