#!/usr/bin/env bash
# Runs a command under a virtual X server of its own, so that window tests
# started together never share a screen. The server picks a display number
# no other server holds and says which (-displayfd), and admits only
# clients that show the cookie of a private authority file; it listens on
# no network, and ends with the command, whose exit code is the script's.
# It does not reset when its last client goes (-noreset): a client that
# connected during the reset would be refused.
#   with_display.sh WIDTHxHEIGHT COMMAND [ARGUMENT...]
set -euo pipefail
size=$1
shift

folder=$(mktemp -d)
server=
command=
end() {
    trap - EXIT
    [ -n "$command" ] && kill "$command" 2>/dev/null
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    rm -rf "$folder"
}
trap end EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

# The server reads every cookie of the file at its start, whatever display
# an entry names; the clients look for their display's own entry.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
xauth -q -f "$folder/authority" add :0 MIT-MAGIC-COOKIE-1 "$cookie" 2>/dev/null
Xvfb -displayfd 3 -auth "$folder/authority" -nolisten tcp -noreset -screen 0 "${size}x24" \
    3>"$folder/display" 2>"$folder/server.log" &
server=$!
for _ in $(seq 200); do
    [ -s "$folder/display" ] && break
    if ! kill -0 "$server" 2>/dev/null; then
        echo "with_display.sh: the virtual X server did not start:" >&2
        cat "$folder/server.log" >&2
        exit 1
    fi
    sleep 0.05
done
[ -s "$folder/display" ] || { echo "with_display.sh: the virtual X server gave no display in 10 s" >&2; exit 1; }
number=$(head -n 1 "$folder/display")
xauth -q -f "$folder/authority" add ":$number" MIT-MAGIC-COOKIE-1 "$cookie"
export DISPLAY=":$number" XAUTHORITY="$folder/authority"

# In the background, so that a signal to the script ends the command and
# the server at once rather than once the command is done.
"$@" &
command=$!
set +e
wait "$command"
code=$?
set -e
command=
# A failure may be the server's: say whether it still ran, and what it said.
if [ "$code" -ne 0 ]; then
    kill -0 "$server" 2>/dev/null || echo "with_display.sh: the virtual X server had ended" >&2
    [ ! -s "$folder/server.log" ] || { echo "with_display.sh: the virtual X server said:" >&2; cat "$folder/server.log" >&2; }
fi
exit "$code"
