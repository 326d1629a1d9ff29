#!/usr/bin/env bash
# The installed scene type: a file manager reading the shared MIME database
# made from it (beside the types every desktop has) names a scene, in either
# case, as a MOLVEX scene and leaves other files alone; another program's
# type for .cad files wins over it; the desktop entry offers MOLVEX for it.
#   mime_test.sh CMAKE BUILD_DIR UPDATE_MIME_DATABASE GIO FREEDESKTOP_XML
set -euo pipefail
cmake=$1
build=$2
update=$3
gio=$4
freedesktop=$5

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "mime test: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >/dev/null
mime=$prefix/share/mime
cp "$freedesktop" "$mime/packages/"
"$update" "$mime"

scene=$'SPH 0.5 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1\r\n'
for name in STILLIFE.CAD vase.cad Mixed.Cad notes.txt; do printf '%s' "$scene" >"$prefix/$name"; done
type_of() {
    XDG_DATA_HOME=$prefix/share XDG_DATA_DIRS=$prefix/share \
        "$gio" info -a standard::content-type "$prefix/$1" | sed -n 's/^ *standard::content-type: //p'
}
for name in STILLIFE.CAD vase.cad Mixed.Cad; do
    [ "$(type_of "$name")" = application/x-molvex-scene ] || fail "$name is $(type_of "$name")"
done
[ "$(type_of notes.txt)" = text/plain ] || fail "notes.txt is $(type_of notes.txt)"

grep -qx 'MimeType=application/x-molvex-scene;' "$prefix/share/applications/molvex.desktop" ||
    fail "the desktop entry does not offer MOLVEX for its scenes"

# Another program's .cad files, registered at the common weight.
cat >"$mime/packages/other-cad.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-other-cad"><comment>Another program's drawing</comment><glob pattern="*.cad"/></mime-type>
</mime-info>
XML
"$update" "$mime"
[ "$(type_of STILLIFE.CAD)" = application/x-other-cad ] || fail "MOLVEX took another program's .cad files"
echo "mime test: scenes named in every case, another program's type wins"
