#!/usr/bin/env bash
# Starts MOLVEX in the user's scenes folder, never in the source checkout, so
# that what a session saves, sweeps and exports lands beside the user's
# other scenes (make run):
#   run_in_scenes_folder.sh PROGRAM SOURCE_DIR [ARGUMENT...]
# The folder is $XDG_DATA_HOME/molvex/scenes when XDG_DATA_HOME is set (an
# absolute path, as the XDG rules ask), else ~/MOLVEX. On first use it is
# made and the still life of examples/ is played into it (its scene files
# and the vase's mesh), so that File/Open has a scene to show. A folder
# that exists is used as it is: nothing in it is replaced.
set -euo pipefail
program=$(realpath "$1")
source_dir=$(realpath "$2")
shift 2

if [[ ${XDG_DATA_HOME:-} == /* ]]; then
    folder=$XDG_DATA_HOME/molvex/scenes
else
    folder=${HOME:?HOME is not set}/MOLVEX
fi

if [ ! -e "$folder" ]; then
    # Played in a folder of its own beside the scenes folder and moved into
    # place whole, so that an interrupted first run leaves no half folder.
    parent=$(dirname "$folder")
    mkdir -p "$parent"
    work=$(mktemp -d "$parent/.molvex-first-run.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    mkdir "$work/play" "$work/scenes"
    (cd "$work/play" &&
        "$program" --headless --script "$source_dir/examples/still_life.script" >/dev/null) ||
        { echo "The example scene could not be made; $folder is left unmade." >&2; exit 1; }
    for made in STILLIFE.CAD STILLIFE.TEX STILLIFE.WRL VASE.SWP; do
        cp "$work/play/$made" "$work/scenes/$made"
    done
    mv -T "$work/scenes" "$folder"
    rm -rf "$work"
    trap - EXIT
    echo "Made the scenes folder $folder with the example scene STILLIFE.CAD."
fi
[ -d "$folder" ] || { echo "$folder is not a folder." >&2; exit 1; }

echo "MOLVEX runs in $folder: scenes, meshes and exports are saved there."
cd "$folder"
exec "$program" "$@"
