#!/usr/bin/env bash
# A save and an export traced at the system calls: every rename of a
# temporary file into place follows an fsync of that file, and the folder
# is synced after it, so that neither the text nor its name can be lost
# once the program took the file for written.
#   sync_test.sh MOLVEX STRACE
set -euo pipefail
molvex=$1
strace=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
work=$(cd "$work" && pwd -P)
printf '"SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"\r\n' >"$work/still.cad"
printf '"Jade"\r\n' >"$work/still.tex"
# Open the scene (the first file in the browser, below ".."), Save As "copy", then
# Export to out.pov (POV-Ray, the first raytracer).
cat >"$work/session.txt" <<'SCRIPT'
menu 0 1
click 270 141
menu 0 4
answer copy
menu 0 6
click 207 207
answer out.pov
SCRIPT

cd "$work"
# The leak checker of a sanitizer build cannot run under ptrace.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
"$strace" -f -y -o "$work/trace.txt" -e trace=fsync,fdatasync,rename,renameat,renameat2 \
    "$molvex" --headless --script "$work/session.txt" >/dev/null

for file in copy.CAD copy.TEX copy.WRL out.pov; do
    [ -f "$work/$file" ] || { echo "FAIL: $file was not written"; ls -A "$work"; exit 1; }
done

# Each line: "PID call(args) = result". A descriptor shows as N</path>.
awk -v work="$work" '
function absolute(name) { return name ~ /^\// ? name : work "/" name }
function folder_of(name) { sub(/\/[^\/]*$/, "", name); return name }
function clean(name) { gsub(/\/\.\//, "/", name); return name }
/ (fsync|fdatasync)\(/ && / = 0$/ {
    match($0, /<[^>]*>/)
    path = substr($0, RSTART + 1, RLENGTH - 2)
    synced[path] = 1
    delete waiting[path]
    next
}
/ rename(at2?)?\(/ && / = 0$/ {
    n = split($0, quoted, "\"")
    from = clean(absolute(quoted[2])); to = clean(absolute(quoted[4]))
    ++renames
    if (!(from in synced)) { print "FAIL: " from " renamed to " to " without an fsync before"; failed = 1 }
    waiting[folder_of(to)] = to
}
END {
    for (f in waiting) { print "FAIL: the folder " f " was not synced after " waiting[f] " took its place"; failed = 1 }
    if (renames < 4) { print "FAIL: " renames + 0 " renames traced, expected the three scene files and the export"; failed = 1 }
    exit failed
}' "$work/trace.txt" || { cat "$work/trace.txt"; exit 1; }
echo "every rename follows an fsync of its file and precedes an fsync of its folder"
