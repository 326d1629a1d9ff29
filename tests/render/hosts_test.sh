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

start_ssh_hosts "$sshd"

copy_scene "$work/scene"
whole_render "$work/scene/STILL.CAD" 320 240 "$work/whole.png" || fail "no reference render"

# Two hosts.
if "$molvex" --render "$work/two.png" --size 320x240 --bands 4 --hosts "$work/hosts" "$work/scene/STILL.CAD" \
    2>"$work/two.err"; then
    "$same" "$work/whole.png" "$work/two.png" || fail "the bands of two hosts differ from the whole render"
else
    cat "$work/two.err" >&2
    fail "the render on two hosts failed"
fi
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
if "$molvex" --render "$work/closed.png" --size 320x240 --bands 4 --hosts "$work/hosts-closed" \
    "$work/scene/STILL.CAD" 2>"$work/closed.err"; then
    "$same" "$work/whole.png" "$work/closed.png" || fail "the bands of one host differ from the whole render"
    grep -q "host $user@127.0.0.1 (line 1) does not answer (ssh: connect to host 127.0.0.1 port $closed" \
        "$work/closed.err" || fail "the closed port is not told: $(cat "$work/closed.err")"
    grep -q "4 of 4 bands" "$work/closed.err" || fail "not every band was done"
else
    cat "$work/closed.err" >&2
    fail "the render with one host down failed"
fi

# A host that goes down once the job folder is there: the bands sent to it
# fail and run again on the other host; the picture is whole.
{ login D "$port"; login A "$port"; } >"$work/hosts-down"
if "$molvex" --render "$work/down.png" --size 320x240 --bands 4 --hosts "$work/hosts-down" \
    "$work/scene/STILL.CAD" 2>"$work/down.err"; then
    "$same" "$work/whole.png" "$work/down.png" || fail "the bands run again differ from the whole render"
    grep -q "failed on $user@127.0.0.1 (line 1): host D went down; it runs again on another host" \
        "$work/down.err" || fail "the host that went down is not told: $(cat "$work/down.err")"
    grep -q "4 of 4 bands" "$work/down.err" || fail "not every band was done"
else
    cat "$work/down.err" >&2
    fail "the render with a host going down failed"
fi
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
