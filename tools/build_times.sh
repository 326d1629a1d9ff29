#!/usr/bin/env bash
# Times the two first builds a contributor waits for, each from a fresh
# clone of the commit checked out here: `make run` up to the program's
# start, and then `make test` (its build and its tests), and prints the
# units that took longest to compile.
#
#   tools/build_times.sh [--slowest N] [--runs N] [--keep]
#
# The clone is made in a temporary folder and removed afterwards (--keep
# leaves it and says where). --runs N times `make run` N times, each from a
# clone of its own, and prints every time and their median: on a virtual
# machine the same build takes a fifth more or less from one minute to the
# next, as its host's other work slows the cores. The Debian packages must be installed already
# (a first `make run` installs them), so that the times are the build's.
# No compiler cache is used: a fresh clone builds everything. The load of
# the machine is printed before and after, and each time with the seconds
# the host of a virtual machine took from its cores meanwhile, as the times
# mean little on a busy machine.
set -euo pipefail

slowest=15
runs=1
keep=0
while [ $# -gt 0 ]; do
    case $1 in
    --slowest) slowest=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    *) sed -n '7,13p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
    esac
done
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "--runs takes a count from 1" >&2; exit 2; }

root=$(git rev-parse --show-toplevel)
work=$(mktemp -d "${TMPDIR:-/tmp}/molvex-build-times.XXXXXX")
finish() {
    if [ "$keep" = 1 ]; then echo "the clone is kept in $work"; else rm -rf "$work"; fi
}
trap finish EXIT

commit=$(git -C "$root" rev-parse HEAD)
fresh_clone() {
    cd "$work"
    rm -rf molvex
    git clone --quiet --no-hardlinks "$root" molvex
    git -C molvex checkout --quiet "$commit"
    cd molvex
}

# Neither a compiler cache nor a launcher reaches the fresh build.
unset CCACHE_DIR CCACHE_BASEDIR CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

# The seconds all cores of this machine were kept waiting while the virtual
# machine's host ran something else (steal time), so far.
stolen_seconds() {
    awk -v hz="$(getconf CLK_TCK)" '$1 == "cpu" { printf "%.1f", $9 / hz }' /proc/stat
}

# Runs a command quietly and prints its wall-clock seconds, the processor
# seconds (user and system) it and its children took, and the seconds stolen
# from the cores meanwhile: on a busy machine the latter two say more. A
# command that fails is said to, with its last lines.
seconds_of() {
    local TIMEFORMAT='%R %U %S' times failed='' stolen
    stolen=$(stolen_seconds)
    times=$( { time "$@" >"$work/last.log" 2>&1; } 2>&1 ) || failed=' (FAILED)'
    stolen=$(awk -v before="$stolen" -v now="$(stolen_seconds)" 'BEGIN { printf "%.1f", now - before }')
    [ -z "$failed" ] || { tail -20 "$work/last.log" >&2; echo "failed: $*" >&2; }
    echo "$times" | tail -1 | awk -v failed="$failed" -v stolen="$stolen" \
        '{ printf "%8.1f s, processor %7.1f s, stolen %5.1f s%s", $1, $2 + $3, stolen, failed }'
}

echo "cores: $(nproc); load before: $(cut -d' ' -f1-3 /proc/loadavg)"
run_times=()
for ((run = 1; run <= runs; ++run)); do
    fresh_clone
    run_times+=("$(seconds_of make run ARGS=--version)")
done
steps_run=$(grep -c . build/.ninja_log || true)
test_time=$(seconds_of make test)
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"
for run_time in "${run_times[@]}"; do printf '%-30s %s\n' "make run from a fresh clone:" "$run_time"; done
if ((runs > 1)); then
    printf '%-30s %8.1f s\n' "  the median of $runs:" \
        "$(printf '%s\n' "${run_times[@]}" | awk '{ print $1 }' | sort -n |
            awk '{ t[NR] = $1 } END { print NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }')"
fi
printf '%-30s %s\n' "make test after it:" "$test_time"
tests_line=$(grep -E 'tests passed|tests failed' "$work/last.log" | tail -1)
echo "tests: $tests_line (of which running them: $(grep -E '^Total Test time' "$work/last.log" | sed 's/.*= *//'))"
echo "build steps: $((steps_run - 1)) for make run, $(($(grep -c . build/.ninja_log) - 1)) in all"

# .ninja_log: start and end in milliseconds, then the output's name.
echo
echo "slowest units (s):"
awk -F'\t' 'NR > 1 { printf "%8.1f  %s\n", ($2 - $1) / 1000, $4 }' build/.ninja_log |
    sort -rn | head -n "$slowest"
