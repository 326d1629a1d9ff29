#!/usr/bin/env bash
# What a desktop user's hands expect, in a real window under a virtual X
# server with a small window manager, driven with xdotool, each step
# compared with a headless session that does the same by script: keys
# typed at the main screen reach no later prompt, Escape in a prompt ends
# the command with nothing changed, the File menu's shortcuts, and the
# question before unsaved work is closed, the keys of the texture list, and
# Ctrl+R's list of recent scenes.
#   hands_test.sh MOLVEX_BINARY COMPARE_WINDOW_BINARY CLOSE_WINDOW_BINARY
set -euo pipefail
molvex=$(realpath "$1")
compare_window=$(realpath "$2")
close_window=$(realpath "$3")

test_name="hands test"
source "$(dirname "$0")/window_helpers.sh"
need_display "$@"

make_work_folder window headless

start_window_manager

# Stray keys at the main screen, then a sphere of radius 2 at x 1, saved.
play_headless "menu 2 5" "answer 2" "answer 1" "answer" "answer" "menu 0 4" "answer ball" \
    "menu 2 5" "type 3" "key escape" "move 300 300" "screenshot $work/escaped.png"
cd "$work/window"
start_window --scale 1 || fail "no window appeared"
xdotool mousemove --window "$wid" 300 300
for key in Return x 7 BackSpace ctrl+b Delete; do press_key "$key"; done
click 139 7     # " Object", then " Sphere"
click 145 105
answer 2
answer 1
answer ""
answer ""
click 27 7      # "  File", then " Save As"
click 33 89
answer ball
expect_title "BALL.CAD — MOLVEX" "after Save As"
cmp -s "$work/window/ball.CAD" "$work/headless/ball.CAD" ||
    fail "the keys typed at the main screen changed the sphere: $(cat "$work/window/ball.CAD")"
echo "hands test: keys typed at the main screen reached no prompt"

# Escape after a digit in the sphere's first prompt: nothing is added, no
# star in the title, the screen as the headless session's.
click 139 7
click 145 105
xdotool type --delay 50 "3"
press_key Escape
xdotool mousemove --window "$wid" 300 300
sleep 0.3
expect_title "BALL.CAD — MOLVEX" "after Escape in a prompt"
"$compare_window" MOLVEX "$work/escaped.png" || fail "Escape in a prompt left the screen changed"
echo "hands test: Escape in a prompt cancelled the command"

# The File menu's shortcuts: Ctrl+S saves, Ctrl+Shift+S asks the name,
# Ctrl+Q ends a saved scene at once.
click 512 182   # " ZoomIn"
expect_title "*BALL.CAD — MOLVEX" "after a change"
press_key ctrl+s
expect_title "BALL.CAD — MOLVEX" "after Ctrl+S"
press_key ctrl+shift+s
answer ball2
expect_title "BALL2.CAD — MOLVEX" "after Ctrl+Shift+S"
cmp -s "$work/window/ball.WRL" "$work/window/ball2.WRL" || fail "Ctrl+Shift+S saved another scene"
echo "hands test: Ctrl+S and Ctrl+Shift+S work as the File menu"

# Unsaved work: the window's close asks; Escape stays, and so does a second
# close while the question is shown; Ctrl+Q asks too, and Yes saves, then ends.
click 512 182   # " ZoomIn"
expect_title "*BALL2.CAD — MOLVEX" "after a change"
"$close_window" MOLVEX
sleep 0.5
press_key Escape
kill -0 "$pid" 2>/dev/null || fail "Escape at the question ended the program"
"$close_window" MOLVEX
sleep 0.5
"$close_window" MOLVEX
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "a second close at the question ended the program"
expect_title "*BALL2.CAD — MOLVEX" "after the closes answered by staying"
press_key ctrl+q
click 207 207   # " Yes"
expect_exit 0 "Ctrl+Q, Yes"
cmp -s "$work/window/ball.WRL" "$work/window/ball2.WRL" && fail "Yes did not save the change"
echo "hands test: closing with unsaved work asks; Escape and a second close stay, Yes saves"

# The texture list: typed letters mark a name, Enter takes it.
mkdir "$work/lists"
cd "$work/lists"
for i in $(seq 1 40); do printf '%s%02d\r\n' "$([ $((i % 2)) -eq 1 ] && echo N || echo E)" "$i"; done >TEXTURES.DEF
start_window --scale 1 || fail "no window appeared for the lists"
click 139 7     # " Object", then " Sphere"
click 145 105
answer 1
answer ""
answer ""
answer ""
click 307 7     # " Texture"
xdotool type --delay 50 "n3"
press_key Return
press_key ctrl+shift+s
answer pick
expect_title "PICK.CAD — MOLVEX" "after the texture and Save As"
grep -q '"N31"' pick.TEX || fail "typing in the texture list did not pick N31: $(cat pick.TEX)"
press_key ctrl+q
expect_exit 0 "the lists"
echo "hands test: letters typed in the texture list picked the name"

# Ctrl+R: the scenes saved above, newest first, in a later session; the
# third row, BALL.CAD, opens in its own folder.
start_window --scale 1 || fail "no window appeared for the recent scenes"
press_key ctrl+r
click 200 153
expect_title "BALL.CAD — MOLVEX" "after Ctrl+R and the third row"
press_key ctrl+shift+s
answer again
[ -f "$work/window/again.CAD" ] || fail "the scene opened by Ctrl+R did not make its folder the current one"
press_key ctrl+q
expect_exit 0 "the recent scenes"
echo "hands test: Ctrl+R opened a scene of an earlier session in its folder"
