#!/usr/bin/env bash
# The picture fills a resized window, in a real window under a virtual X
# server with a small window manager, driven with xdotool: at each size the
# window shows the screen as large as it fits, keeping its aspect (compared
# with a headless session's screenshots), and a click on the first window
# pixel of a menu title's top-left picture pixel, or the last one of its
# bottom-right picture pixel, opens its pull-down, while a click on the
# window pixel just beyond either corner opens nothing, and the coordinate
# readout names the picture pixel clicked, as in a headless session. Each renderer that
# every display has (the window's surface, software) is tried.
#   fill_test.sh MOLVEX_BINARY COMPARE_WINDOW_BINARY
set -euo pipefail
molvex=$(realpath "$1")
compare_window=$(realpath "$2")

test_name="fill test"
source "$(dirname "$0")/window_helpers.sh"
need_display "$@"

make_work_folder window headless
start_window_manager

# What a headless session shows: the main screen with the pointer at
# (300, 300) in the drawing area, and after a click at each probe, which
# the coordinate readout also shows. The " Edit" title is the picture
# pixels 56..110 across and 0..14 down; a press counts inside its outline,
# so its corner pixels that open it are (57, 1) and (110, 14), and (56, 1),
# (57, 0), (111, 14) and (110, 15) beside them open nothing.
play_headless "move 300 300" "screenshot $work/start.png" \
    "click 57 1" "screenshot $work/top-left.png" "key escape" \
    "click 56 1" "screenshot $work/left.png" "click 57 0" "screenshot $work/above.png" \
    "click 110 14" "screenshot $work/bottom-right.png" "key escape" \
    "click 111 14" "screenshot $work/right.png" "click 110 15" "screenshot $work/below.png"

# The picture's place in a window of $1 × $2: as large as fits keeping the
# 4:3 aspect, rounded to the nearest pixel, centred. Sets shown_width,
# shown_height, shown_left, shown_top.
place_picture() {
    if (($1 * 480 <= $2 * 640)); then
        shown_width=$1 shown_height=$((($1 * 960 + 640) / 1280))
    else
        shown_height=$2 shown_width=$((($2 * 1280 + 480) / 960))
    fi
    shown_left=$((($1 - shown_width) / 2)) shown_top=$((($2 - shown_height) / 2))
}

# The first window pixel (from the picture's edge) whose centre falls in
# picture pixel $1 of a picture $2 pixels long shown $3 window pixels long:
# ceil((2 · $1 · $3 − $2) / (2 · $2)).
first_window_pixel() {
    local a=$((2 * $1 * $3 - $2)) b=$((2 * $2))
    if ((a < 0)); then echo $((a / b)); else echo $(((a + b - 1) / b)); fi
}
# The last window pixel whose centre falls in picture pixel $1.
last_window_pixel() { echo $(($(first_window_pixel $(($1 + 1)) "$2" "$3") - 1)); }

# Clicks at window pixel ($1, $2) and requires the window to show $3.png.
click_window_pixel() {
    move_in_window "$1" "$2"
    xdotool click 1
    sleep 0.3
    "$compare_window" MOLVEX "$work/$3.png" || fail "$where: a click at window pixel $1,$2 did not give $3"
}

size() { xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p'; }
# Where the window's top-left pixel is on the screen, "X,Y" (xdotool's
# own position of a window in a frame counts the frame's offset twice).
place() {
    xwininfo -id "$wid" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x "," y }'
}

# Moves the pointer to window pixel ($1, $2) once the window stands still:
# the window manager may still move a window it has just resized, and a
# pointer put there before it does lands elsewhere in the window. Then it
# steps one pixel aside and back: the first motion after a resize can reach
# the program before its window system has taken the window's new size, and
# be held to the old one (seen about one run in four; moving away and back
# then gave the right readout), while a user's pointer never stops at its
# first motion.
move_in_window() {
    local before
    for _ in $(seq 50); do
        before=$(place)
        xdotool mousemove --window "$wid" "$1" "$2"
        sleep 0.1
        local at
        at=$(xdotool getmouselocation | sed -n 's/^x:\([0-9-]*\) y:\([0-9-]*\).*/\1,\2/p')
        if [ "$(place)" = "$before" ] && [ "$at" = "$((${before%,*} + $1)),$((${before#*,} + $2))" ]; then
            xdotool mousemove --window "$wid" $(($1 + 1)) "$2"
            sleep 0.05
            xdotool mousemove --window "$wid" "$1" "$2"
            return 0
        fi
    done
    fail "$where: the pointer could not be put at window pixel $1,$2"
}

# Resizes the window to $1 × $2 and clicks at the title's corners and
# beside them.
try_size() {
    where="$renderer at $1 x $2"
    xdotool windowsize "$wid" "$1" "$2"
    for _ in $(seq 100); do [ "$(size)" = "$1x$2" ] && break; sleep 0.1; done
    [ "$(size)" = "$1x$2" ] || fail "$where: the window is $(size)"
    place_picture "$1" "$2"
    local x y
    x=$((shown_left + $(first_window_pixel 300 640 "$shown_width")))
    y=$((shown_top + $(first_window_pixel 300 480 "$shown_height")))
    move_in_window "$x" "$y"
    "$compare_window" MOLVEX "$work/start.png" ||
        fail "$where: the window does not show the screen filling it, the pointer at 300,300"
    # The first window pixel of the top-left corner's picture pixel, and the
    # ones before it; the last of the bottom-right corner's, and the ones
    # after it.
    x=$((shown_left + $(first_window_pixel 57 640 "$shown_width")))
    y=$((shown_top + $(first_window_pixel 1 480 "$shown_height")))
    click_window_pixel "$x" "$y" top-left
    press_key Escape
    click_window_pixel $((x - 1)) "$y" left
    click_window_pixel "$x" $((y - 1)) above
    x=$((shown_left + $(last_window_pixel 110 640 "$shown_width")))
    y=$((shown_top + $(last_window_pixel 14 480 "$shown_height")))
    click_window_pixel "$x" "$y" bottom-right
    press_key Escape
    click_window_pixel $((x + 1)) "$y" right
    click_window_pixel "$x" $((y + 1)) below
}

cd "$work/window"
for renderer in surface software; do
    MOLVEX_RENDERER=$renderer start_window --scale 1 || fail "no window appeared"
    xdotool windowmove --sync "$wid" 0 0 2>/dev/null || true
    if [ "$renderer" = surface ]; then
        # 1.875, 1.46 (the width decides), whole squares with bands above
        # and below, and 1.09 (a window wider than the screen could not be
        # read back, so larger whole factors are window.Pixels' to try).
        for size in "1200 900" "935 900" "640 700" "700 560"; do try_size $size; done
    else
        try_size 1000 700
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=
done
echo "fill test: the picture fills the window and clicks at its corners land on their pixels"
