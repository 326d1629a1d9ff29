# Shell functions the window tests share, sourced by each of them once it
# has set `molvex` (the program) and `test_name` (the start of its
# messages): the virtual X server and the work folder, starting the
# program and finding its window, clicking and typing into it, and waiting
# for it to end. Positions are the picture's
# pixels, counted from the window's top-left corner.

fail() { echo "$test_name: $*" >&2; exit 1; }

# Runs the test again under a virtual X server of its own unless it has a
# display; called with the test's arguments.
need_display() {
    if [ -z "${DISPLAY:-}" ]; then
        exec "$(dirname "${BASH_SOURCE[0]}")/with_display.sh" 1280x1024 "$0" "$@"
    fi
}

# A fresh folder $work, removed when the test ends, with the folders named
# as arguments made in it. The program and the window manager the test
# started last ($pid, $wm) are ended with it.
make_work_folder() {
    work=$(mktemp -d)
    pid=
    wm=
    trap 'kill $pid $wm 2>/dev/null || true; rm -rf "$work"' EXIT
    for folder in "$@"; do mkdir "$work/$folder"; done
}

# Runs the command (a function of the test, say) in $work/window and in
# $work/headless: the folders of the window's session and of a headless
# session doing the same, whose screenshots the window is compared with.
in_both_folders() {
    for folder in "$work/window" "$work/headless"; do (cd "$folder" && "$@"); done
}

# Plays the arguments, one script line each, in a headless session in
# $work/headless.
play_headless() {
    (cd "$work/headless" && printf '%s\n' "$@" | "$molvex" --headless --script -) ||
        fail "the headless session failed"
}

# The id of the first window titled $1, or with the scene's name in front
# ("*untitled — MOLVEX" for MOLVEX), or nothing.
window_titled() {
    xdotool search --name "^(.* )?$1\$" 2>/dev/null | head -n 1 || true
}

# Waits up to $3 seconds (ten unless given) for a window titled $1 to be
# there, or with "gone" as $2 to be gone; sets found to its id. Returns 1
# when the time is up first.
await_window() {
    for _ in $(seq $((${3:-10} * 10))); do
        found=$(window_titled "$1")
        if [ "${2:-}" = gone ]; then [ -z "$found" ] && return 0; else [ -n "$found" ] && return 0; fi
        sleep 0.1
    done
    return 1
}

# Starts the program with the arguments and waits for its window; sets pid
# and wid. Its standard error goes to $molvex_stderr when that is set, and
# its standard output, where each bell is a BEL character, is added to
# $molvex_stdout when that is set. It keeps its state (recovery copies,
# recent scenes) in $XDG_STATE_HOME when the test sets that, else in
# $work/state, never in the user's. The virtual server now and then refuses
# a client that connects while another one does; the program then ends with
# code 1 at once, and is started again. Returns 1 when no window appeared.
start_window() {
    for _ in 1 2 3; do
        (
            if [ -n "${molvex_stdout:-}" ]; then exec >>"$molvex_stdout"; fi
            if [ -n "${molvex_stderr:-}" ]; then exec 2>"$molvex_stderr"; fi
            XDG_STATE_HOME="${XDG_STATE_HOME:-$work/state}" exec "$molvex" "$@"
        ) &
        pid=$!
        wid=
        for _ in $(seq 100); do
            wid=$(window_titled MOLVEX)
            [ -n "$wid" ] && break
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        [ -n "$wid" ] && break
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    [ -n "$wid" ] || return 1
    sleep 0.5
}

# Starts a small window manager (openbox), for what only a window manager
# gives, and waits up to five seconds for it to take the screen; sets wm to
# its process id for the test to end.
start_window_manager() {
    openbox --sm-disable --config-file /dev/null 2>/dev/null &
    wm=$!
    for _ in $(seq 50); do
        [[ "$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null)" == *'window id'* ]] && break
        sleep 0.1
    done
}

# Clicks at a picture pixel of the main window (at a scale, 1 unless given).
click() {
    xdotool mousemove --window "$wid" $(($1 * ${3:-1})) $(($2 * ${3:-1}))
    sleep 0.15
    xdotool click 1
    sleep 0.3
}

# Presses a key in a window (the main window unless its id is given).
press_key() {
    xdotool windowfocus --sync "${2:-$wid}" 2>/dev/null || true
    xdotool key "$1"
    sleep 0.3
}

# Types the text into the prompt, then Enter.
answer() {
    xdotool type --delay 50 "$1"
    press_key Return
}

# The bells the program has rung so far: the BEL characters in
# $molvex_stdout.
bells_rung() {
    tr -cd '\a' <"$molvex_stdout" | wc -c
}

# Waits up to ten seconds for the window's title to become $1.
expect_title() {
    for _ in $(seq 100); do
        [ "$(xdotool getwindowname "$wid" 2>/dev/null)" = "$1" ] && return
        sleep 0.1
    done
    fail "$2: the title is '$(xdotool getwindowname "$wid")', not '$1'"
}

# Waits up to $3 seconds (five unless given) for the program to end, and
# requires exit code $1; $2 names the run in the messages.
expect_exit() {
    for _ in $(seq $((${3:-5} * 10))); do
        if ! kill -0 "$pid" 2>/dev/null; then
            set +e; wait "$pid"; code=$?; set -e
            [ "$code" -eq "$1" ] || fail "$2: exit code $code"
            return 0
        fi
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null
    fail "$2: still running after ${3:-5} seconds"
}
