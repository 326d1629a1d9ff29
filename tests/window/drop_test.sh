#!/usr/bin/env bash
# Files dropped on the real window under a virtual X server. The drop is
# sent by drop_files with the X drag-and-drop messages (XDND, version 5),
# as a file manager sends it: the files' file:// URIs, percent-encoded,
# offered as text/uri-list. A model whose name holds a blank is imported
# beside the scene; a scene from another folder, dropped over unsaved work,
# asks the question first and opens once it is answered; a text file rings
# the bell with a notice naming it. At each step the window shows what a
# headless session dropping the same files by script shows.
#   drop_test.sh MOLVEX_BINARY DROP_FILES_BINARY COMPARE_WINDOW_BINARY
set -euo pipefail
molvex=$(realpath "$1")
drop_files=$(realpath "$2")
compare_window=$(realpath "$3")

test_name="drop test"
source "$(dirname "$0")/window_helpers.sh"
need_display "$@"

make_work_folder window headless scenes state

# A tetrahedron, a note, and a scene of one sphere in a folder of its own.
write_files() {
    printf 'solid part\n' >"my part.stl"
    for facet in "0 0 0 1 0 0 0 1 0" "0 0 0 0 1 0 0 0 1" "0 0 0 0 0 1 1 0 0" "1 0 0 0 1 0 0 0 1"; do
        read -r a b c d e f g h i <<<"$facet"
        printf 'facet normal 0 0 0\nouter loop\nvertex %s %s %s\nvertex %s %s %s\nvertex %s %s %s\nendloop\nendfacet\n' \
            "$a" "$b" "$c" "$d" "$e" "$f" "$g" "$h" "$i" >>"my part.stl"
    done
    printf 'endsolid part\n' >>"my part.stl"
    printf 'a note\r\n' >notes.txt
}
in_both_folders write_files
printf '"SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"\r\n' >"$work/scenes/TABLE.CAD"

# The same drops by script. A screenshot line waits behind a move, so that
# it is taken once the notice of the end stands, not while the import runs.
play_headless "move 300 300" \
    'drop "my part.stl"' "move 300 300" "screenshot $work/imported.png" "click 300 300" \
    "drop $work/scenes/TABLE.CAD" "screenshot $work/question.png" "click 322 207" \
    "move 300 300" "screenshot $work/opened.png" \
    "drop $work/headless/notes.txt" "move 300 300" "screenshot $work/refused.png" "click 300 300"
for shot in imported question opened refused; do
    [ -s "$work/$shot.png" ] || fail "the headless session took no $shot.png"
done

cd "$work/window"
molvex_stdout=$work/window.out
: >"$molvex_stdout"
# A recovery copy of the session, were one left, goes into the work folder.
XDG_STATE_HOME="$work/state" start_window --scale 1 || fail "no window appeared"
xdotool mousemove --window "$wid" 300 300
sleep 0.3

# Drops the files on the window; the drop must be accepted and taken.
drop() {
    "$drop_files" MOLVEX "$@" || fail "the window did not take the drop of $*"
    sleep 0.5
}

drop "$work/window/my part.stl"
"$compare_window" MOLVEX "$work/imported.png" || fail "the window after the model's drop differs"
[ -s "$work/window/my_part.RAW" ] || fail "no triangle file was written for the model"
cmp -s "$work/window/my_part.RAW" "$work/headless/my_part.RAW" || fail "the triangle file differs from the script's"
click 300 300
expect_title "*untitled — MOLVEX" "after the model's drop"
echo "drop test: a model dropped on the window was imported"

drop "$work/scenes/TABLE.CAD"
"$compare_window" MOLVEX "$work/question.png" || fail "the question about unsaved work did not appear"
expect_title "*untitled — MOLVEX" "while the question stands"
click 322 207   # " No"
xdotool mousemove --window "$wid" 300 300
expect_title "TABLE.CAD — MOLVEX" "after the scene's drop"
"$compare_window" MOLVEX "$work/opened.png" || fail "the window after the scene's drop differs"
echo "drop test: a scene dropped over unsaved work asked first, then opened"

[ "$(bells_rung)" -eq 0 ] || fail "the bell rang before the text file's drop"
drop "$work/window/notes.txt"
"$compare_window" MOLVEX "$work/refused.png" || fail "the notice of the refused text file differs"
[ "$(bells_rung)" -eq 1 ] || fail "the text file's drop rang the bell $(bells_rung) times, not once"
click 300 300
[ "$(ls "$work/scenes")" = TABLE.CAD ] || fail "the drops wrote into the scene's folder: $(ls "$work/scenes")"
echo "drop test: a text file dropped on the window was refused with the bell and a notice"

press_key ctrl+q
expect_exit 0 "Ctrl+Q after the drops"
