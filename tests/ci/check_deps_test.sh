#!/usr/bin/env bash
# The dependency checker's own cases, run against this machine's Debian
# packages: a few files of the list the build wrote pass with the Makefile's
# packages and fail without povray-includes, and single files pass or fail
# as their packages say, through alternatives, merged /usr, links of
# development packages and direct dependencies. The whole list is checked
# by `make check-deps`, not here: each file costs a look into dpkg's
# database, and the cases below need only a few.
#   check_deps_test.sh SOURCE_DIR OUTSIDE_FILES MAKE
set -euo pipefail
source_dir=$1
outside=$2
make=$3
check=$source_dir/.ci/check_deps
packages=$("$make" -s --no-print-directory -C "$source_dir" packages)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The path the build recorded for WHAT.
recorded() { awk -F'\t' -v what="$1" '$2 == what { print $3; exit }' "$outside"; }
hershey=$(recorded HERSHEY_FONT)
colors=$(recorded POVRAY_COLORS_INC)
png_runtime=$(readlink -f "$(recorded PNG::PNG)")
echo "own file" >"$work/own.txt"
[ -n "$hershey" ] && [ -n "$colors" ] && [ -n "$png_runtime" ] ||
    { echo "FAIL: the build's list lacks the font, colors.inc or libpng"; exit 1; }

failed=0
# expect NAME CODE TEXT LIST PACKAGE...: the check of LIST against the
# PACKAGEs exits with CODE and says TEXT.
expect() {
    local name=$1 code=$2 text=$3 list=$4
    shift 4
    local output status=0
    output=$("$check" "$list" "$@" 2>&1) || status=$?
    if [ "$status" -ne "$code" ] || ! grep -qF -- "$text" <<<"$output"; then
        echo "FAIL: $name: exit $status (wanted $code), wanted \"$text\" in:"
        echo "$output"
        failed=1
    fi
}
# one KIND WHAT PATH: a list of a single file.
one() {
    local file=$work/$2.txt
    printf '%s\t%s\t%s\n' "$1" "$2" "${3:-}" >"$file"
    echo "$file"
}

# A few lines of the build's own list: the font, colors.inc and libpng.
awk -F'\t' '$2 == "HERSHEY_FONT" || $2 == "POVRAY_COLORS_INC" || $2 == "PNG::PNG"' "$outside" >"$work/some.txt"
expect "files of this build with the Makefile's packages" 0 "all 3 outside files come from the packages in PACKAGES" \
    "$work/some.txt" $packages
expect "files of this build without povray-includes" 1 \
    "comes from the Debian package povray-includes, which is missing from PACKAGES: add it to PACKAGES in the Makefile" \
    "$work/some.txt" $(tr ' ' '\n' <<<"$packages" | grep -vx povray-includes)

expect "a font whose package is listed" 0 "hershey-fonts-data" \
    "$(one file HERSHEY_FONT "$hershey")" hershey-fonts-data
expect "a font whose package is not" 1 "$hershey (file for HERSHEY_FONT) comes from the Debian package hershey-fonts-data" \
    "$(one file HERSHEY_FONT "$hershey")" cmake povray
expect "a recommended package does not count" 1 "povray-includes, which is missing" \
    "$(one file POVRAY_COLORS_INC "$colors")" povray
expect "the compiler through its alternative" 0 "g++" \
    "$(one program CXX "$(command -v c++)")" g++
expect "a program under merged /usr" 0 "gzip" \
    "$(one program GZIP "$(command -v gzip)")" gzip
expect "a runtime library a listed package depends on" 0 "(through libpng-dev)" \
    "$(one library PNG "$png_runtime")" libpng-dev
expect "the same library with nothing that brings it" 1 "which is missing from PACKAGES" \
    "$(one library PNG "$png_runtime")" cmake
# A library that an imported target names bare (the model importer's
# "minizip") is listed by the file the linker takes for it.
minizip=$(recorded minizip)
if [ -z "$minizip" ] || [ ! -e "$minizip" ]; then
    echo "FAIL: the build's list lacks the library assimp::assimp names bare"
    failed=1
fi
expect "a library named bare, through the package that depends on it" 0 "(through libassimp-dev)" \
    "$(one library minizip "${minizip:-/nonexistent}")" libassimp-dev
expect "a find that failed" 1 "POVRAY was not found when the build was configured" \
    "$(one missing POVRAY)" povray
expect "a file of no package" 1 "was not installed by any Debian package" \
    "$(one file OWN "$work/own.txt")" cmake

exit $failed
