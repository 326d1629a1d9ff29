#!/usr/bin/env bash
# molvex --render on this machine's cores through GNU parallel: the bands
# stitched equal one POV-Ray render of the whole picture pixel for pixel,
# antialiasing on, whether the bands lie on POV-Ray's blocks or not; files
# outside the scene's folder are left out with a warning and never read;
# Ctrl-C ends every band and removes the job folder.
#   local_test.sh MOLVEX SAME_PICTURES
set -euo pipefail
molvex=$1
same=$2
source "$(dirname "$0")/render_helpers.sh"

copy_scene "$work/scene"
whole_render "$work/scene/STILL.CAD" 320 240 "$work/whole.png" || fail "no reference render"

# 4 bands on blocks of 32 rows; 13 bands, more than the 8 blocks, cut
# evenly through them.
for bands in 4 13; do
    out=$work/bands-$bands.png
    if "$molvex" --render "$out" --size 320x240 --bands "$bands" --jobs 2 "$work/scene/STILL.CAD" \
        2>"$work/render.err"; then
        "$same" "$work/whole.png" "$out" || fail "$bands bands differ from the whole render"
        grep -q "$bands of $bands bands" "$work/render.err" || fail "no progress for $bands bands"
    else
        cat "$work/render.err" >&2
        fail "the render of $bands bands failed"
    fi
done
[ -z "$(ls -A "$TMPDIR")" ] || fail "the render left $(ls "$TMPDIR")"

# A mesh outside the scene's folder, named by a path that leads out and by a
# link inside the folder, is left out and named; with the outside file gone,
# File/Export leaves both out too, so the pictures are the same.
mkdir -p "$work/outer"
copy_scene "$work/outer/scene"
cp "$fixture/wedge.raw" "$work/outer/outside.raw"
ln -s ../outside.raw "$work/outer/scene/link.raw"
printf '"RAW ..\\outside.raw 0.0 0.0 0.0 2 -2 6 3 3 3"\r\n"RAW link.raw 0.0 0.0 0.0 -2 -2 6 3 3 3"\r\n' \
    >>"$work/outer/scene/STILL.CAD"
printf '"Jade"\r\n"Jade"\r\n' >>"$work/outer/scene/STILL.TEX"
if "$molvex" --render "$work/outer.png" --size 320x240 --bands 3 "$work/outer/scene/STILL.CAD" \
    2>"$work/outer.err"; then
    grep -qF "warning: left out of the render: '..\\\\outside.raw' lies outside the scene's folder" \
        "$work/outer.err" || fail "the mesh outside the folder is not named"
    grep -q "warning: left out of the render: 'link.raw' lies outside the scene's folder" "$work/outer.err" ||
        fail "the link to a mesh outside the folder is not named"
    rm "$work/outer/outside.raw"
    # The scene still names files outside its folder: No, as the render has it.
    whole_render "$work/outer/scene/STILL.CAD" 320 240 "$work/outer-whole.png" "click 322 207" ||
        fail "no reference render"
    "$same" "$work/outer-whole.png" "$work/outer.png" || fail "a file outside the scene's folder was rendered"
else
    cat "$work/outer.err" >&2
    fail "the render of a scene naming files outside its folder failed"
fi

interrupt_render "$work" --size 1600x1200 --bands 16 --jobs 2 "$work/scene/STILL.CAD"
verdict
