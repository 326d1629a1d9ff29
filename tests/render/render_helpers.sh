# What the render tests share; sourced by each, after it has set molvex and
# same (the programs under test and the picture comparer).
#
# Every test works in a folder of its own ($work), removed at the end with
# everything its daemons left, whatever happens; the job folders of the
# renders go into $work/tmp (TMPDIR), so that a test sees what was left.

work=$(mktemp -d)
work=$(cd "$work" && pwd -P)
mkdir -p "$work/tmp"
export TMPDIR=$work/tmp
fixture=$(cd "$(dirname "${BASH_SOURCE[0]}")/scene" && pwd -P)
failures=0
cleanups=()

# Runs the clean-ups registered with on_exit in reverse order, then removes
# the work folder.
finish() {
    local i
    for ((i = ${#cleanups[@]} - 1; i >= 0; i--)); do eval "${cleanups[i]}" || true; done
    rm -rf "$work"
}
trap finish EXIT
on_exit() { cleanups+=("$1"); }

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The fixture scene copied into the named folder.
copy_scene() {
    mkdir -p "$1"
    cp -R "$fixture/." "$1/"
}

# The reference: the scene exported by File/Export in a headless session
# (the " Pov" button, whole.pov) and rendered by one POV-Ray run of the
# whole picture with the options the render gives its bands, antialiasing on.
#   whole_render SCENE.CAD WIDTH HEIGHT OUT.png
whole_render() {
    local scene=$1 width=$2 height=$3 out=$4 folder
    folder=$(dirname "$scene")
    printf 'menu 0 6\nclick 207 207\nanswer whole.pov\n' >"$work/export.script"
    "$molvex" --headless --script "$work/export.script" "$scene" >/dev/null || return 1
    (cd "$folder" && povray +MV1.0 +HIwhole_C.INC +Iwhole.pov "+W$width" "+H$height" +A0.3 +FN "+O$out" -D -P \
        >"$work/whole.log" 2>&1) || { cat "$work/whole.log" >&2; return 1; }
    rm -f "$folder/whole.pov" "$folder/whole_C.INC"
}

# A TCP port of the loopback that nothing listens on now.
free_port() {
    local port
    for _ in $(seq 1 100); do
        port=$((20000 + RANDOM % 40000))
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return 0
        fi
    done
    return 1
}

# Waits up to 20 s for something to listen on the port.
wait_for_port() {
    for _ in $(seq 1 200); do
        (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# Waits up to $2 seconds for a process to end.
wait_for_end() {
    for _ in $(seq 1 $(($2 * 10))); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}

# POV-Ray processes working in a folder below the named one.
povray_below() {
    local pid
    for pid in $(pgrep -x povray || true); do
        case $(readlink "/proc/$pid/cwd" 2>/dev/null) in "$1"/*) echo "$pid" ;; esac
    done
}

# Starts a render in the background, waits until its progress names a band
# at work, sends SIGINT (Ctrl-C) and checks that it ends with code 1 within
# 30 s, leaving no job folder and no POV-Ray at work below the folder given.
#   interrupt_render FOLDER ARGS...
interrupt_render() {
    local below=$1 pid code
    shift
    # With job control on, a command in the background keeps SIGINT as a
    # command in the foreground of a terminal has it, rather than ignoring it.
    set -m
    "$molvex" --render "$work/interrupted.png" "$@" 2>"$work/interrupt.err" &
    pid=$!
    set +m
    for _ in $(seq 1 600); do
        grep -q ': band ' "$work/interrupt.err" && break
        sleep 0.1
    done
    grep -q ': band ' "$work/interrupt.err" || fail "no band started before the interrupt"
    kill -INT "$pid"
    if ! wait_for_end "$pid" 30; then
        kill -KILL "$pid"
        fail "the render did not end within 30 s of Ctrl-C"
    fi
    wait "$pid" && code=0 || code=$?
    [ "$code" = 1 ] || fail "an interrupted render ended with code $code, not 1"
    [ ! -e "$work/interrupted.png" ] || fail "an interrupted render left a picture"
    [ -z "$(ls -A "$TMPDIR")" ] || fail "an interrupted render left $(ls "$TMPDIR")"
    [ -z "$(povray_below "$below")" ] || fail "POV-Ray still runs after Ctrl-C"
}

# The end of a test: its verdict as the exit code.
verdict() {
    if [ "$failures" -gt 0 ]; then
        echo "$failures checks failed" >&2
        exit 1
    fi
    echo "all checks passed"
}
