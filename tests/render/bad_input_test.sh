#!/usr/bin/env bash
# molvex --render refuses bad input in one line with code 2, and a render
# that fails in one line with code 1, and never leaves a picture under the
# user's name (an old one stays as it was) nor a job folder.
#   bad_input_test.sh MOLVEX SAME_PICTURES
set -euo pipefail
molvex=$1
same=$2
source "$(dirname "$0")/render_helpers.sh"

copy_scene "$work/scene"
scene=$work/scene/STILL.CAD
mkdir -p "$work/folder.cad"
printf 'a\0b\r\n' >"$work/empty.cad"
printf '"SPH 1 0 0 0 0 0 0 1 1 1"\r\n%.0s' $(seq 1 101) >"$work/big.cad"
: >"$work/no-hosts"
printf '# only a comment\n\n' >"$work/comment-hosts"

# A bin folder like /usr/bin without one program: the machine as it is
# where that program is not installed.
without() {
    local bin=$work/without-$1
    [ -d "$bin" ] || link_programs_but "$1" "$bin" /usr/bin /usr/sbin
    echo "$bin"
}
# A POV-Ray that fails as POV-Ray does on a scene it cannot parse.
mkdir -p "$work/failing"
cat >"$work/failing/povray" <<'SH'
#!/bin/sh
echo "File 'MOLVEX.OUT' line 7: Parse Error: No matching } in object" >&2
exit 1
SH
chmod +x "$work/failing/povray"

# Each case: the exit code, a piece of the message, the PATH, then the
# arguments. The picture asked for is always $work/out.png, which holds an
# old picture that must stay.
check() {
    local code=$1 message=$2 path=$3 got
    shift 3
    printf 'old' >"$work/out.png"
    PATH=$path "$molvex" --render "$work/out.png" "$@" >"$work/out.txt" 2>"$work/err.txt" && got=0 || got=$?
    if [ "$got" != "$code" ]; then fail "$* ended with $got, not $code: $(cat "$work/err.txt")"; fi
    if ! grep -qF -- "$message" "$work/err.txt"; then fail "$*: no '$message' in: $(cat "$work/err.txt")"; fi
    if [ "$(tail -n 1 "$work/err.txt" | grep -c '^molvex: ')" != 1 ]; then fail "$*: the reason is not one line"; fi
    if [ "$(cat "$work/out.png")" != old ]; then fail "$*: the old picture changed"; fi
    if [ -n "$(ls -A "$TMPDIR")" ]; then
        fail "$*: a job folder was left"
        rm -rf "${TMPDIR:?}"/*
    fi
}

P=$PATH
check 2 "--size needs WIDTHxHEIGHT" "$P" --size 0x240 "$scene"
check 2 "--size needs WIDTHxHEIGHT" "$P" --size 320x0 "$scene"
check 2 "--size needs WIDTHxHEIGHT" "$P" --size 70000x240 "$scene"
check 2 "--size needs WIDTHxHEIGHT" "$P" --size 320 "$scene"
check 2 "million pixels" "$P" --size 20000x20000 "$scene"
check 2 "--bands 241 is more than the picture's 240 rows" "$P" --size 320x240 --bands 241 "$scene"
# Without --size the picture is the drawing area's 477 x 462 pixels.
check 2 "--bands 463 is more than the picture's 462 rows" "$P" --bands 463 "$scene"
check 2 "--bands needs a whole number" "$P" --bands 0 "$scene"
check 2 "--jobs needs a whole number" "$P" --jobs x "$scene"
check 2 "--antialias needs a threshold" "$P" --antialias 5 "$scene"
check 2 "cannot open scene" "$P" "$work/missing.cad"
check 2 "cannot open scene" "$P" "$work/folder.cad"
check 2 "cannot open scene" "$P" "$work/empty.cad"
check 2 "not a readable scene of at most 100 objects" "$P" "$work/big.cad"
check 2 "--render needs a scene" "$P" --size 320x240
check 2 "cannot read the hosts file" "$P" --hosts "$work/missing-hosts" "$scene"
check 2 "names no host" "$P" --hosts "$work/no-hosts" "$scene"
check 2 "names no host" "$P" --hosts "$work/comment-hosts" "$scene"
check 2 "--hosts and --slurm cannot go together" "$P" --hosts "$work/comment-hosts" --slurm "$scene"
check 2 "--partition needs --slurm" "$P" --partition main "$scene"
check 1 "POV-Ray is not installed" "$(without povray)" --size 32x32 "$scene"
check 1 "GNU parallel is not installed" "$(without parallel)" --size 32x32 "$scene"
check 1 "Slurm is not installed: no sbatch" "$(without sbatch)" --slurm --size 32x32 "$scene"
check 1 "band 1 failed on this machine: File 'MOLVEX.OUT' line 7: Parse Error" "$work/failing:$P" \
    --size 32x32 --bands 1 "$scene"

# The option without --render, and a picture in a folder that is not there.
"$molvex" --size 32x32 "$scene" 2>"$work/err.txt" && got=0 || got=$?
[ "$got" = 2 ] && grep -q "need --render" "$work/err.txt" || fail "--size without --render: $got"
"$molvex" --render "$work/nowhere/out.png" "$scene" 2>"$work/err.txt" && got=0 || got=$?
[ "$got" = 2 ] && grep -q "no such folder" "$work/err.txt" || fail "a picture in no folder: $got"
verdict
