#!/usr/bin/env bash
# molvex --render on other machines over ssh: an sshd started here on a
# free loopback port, with its own host key, lets in two throwaway keys,
# each forced into a working folder of its own, so that the two lines of
# the hosts file are two hosts whose files must travel. The stitched
# picture equals one POV-Ray render of the whole; then one line is a closed
# port (the render goes on on the other host and says which failed), one a
# host that goes down once the job folder is there (its bands run again on
# the other), one a host without POV-Ray (named), and Ctrl-C ends the bands
# on the hosts and removes everything there.
#   hosts_test.sh SSHD MOLVEX SAME_PICTURES
set -euo pipefail
sshd=$1
molvex=$2
same=$3
source "$(dirname "$0")/render_helpers.sh"

start_ssh_hosts "$sshd" --quick-logins

copy_scene "$work/scene"
whole_render "$work/scene/STILL.CAD" 320 240 "$work/whole.png" || fail "no reference render"

# Renders the still life in four bands on the hosts of the file $1 into
# $work/$2.png, what it says into $work/$2.err; fails, naming the render by
# $3, unless it ends well with the picture of the whole render.
render_on_hosts() {
    "$molvex" --render "$work/$2.png" --size 320x240 --bands 4 --hosts "$1" "$work/scene/STILL.CAD" \
        2>"$work/$2.err" || { cat "$work/$2.err" >&2; fail "the render on $3 failed"; }
    "$same" "$work/whole.png" "$work/$2.png" || fail "the bands on $3 differ from the whole render"
}

# Two hosts.
render_on_hosts "$work/hosts" two "two hosts"
for host in A B; do
    # rsync took the job folder there and brought band pictures back.
    grep -q "^rsync --server -" "$work/host$host.commands" || fail "no files travelled to host $host"
    grep -q "rsync --server --sender .* ./band-[0-9]*.png" "$work/host$host.commands" ||
        fail "no band came back from host $host"
    [ -z "$(ls -A "$work/host$host")" ] || fail "the render left $(ls "$work/host$host") on host $host"
done
grep -q "$user@127.0.0.1 (line [12]): band" "$work/two.err" || fail "the progress does not say what a host works on"
[ -z "$(ls -A "$TMPDIR")" ] || fail "the render left $(ls "$TMPDIR")"

# One host replaced by a closed port: told, and the picture still whole.
closed=$(free_port)
{ login A "$closed"; login B "$port"; } >"$work/hosts-closed"
render_on_hosts "$work/hosts-closed" closed "one host and a closed port"
grep -q "host $user@127.0.0.1 (line 1) does not answer (ssh: connect to host 127.0.0.1 port $closed" \
    "$work/closed.err" || fail "the closed port is not told: $(cat "$work/closed.err")"
grep -q "4 of 4 bands" "$work/closed.err" || fail "not every band was done with a closed port"

# A host that goes down once the job folder is there: the bands sent to it
# fail and run again on the other host; the picture is whole.
{ login D "$port"; login A "$port"; } >"$work/hosts-down"
render_on_hosts "$work/hosts-down" down "a host going down"
grep -q "failed on $user@127.0.0.1 (line 1): host D went down; it runs again on another host" \
    "$work/down.err" || fail "the host that went down is not told: $(cat "$work/down.err")"
grep -q "4 of 4 bands" "$work/down.err" || fail "not every band was done with a host going down"
[ -z "$(ls -A "$work/hostA")" ] || fail "the render left $(ls "$work/hostA") on host A"

# A host without POV-Ray fails the render, named.
{ login B "$port"; login C "$port"; } >"$work/hosts-nopovray"
printf 'old' >"$work/nopovray.png"
"$molvex" --render "$work/nopovray.png" --size 320x240 --hosts "$work/hosts-nopovray" "$work/scene/STILL.CAD" \
    2>"$work/nopovray.err" && code=0 || code=$?
[ "$code" = 1 ] || fail "a host without POV-Ray ended with $code, not 1"
grep -q "host $user@127.0.0.1 (line 2) has no POV-Ray" "$work/nopovray.err" ||
    fail "the host without POV-Ray is not named: $(cat "$work/nopovray.err")"
[ "$(cat "$work/nopovray.png")" = old ] || fail "a failed render changed the picture"

# Ctrl-C while the bands run on the hosts.
: >"$work/hostA.commands"
interrupt_render "$work" --size 1600x1200 --bands 8 --hosts "$work/hosts" "$work/scene/STILL.CAD"
for host in A B; do
    [ -z "$(ls -A "$work/host$host")" ] || fail "Ctrl-C left $(ls "$work/host$host") on host $host"
done
verdict
