#!/usr/bin/env bash
# The preview in a real window under a virtual X server, driven with
# xdotool: a scene opened through the file browser, F5, and the render must
# appear in a second window titled "MOLVEX preview", pixel for pixel the
# preview.png that a headless session doing the same writes. A key closes
# it, a second F5 shows it again and a click closes that one; the main
# window must then show what the headless session draws, the click taken by
# the preview and not by the drawing area under it. SIGTERM then ends it
# with exit code 0, leaving no file behind. Skipped (exit code 77) where
# povray is not installed, failed there when MOLVEX_REQUIRE_POVRAY is set.
#   preview_test.sh MOLVEX_BINARY COMPARE_WINDOW_BINARY
set -euo pipefail
molvex=$(realpath "$1")
compare_window=$(realpath "$2")

if ! command -v povray >/dev/null; then
    echo "preview test: povray is not installed"
    # Where the run needs the renderer (make test installs it), its absence fails.
    [ -n "${MOLVEX_REQUIRE_POVRAY:-}" ] && [ "$MOLVEX_REQUIRE_POVRAY" != 0 ] && exit 1
    exit 77
fi
test_name="preview test"
source "$(dirname "$0")/window_helpers.sh"
need_display "$@"

make_work_folder window headless
write_scenes() {
    printf '"SPH 0.4 0.0 0.0 0.0 0.3 0.2 0.0 1 1 1"\r\n"BOX 0.0 30 0.0 -0.4 -0.3 0.2 0.3 0.2 0.3"\r\n' >SCENE.CAD
    printf '"Jade"\r\n""\r\n' >SCENE.TEX
    printf '"PLN X 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"\r\n' >other.cad
}
in_both_folders write_scenes

# File/Open picks the second row of the browser, SCENE.CAD; the pointer
# rests on the drawing area, over the sphere, at (340, 200).
play_headless "menu 0 1" "click 270 141" "move 340 200" "screenshot expected.png" "key f5"
[ -s "$work/headless/preview.png" ] || fail "the headless session wrote no preview.png"

cd "$work/window"
start_window --scale 1 || fail "no window appeared"

# Waits for the preview window to appear (or, with "gone", to go); sets pwid.
preview_window() {
    await_window "MOLVEX preview" "${1:-}" || { kill "$pid" 2>/dev/null; fail "the preview window did not ${1:-appear}"; }
    pwid=$found
}

click 27 7      # "  File"
click 33 41     # "  Open": the file browser
click 270 141   # its second row
xdotool mousemove --window "$wid" 340 200
# The window shows the opened scene before F5 is pressed.
"$compare_window" MOLVEX "$work/headless/expected.png" ||
    { kill "$pid"; fail "the window does not show the opened scene"; }
press_key F5
preview_window
"$compare_window" "MOLVEX preview" "$work/headless/preview.png" ||
    { kill "$pid"; fail "the preview window differs from the headless preview.png"; }
echo "preview test: the preview window shows the render"
press_key space "$pwid"
preview_window gone
echo "preview test: a key closed the preview"

press_key F5
preview_window
click 340 200
preview_window gone
"$compare_window" MOLVEX "$work/headless/expected.png" ||
    { kill "$pid"; fail "the main window differs from the headless session's screen"; }
echo "preview test: a click closed the preview and the main window is as it was"

# SIGTERM ends the program as File/Exit does.
kill -TERM "$pid"
expect_exit 0 "SIGTERM" 10
[ -z "$(ls "$work/window" | grep -v -x -e SCENE.CAD -e SCENE.TEX -e other.cad)" ] ||
    fail "the window's session left files: $(ls "$work/window")"
echo "preview test: ended, exit code 0"
