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
# A scene that names files outside its folder is asked about as it opens:
# ANSWER_FIRST is the script's line that answers (the No button, say).
#   whole_render SCENE.CAD WIDTH HEIGHT OUT.png [ANSWER_FIRST]
whole_render() {
    local scene=$1 width=$2 height=$3 out=$4 first=${5:-} folder
    folder=$(dirname "$scene")
    printf '%s\nmenu 0 6\nclick 207 207\nanswer whole.pov\n' "$first" >"$work/export.script"
    "$molvex" --headless --script "$work/export.script" "$scene" >/dev/null || return 1
    (cd "$folder" && povray +MV1.0 +HIwhole_C.INC +Iwhole.pov "+W$width" "+H$height" +A0.3 +FN "+O$out" -D -P \
        >"$work/whole.log" 2>&1) || { cat "$work/whole.log" >&2; return 1; }
    rm -f "$folder/whole.pov" "$folder/whole_C.INC"
}

# Links in the folder BIN to every program of the FOLDERs but NAME (one
# of a later folder replaces one of the same name before it): the machine as
# it is where that program is not installed. One ln a folder links them all
# (two commands for each program took ten seconds of the test).
#   link_programs_but NAME BIN FOLDER...
link_programs_but() {
    local name=$1 bin=$2 folder
    shift 2
    mkdir -p "$bin"
    for folder in "$@"; do
        find "$folder/" -mindepth 1 -maxdepth 1 ! -name "$name" -exec ln -sf -t "$bin" {} +
    done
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
    local process
    for process in /proc/[0-9]*; do
        [ "$(cat "$process/comm" 2>/dev/null)" = povray ] || continue
        case $(readlink "$process/cwd" 2>/dev/null) in "$1"/*) echo "${process#/proc/}" ;; esac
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
    grep -q ': band ' "$work/interrupt.err" || { cat "$work/interrupt.err" >&2; fail "no band started before the interrupt"; }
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

# An sshd on a free loopback port (in $port) with a host key of its own,
# letting in four throwaway keys, each forced into a working folder of its
# own ($work/hostA to hostD), so that each key is a host of its own whose
# files must travel. Host C has every program but POV-Ray; host D goes down
# once the job folder is there. Every
# command a host runs is noted in $work/hostX.commands. login X PORT is
# the line of a hosts file for host X. With --quick-logins the sshd offers
# only the classic elliptic-curve key exchange: OpenSSH's default, a
# post-quantum hybrid, costs each login 0.14 s more processor time, which the
# ssh test's sixty-odd logins spend to no end; a benchmark keeps the default, as
# a user's hosts have it.
#   start_ssh_hosts SSHD [--quick-logins]
start_ssh_hosts() {
    local sshd=$1 key_exchange=''
    [ "${2:-}" = --quick-logins ] && key_exchange='KexAlgorithms curve25519-sha256'
    user=$(id -un)
    port=$(free_port)
    ssh_folder=$work/ssh
    mkdir -p "$ssh_folder" "$work/hostA" "$work/hostB" "$work/hostC" "$work/hostD" "$work/nopovray"
    ssh-keygen -q -t ed25519 -N '' -f "$ssh_folder/host_key"
    for key in A B C D; do ssh-keygen -q -t ed25519 -N '' -f "$ssh_folder/key$key"; done
    # A host without POV-Ray: a PATH of every program but povray.
    link_programs_but povray "$work/nopovray" /usr/bin /bin
    # Each key's commands run in its own folder; each command is noted there,
    # so the test sees that the job folder travelled (rsync) and the bands ran.
    forced() {
        printf 'command="cd %s && echo \\"$SSH_ORIGINAL_COMMAND\\" >>../host%s.commands && %sexec /bin/sh -c \\"$SSH_ORIGINAL_COMMAND\\"",no-pty,no-port-forwarding %s\n' \
            "$work/host$1" "$1" "$2" "$(cat "$ssh_folder/key$1.pub")"
    }
    # Host D answers the first three logins (the probe, and the job folder's
    # folder and transfer), then goes down: every band sent to it fails.
    local down='n=$(cat ../hostD.logins 2>/dev/null || echo 0); echo $((n + 1)) >../hostD.logins; if [ $n -ge 3 ]; then echo host D went down >&2; exit 255; fi; '
    {
        forced A ''
        forced B ''
        forced C "PATH=$work/nopovray "
        forced D "$down"
    } >"$ssh_folder/authorized_keys"
    cat >"$ssh_folder/sshd_config" <<CONFIG
Port $port
ListenAddress 127.0.0.1
HostKey $ssh_folder/host_key
PidFile $ssh_folder/sshd.pid
AuthorizedKeysFile $ssh_folder/authorized_keys
AllowUsers $user
StrictModes no
UsePAM no
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
$key_exchange
CONFIG
    echo "[127.0.0.1]:$port $(cat "$ssh_folder/host_key.pub")" >"$ssh_folder/known_hosts"
    # sshd run by root keeps its privilege separation in /run/sshd.
    if [ "$(id -u)" = 0 ]; then mkdir -p /run/sshd; fi
    "$sshd" -f "$ssh_folder/sshd_config" -E "$ssh_folder/sshd.log"
    on_exit 'kill "$(cat "$ssh_folder/sshd.pid")" 2>/dev/null'
    wait_for_port "$port" || { cat "$ssh_folder/sshd.log" >&2; fail "sshd did not start"; verdict; }

    login() {
        echo "1/ssh -p $2 -i $ssh_folder/key$1 -o UserKnownHostsFile=$ssh_folder/known_hosts -o BatchMode=yes -o IdentitiesOnly=yes -o ConnectTimeout=10 $user@127.0.0.1"
    }
    { login A "$port"; login B "$port"; } >"$work/hosts"
}

# The end of a test: its verdict as the exit code.
verdict() {
    if [ "$failures" -gt 0 ]; then
        echo "$failures checks failed" >&2
        exit 1
    fi
    echo "all checks passed"
}
