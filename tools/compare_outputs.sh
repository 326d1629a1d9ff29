#!/usr/bin/env bash
# Plays the same sessions through the program built from a git revision and
# the program built from the working tree, and compares everything each run
# leaves behind byte for byte: the files written in the session's folder
# (scenes, exports, camera includes, paths, meshes), the screenshots taken
# along the way and at the end, and what the program printed (its bells
# among it). For a change that is meant to alter no behaviour.
#
#   tools/compare_outputs.sh [REVISION] [MONKEY_SESSIONS]
#
# REVISION defaults to main. The sessions: examples/still_life.script, the
# scripts in tools/sessions/, and MONKEY_SESSIONS (default 6) random
# sessions written by the working tree's monkey with the seeds 1, 2, ...,
# with a screenshot after every 20th line (a random session may end early
# at File/Exit: what it showed until then is compared all the same).
#
# The revision is built in build-compare/ (kept between runs, so the next
# run builds only what changed); the working tree in build/. Each session
# runs in an empty folder with a clean environment: no renderer on the PATH,
# the export date fixed by SOURCE_DATE_EPOCH, no recovery copy.
# Exits 0 when every session left the same bytes, 1 when one differs (its
# differences are listed), 2 when a build fails.
set -euo pipefail

revision=${1:-main}
monkey_sessions=${2:-6}
root=$(git rev-parse --show-toplevel)
cd "$root"
commit=$(git rev-parse --verify "$revision^{commit}") || { echo "no such revision: $revision" >&2; exit 2; }

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

# Configures (once) and builds the program, its definition files and the
# monkey in build folder $2 of source tree $1.
build() {
    [ -f "$2/build.ninja" ] ||
        cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
    cmake --build "$2" --target molvex molvex_definition_files "${@:3}" >/dev/null
}

reference=$root/build-compare
if [ ! -d "$reference/tree" ]; then
    mkdir -p "$reference"
    git worktree add --detach "$reference/tree" "$commit" >/dev/null
else
    git -C "$reference/tree" checkout --quiet --detach "$commit"
fi
echo "building $revision ($(git rev-parse --short "$commit")) in build-compare/ and the working tree in build/"
build "$reference/tree" "$reference/build" || { echo "the build of $revision failed" >&2; exit 2; }
build "$root" "$root/build" molvex_monkey || { echo "the build of the working tree failed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/scripts" "$work/no_programs"

cp examples/still_life.script tools/sessions/*.script "$work/scripts/"
for seed in $(seq "$monkey_sessions"); do
    ./build/molvex_monkey --seed "$seed" --events 400 --write-script "$work/monkey.raw" >/dev/null 2>&1 || true
    awk '{ print } NR % 20 == 0 { printf "screenshot shot_%04d.png\n", NR }' "$work/monkey.raw" \
        >"$work/scripts/monkey_$seed.script"
done

# Plays script $1 with program $2 in folder $3.
play() {
    mkdir -p "$3"
    (cd "$3" && env -i HOME="$3" PATH="$work/no_programs" SOURCE_DATE_EPOCH=0 TZ=UTC LANG=C \
        "$2" --headless --script "$1" --screenshot end_of_session.png >printed.txt 2>&1
     echo "exit code $?" >>printed.txt) || true
}

differing=0
for script in "$work"/scripts/*.script; do
    name=$(basename "$script" .script)
    play "$script" "$reference/build/molvex" "$work/before/$name"
    play "$script" "$root/build/molvex" "$work/after/$name"
    if diff -r -q "$work/before/$name" "$work/after/$name" >"$work/differences"; then
        echo "same:    $name ($(find "$work/after/$name" -type f | wc -l) files)"
    else
        echo "DIFFERS: $name"
        sed "s|$work/||g; s/^/    /" "$work/differences"
        differing=1
    fi
done
exit "$differing"
