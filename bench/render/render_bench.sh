#!/usr/bin/env bash
# The render on two machines as a user waits for it, against one POV-Ray
# run of the whole picture on one core: a scene of 90 glass and chrome
# spheres on a chrome floor at 1280 x 720, antialiased (15 to 20 s on one
# core), rendered
#   - whole by one POV-Ray run with one work thread (what one machine does);
#   - by molvex --render in 2 bands on two hosts over ssh, each an sshd
#     login of this machine (the test's throwaway sshd on loopback), one
#     POV-Ray thread each.
# Prints one table: the two times, the speed-up, and MOLVEX's own share of
# the banded time (export, transfer, stitch: the wall time less the
# longest POV-Ray run of a band), as seconds and as a part of the whole
# render. Run by `make bench-render`; it is no test and asserts nothing.
#   render_bench.sh SSHD MOLVEX SAME_PICTURES [RUNS]
set -euo pipefail
sshd=$1
molvex=$(realpath "$2")
same=$(realpath "$3")
runs=${4:-3}
source "$(dirname "$0")/../../tests/render/render_helpers.sh"
start_ssh_hosts "$sshd"

scene=$work/heavy
mkdir -p "$scene"
{
    echo '"LTS 0.0 0.0 0.0 8 12 -10 1 1 1"'
    echo '"LTS 0.0 0.0 0.0 -8 10 -6 1 1 1"'
    echo '"PLN Y 0.0 0.0 0.0 0.0 -1.2 0.0 1 1 1"'
    for i in $(seq 0 89); do
        awk -v i="$i" 'BEGIN { printf "\"SPH 1.2 0.0 0.0 0.0 %g 0.0 %g 1 1 1\"\n", (i % 10) * 2.5 - 11.2, int(i / 10) * 2.5 - 10 }'
    done
} | sed 's/$/\r/' >"$scene/HEAVY.CAD"
{
    printf '"White"\n"White"\n"Polished_Chrome"\n'
    for i in $(seq 0 89); do if [ $((i % 2)) = 0 ]; then echo '"Glass3"'; else echo '"Polished_Chrome"'; fi; done
} | sed 's/$/\r/' >"$scene/HEAVY.TEX"
printf -- '-9 -9\r\n9 9\r\n' >"$scene/HEAVY.WRL"

seconds() { date +%s.%N; }
# Arithmetic on decimals: calc EXPRESSION.
calc() { awk "BEGIN { printf \"%.2f\", $1 }"; }
median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

# The whole picture: File/Export's output, one POV-Ray run, one thread.
printf 'menu 0 6\nclick 207 207\nanswer whole.pov\n' >"$work/export.script"
(cd "$scene" && "$molvex" --headless --script "$work/export.script" HEAVY.CAD >/dev/null)
: >"$work/whole.times"
: >"$work/bands.times"
: >"$work/own.times"
for run in $(seq 1 "$runs"); do
    start=$(seconds)
    (cd "$scene" && povray +MV1.0 +HIwhole_C.INC +Iwhole.pov +W1280 +H720 +A0.3 +FN +WT1 \
        "+O$work/whole.png" -D -P >"$work/whole.log" 2>&1)
    echo "$(calc "$(seconds) - $start")" >>"$work/whole.times"

    start=$(seconds)
    "$molvex" --render "$work/bands.png" --size 1280x720 --bands 2 --jobs 1 --hosts "$work/hosts" \
        "$scene/HEAVY.CAD" 2>"$work/bands.err"
    echo "$(calc "$(seconds) - $start")" >>"$work/bands.times"
    longest=$(sed -n 's/.*the longest POV-Ray run \([0-9.]*\) s.*/\1/p' "$work/bands.err")
    echo "$(calc "$(tail -n 1 "$work/bands.times") - $longest")" >>"$work/own.times"
    "$same" "$work/whole.png" "$work/bands.png" || echo "the bands differ from the whole render" >&2
done
whole=$(median <"$work/whole.times")
bands=$(median <"$work/bands.times")
own=$(median <"$work/own.times")
printf '%-58s %10s %s\n' \
    BM_RenderWholePictureOnOneCore/1280x720 "$whole" s \
    BM_RenderTwoBandsOnTwoSshHosts/1280x720 "$bands" s \
    BM_RenderTwoBandsOnTwoSshHosts/x_speedup_vs_whole "$(calc "$whole / $bands")" x \
    BM_RenderTwoBandsOnTwoSshHosts/own_seconds_export_transfer_stitch "$own" s \
    BM_RenderTwoBandsOnTwoSshHosts/own_percent_of_whole "$(calc "100 * $own / $whole")" %
echo "machine load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
