#!/usr/bin/env bash
# Plants the slips of tools/slips.txt one at a time, builds, runs the tests
# and takes the slip out again, then prints which slips the tests caught.
# A slip is a one-line fault in a safety rule; each must make some test
# fail.
#
#   tools/plant_slips.sh [--list | --check] [--tests REGEX] [--table FILE] [NAME...]
#
# NAMEs choose slips of the table (all of them when none is given);
# --list prints the table's names and files; --check only looks whether
# each slip's text stands once in its file of the working tree, and builds
# nothing; --tests REGEX runs only the tests whose names match (ctest -R),
# for a quick look while writing a test: a slip's verdict counts only
# against the whole suite; --table FILE reads another table than
# tools/slips.txt.
#
# The working tree is never written: the slips are planted in a copy of it
# (its tracked files and the untracked ones that are not ignored, as they
# stand now) in build-slips/src, built in build-slips/build, and each
# copied file is put back as it was once its slip is tested, also when the
# run is interrupted. The tests run as `make test` runs them (ctest, three
# a core at a time), and a run of them stops at the first failure. Before the slips,
# the copy is built and tested as it is: the tests must pass there, or no
# verdict would mean anything. Each slip's build and test output is kept
# in build-slips/logs/NAME.log.
#
# Verdicts: "caught" (the tests failing that did), "survived" (every test
# passed), "not planted" (its file is missing, its text is not found or
# found more than once, or the program does not build with it).
# Exits 0 when every slip chosen was caught, 1 when one survived or was
# not planted, 2 when the run cannot be made.
set -uo pipefail

table=''
root=$(git rev-parse --show-toplevel) || exit 2
work=$root/build-slips
src=$work/src
bld=$work/build
logs=$work/logs

usage() {
    sed -n '7,16p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

# The table, read into four lists of the same length.
names=() files=() texts=() intos=()
read_table() {
    local line word value number=0 start=0
    local name='' file='' text='' into='' has_text=0 has_into=0
    end_slip() {
        if [ -z "$name$file$text$into" ] && [ "$has_text$has_into" = 00 ]; then return 0; fi
        if [ -z "$name" ] || [ -z "$file" ] || [ "$has_text" = 0 ] || [ -z "$text" ] || [ "$has_into" = 0 ]; then
            echo "$table:$start: a slip needs the lines slip, file, text (not empty) and into" >&2
            exit 2
        fi
        local known
        for known in "${names[@]}"; do
            [ "$known" != "$name" ] || { echo "$table:$start: a second slip named $name" >&2; exit 2; }
        done
        names+=("$name") files+=("$file") texts+=("$text") intos+=("$into")
        name='' file='' text='' into='' has_text=0 has_into=0
    }
    while IFS= read -r line || [ -n "$line" ]; do
        number=$((number + 1))
        line=${line%$'\r'}
        case $line in '#'*) continue ;; esac
        if [ -z "${line//[[:blank:]]/}" ]; then
            end_slip
            continue
        fi
        word=${line%%[[:blank:]]*}
        value=${line#"$word"}
        value=${value#"${value%%[![:blank:]]*}"}
        [ -n "$name$file$text$into" ] || [ "$has_text$has_into" != 00 ] || start=$number
        case $word in
        slip)
            [[ $value =~ ^[A-Za-z0-9-]+$ ]] || { echo "$table:$number: a slip's name is letters, digits and -" >&2; exit 2; }
            name=$value ;;
        file) file=$value ;;
        text) text=$value has_text=1 ;;
        into) into=$value has_into=1 ;;
        *) echo "$table:$number: unknown word '$word'" >&2; exit 2 ;;
        esac
    done <"$table"
    end_slip
}

only_tests=''
chosen=()
list=0
check=0
while [ $# -gt 0 ]; do
    case $1 in
    --list) list=1 ;;
    --check) check=1 ;;
    --tests) [ $# -ge 2 ] || usage; only_tests=$2; shift ;;
    --table) [ $# -ge 2 ] || usage; table=$(realpath -- "$2") || exit 2; shift ;;
    --help | -h) usage ;;
    -*) usage ;;
    *) chosen+=("$1") ;;
    esac
    shift
done

cd "$root" || exit 2
table=${table:-tools/slips.txt}
read_table
if [ "$list" = 1 ]; then
    for i in "${!names[@]}"; do printf '%-28s %s\n' "${names[$i]}" "${files[$i]}"; done
    exit 0
fi

# The slips to plant, as indexes into the table, in the table's order.
picked=()
for want in "${chosen[@]}"; do
    found=0
    for i in "${!names[@]}"; do [ "${names[$i]}" != "$want" ] || found=1; done
    [ "$found" = 1 ] || { echo "no slip named $want in $table (--list names them)" >&2; exit 2; }
done
for i in "${!names[@]}"; do
    if [ ${#chosen[@]} -eq 0 ]; then
        picked+=("$i")
    else
        for want in "${chosen[@]}"; do [ "${names[$i]}" != "$want" ] || { picked+=("$i"); break; }; done
    fi
done

# Why the slip's text cannot be planted in the file; nothing when it can.
unplantable() {
    local file=$1 text=$2 content
    if [ ! -f "$file" ]; then
        echo 'not planted (no such file)'
        return
    fi
    IFS= read -r -d '' content <"$file"
    local rest=${content#*"$text"}
    if [ "$rest" = "$content" ]; then
        echo 'not planted (text not found)'
    elif [[ $rest == *"$text"* ]]; then
        echo 'not planted (text found more than once)'
    fi
}

if [ "$check" = 1 ]; then
    bad=0
    for i in "${picked[@]}"; do
        why=$(unplantable "${files[$i]}" "${texts[$i]}")
        [ -z "$why" ] || bad=$((bad + 1))
        printf '%-28s %s\n' "${names[$i]}" "${why:-can be planted}"
    done
    echo "${#picked[@]} slips: $((${#picked[@]} - bad)) can be planted, $bad cannot"
    [ "$bad" = 0 ]
    exit
fi

mkdir -p "$src" "$logs"
exec 9>"$work/lock"
flock -n 9 || { echo "another run is using build-slips/" >&2; exit 2; }

# What is planted now (a file of the copy and its text before), and the
# build or test run going on: put back and ended whatever ends the script.
# Each run is a job of its own process group (set -m), which an interrupt
# of the script ends as a whole.
set -m
planted=''
job=''
put_back() {
    if [ -n "$planted" ]; then
        cp "$work/unplanted" "$planted" && planted=''
    fi
}
interrupted() {
    trap '' INT TERM HUP
    if [ -n "$job" ]; then
        kill -TERM -- "-$job" 2>/dev/null
        wait "$job" 2>/dev/null
    fi
    put_back
    echo >&2
    echo "interrupted: the copy in build-slips/src holds no slip; the working tree was never changed" >&2
    exit 130
}
trap interrupted INT TERM HUP
trap put_back EXIT

# Runs a command as a job, its output added to the log; its exit status.
run_logged() {
    local log=$1
    shift
    "$@" >>"$log" 2>&1 &
    job=$!
    wait "$job"
    local status=$?
    job=''
    return "$status"
}

# The copy made like the working tree: files copied when they differ (so
# that the build takes only those again), files gone from the tree removed.
sync_copy() {
    local -A kept=()
    local file
    while IFS= read -r -d '' file; do
        [ -f "$file" ] || continue
        kept[$file]=1
        if ! cmp -s "$file" "$src/$file"; then
            mkdir -p "$src/$(dirname "$file")"
            cp --preserve=mode "$file" "$src/$file" || return 1
        fi
    done < <(git ls-files -z --cached --others --exclude-standard)
    while IFS= read -r -d '' file; do
        [ -n "${kept[$file]:-}" ] || rm -f "$src/$file"
    done < <(cd "$src" && find . -type f -printf '%P\0')
}

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
ctest_options=(--test-dir "$bld" -j$(($(nproc) * 3)) --output-on-failure --stop-on-failure)
[ -z "$only_tests" ] || ctest_options+=(-R "$only_tests")

# Builds and tests the copy, output to the log: 0 when every test passes,
# 1 when one fails, 2 when the build fails.
build_and_test() {
    local log=$1
    run_logged "$log" cmake --build "$bld" || return 2
    run_logged "$log" env MOLVEX_REQUIRE_POVRAY=1 ctest "${ctest_options[@]}" || return 1
    return 0
}

# The tests a log's ctest run names as failed.
failed_tests() {
    sed -n '/The following tests FAILED:/,$p' "$1" | sed -n 's/^[[:blank:]]*[0-9]* - \(.*\) (.*)$/\1/p' |
        paste -sd ',' - | sed 's/,/, /g'
}

echo "copying the working tree to build-slips/src"
sync_copy || { echo "the copy could not be made" >&2; exit 2; }
if [ ! -f "$bld/build.ninja" ]; then
    cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >"$logs/configure.log" 2>&1 ||
        { echo "the copy does not configure: build-slips/logs/configure.log" >&2; exit 2; }
fi

echo "building and testing the copy as it is"
: >"$logs/unplanted.log"
build_and_test "$logs/unplanted.log"
case $? in
0) ;;
1) echo "the tests fail with no slip planted ($(failed_tests "$logs/unplanted.log")): build-slips/logs/unplanted.log" >&2
   exit 2 ;;
*) echo "the copy does not build: build-slips/logs/unplanted.log" >&2; exit 2 ;;
esac

verdicts=()
caught=0 survived=0 unplanted=0
count=${#picked[@]}
n=0
for i in "${picked[@]}"; do
    n=$((n + 1))
    name=${names[$i]} file=${files[$i]} text=${texts[$i]} into=${intos[$i]}
    log=$logs/$name.log
    : >"$log"
    printf '[%d/%d] %s (%s): ' "$n" "$count" "$name" "$file"
    started=$SECONDS
    verdict=$(unplantable "$src/$file" "$text")
    [ -n "$verdict" ] || IFS= read -r -d '' content <"$src/$file"
    if [ -z "$verdict" ]; then
        cp "$src/$file" "$work/unplanted"
        planted=$src/$file
        printf '%s' "${content%%"$text"*}$into${content#*"$text"}" >"$planted"
        build_and_test "$log"
        status=$?
        put_back
        case $status in
        0) verdict='survived' ;;
        1) verdict="caught ($(failed_tests "$log"))" ;;
        *) verdict='not planted (does not build)' ;;
        esac
    fi
    case $verdict in
    caught*) caught=$((caught + 1)) ;;
    survived*) survived=$((survived + 1)) ;;
    *) unplanted=$((unplanted + 1)) ;;
    esac
    [ "$verdict" != survived ] || verdict="survived (build-slips/logs/$name.log)"
    echo "$verdict, $((SECONDS - started)) s"
    verdicts+=("$(printf '%-28s %s' "$name" "$verdict")")
done

echo
echo "slips${only_tests:+ (only the tests matching $only_tests)}"
printf '%s\n' "${verdicts[@]}"
echo "$count slips: $caught caught, $survived survived, $unplanted not planted"
[ "$caught" = "$count" ]
