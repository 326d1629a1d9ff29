#!/usr/bin/env bash
# Installs the build into an empty folder, as a user does with
#   cmake --install BUILD --prefix DIR
# and checks that exactly the expected files arrive, that the installed
# program runs from there on its own, that the icons have their sizes, and
# that --version, the manual page and the desktop entry give one version.
#   install_test.sh CMAKE BUILD_DIR "ICON_SIZE..." [DATA_FILE...]
set -euo pipefail
cmake=$1
build=$2
read -r -a sizes <<<"$3"
shift 3

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

expected=(bin/molvex share/applications/molvex.desktop share/man/man1/molvex.1 share/mime/packages/molvex.xml)
for size in "${sizes[@]}"; do expected+=("share/icons/hicolor/${size}x${size}/apps/molvex.png"); done
for data in "$@"; do expected+=("share/molvex/$(basename "$data")"); done
want=$(printf '%s\n' "${expected[@]}" | sort)
got=$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort)
[ "$got" = "$want" ] || fail "installed files differ from the expected ones:
$(diff <(echo "$want") <(echo "$got") || true)"
[ -x "$prefix/bin/molvex" ] || fail "bin/molvex is not executable"

# PNG: the width and height are the big-endian words at bytes 16 and 20.
for size in "${sizes[@]}"; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/molvex.png
    read -r signature < <(od -An -tx1 -N8 "$icon" | tr -d ' ')
    [ "$signature" = 89504e470d0a1a0a ] || fail "$icon is not a PNG"
    read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$icon")
    width=$(((w1 << 24) | (w2 << 16) | (w3 << 8) | w4))
    height=$(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4))
    [ "$width" = "$size" ] && [ "$height" = "$size" ] ||
        fail "$icon is ${width}x${height}, not ${size}x${size}"
done

# The installed program alone, away from the build and the sources: a
# headless session ends at the end of its script and leaves its screenshot.
cd "$prefix"
echo "move 100 100" | "$prefix/bin/molvex" --headless --script - --screenshot "$prefix/end.png" ||
    fail "the installed program failed a headless session"
[ -s "$prefix/end.png" ] || fail "the installed program wrote no screenshot"

# The installed program finds its definition files in share/molvex: a
# sphere takes the first name of TEXTURES.DEF from the picker, and the
# export names it.
if [ -f "$prefix/share/molvex/TEXTURES.DEF" ]; then
    printf '%s\n' "menu 2 5" "answer 1" "answer" "answer" "answer" "menu 5" "click 200 129" \
        "menu 0 6" "click 207 207" "answer picked.pov" >"$prefix/pick.txt"
    "$prefix/bin/molvex" --headless --script "$prefix/pick.txt" ||
        fail "the installed program failed the picking session"
    first=$(head -n 1 "$prefix/share/molvex/TEXTURES.DEF" | tr -d '\r')
    grep -q "texture { $first }" "$prefix/picked.pov" ||
        fail "the installed program did not offer the names of share/molvex/TEXTURES.DEF"
fi

version=$("$prefix/bin/molvex" --version)
version=${version#MOLVEX }
grep -qx "X-MOLVEX-Version=$version" "$prefix/share/applications/molvex.desktop" ||
    fail "the desktop entry does not carry version $version"
grep -q "^\.TH MOLVEX 1 .*\"MOLVEX $version\"" "$prefix/share/man/man1/molvex.1" ||
    fail "the manual page does not carry version $version"

# Every option of the two usage lines has its place in the manual page.
for option in $("$prefix/bin/molvex" --help | head -n 3 | grep -o -- '--[a-z]*'); do
    grep -qF -- "\\-\\-${option#--}" "$prefix/share/man/man1/molvex.1" ||
        fail "the manual page does not describe $option"
done
echo "install test: ${#expected[@]} files installed and checked"
