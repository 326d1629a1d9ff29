#!/usr/bin/env bash
# make run starts the program in the user's scenes folder: made on first use
# with the example scene, named on the first line, used as it is afterwards,
# and the session's files land there, none in the checkout.
#   scenes_folder_test.sh PROGRAM SOURCE_DIR
set -euo pipefail
program=$1
source_dir=$2
run=$source_dir/tools/run_in_scenes_folder.sh

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
fail() { echo "scenes folder test: $*" >&2; exit 1; }
session() { printf '%s\n' "move 100 100" >"$home/session.txt"; }
session

# Started from the checkout with XDG_DATA_HOME set: the folder is made there.
folder=$home/data/molvex/scenes
out=$(cd "$source_dir" && HOME=$home XDG_DATA_HOME=$home/data \
    "$run" "$program" "$source_dir" --headless --script "$home/session.txt" --screenshot end.png) ||
    fail "the first run failed: $out"
grep -qF "MOLVEX runs in $folder" <<<"$out" || fail "the first run did not say where it runs: $out"
# The expected files are kept with LF line ends; the program writes CRLF.
for made in STILLIFE.CAD STILLIFE.TEX STILLIFE.WRL; do
    [ "$(tr -d '\r' <"$folder/$made")" = "$(cat "$source_dir/examples/expected/$made")" ] ||
        fail "$made is not the example's"
done
[ -s "$folder/VASE.SWP" ] || fail "the vase's mesh was not copied"
[ -s "$folder/end.png" ] || fail "the session's screenshot did not land in the scenes folder"
[ ! -e "$source_dir/end.png" ] || fail "the session wrote into the checkout"
leftovers=$(find "$home/data/molvex" -mindepth 1 -maxdepth 1 ! -name scenes)
[ -z "$leftovers" ] || fail "the first run left $leftovers"

# A second run keeps what the user changed and adds nothing.
printf 'changed\r\n' >"$folder/STILLIFE.CAD"
rm "$folder/VASE.SWP"
out=$(HOME=$home XDG_DATA_HOME=$home/data "$run" "$program" "$source_dir" --headless --script "$home/session.txt") ||
    fail "the second run failed: $out"
[ "$(cat "$folder/STILLIFE.CAD")" = $'changed\r' ] || fail "the second run replaced the user's scene"
[ ! -e "$folder/VASE.SWP" ] || fail "the second run copied the example again"

# Without XDG_DATA_HOME (or with a relative one, which the XDG rules ignore)
# the folder is ~/MOLVEX.
for xdg in "" "relative/data"; do
    rm -rf "$home/MOLVEX"
    out=$(HOME=$home XDG_DATA_HOME=$xdg "$run" "$program" "$source_dir" --headless --script "$home/session.txt") ||
        fail "the run without XDG_DATA_HOME='$xdg' failed: $out"
    grep -qF "MOLVEX runs in $home/MOLVEX" <<<"$out" || fail "the run did not say it runs in ~/MOLVEX: $out"
    [ -f "$home/MOLVEX/STILLIFE.CAD" ] || fail "~/MOLVEX has no example scene"
done

# A file where the folder should be is not taken for it.
rm -rf "$home/MOLVEX" && touch "$home/MOLVEX"
if HOME=$home "$run" "$program" "$source_dir" --headless --script "$home/session.txt" >/dev/null 2>&1; then
    fail "a file in the folder's place was taken for the folder"
fi
echo "scenes folder test: made, named, kept and used"
