#!/usr/bin/env bash
# The installed scene type: a file manager reading the shared MIME database
# made from it (beside the types every desktop has) names a scene, in either
# case, as a MOLVEX scene and leaves other files alone; another program's
# type for .cad files wins over it; the desktop entry offers MOLVEX for it,
# and for the models the import reads, by the types the database has.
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

# The types the desktop entry offers MOLVEX for: its scenes', and the
# models' that the shared MIME database already has, every one of them a
# type the database knows; MOLVEX registers no type but its scenes'.
offered=$(sed -n 's/^MimeType=//p' "$prefix/share/applications/molvex.desktop" | tr ';' '\n' | sed '/^$/d')
offers() { grep -qxF "$1" <<<"$offered"; }
offers application/x-molvex-scene || fail "the desktop entry does not offer MOLVEX for its scenes"
while read -r type; do
    grep -qxF "$type" "$mime/types" || fail "the desktop entry offers MOLVEX for $type, which no one registered"
done <<<"$offered"
[ "$(grep -c '<mime-type ' "$mime/packages/molvex.xml")" -eq 1 ] || fail "MOLVEX registers types of its own for models"

# A model of each kind the import reads and the database names, as its tool
# begins it: the file manager offers MOLVEX for it.
printf 'solid part\nendsolid part\n' >"$prefix/part.stl"
printf 'v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n' >"$prefix/part.obj"
printf 'PK\003\004' >"$prefix/part.3mf"
printf '{"asset":{"version":"2.0"}}' >"$prefix/part.gltf"
printf 'glTF\002\000\000\000' >"$prefix/part.glb"
printf 'MM\000\000' >"$prefix/part.3ds"
printf 'FORM\000\000\000\004LWO2' >"$prefix/part.lwo"
printf 'LWSC\n3\n' >"$prefix/part.lws"
printf '0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n' >"$prefix/part.dxf"
printf 'BLENDER-v279' >"$prefix/part.blend"
cp "$prefix/part.stl" "$prefix/PART.STL"
for name in part.stl PART.STL part.obj part.3mf part.gltf part.glb part.3ds part.lwo part.lws part.dxf part.blend; do
    offers "$(type_of "$name")" || fail "the desktop entry does not offer MOLVEX for $name ($(type_of "$name"))"
done

# Another program's .cad files, registered at the common weight.
cat >"$mime/packages/other-cad.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-other-cad"><comment>Another program's drawing</comment><glob pattern="*.cad"/></mime-type>
</mime-info>
XML
"$update" "$mime"
[ "$(type_of STILLIFE.CAD)" = application/x-other-cad ] || fail "MOLVEX took another program's .cad files"
echo "mime test: scenes named in every case, another program's type wins, models offered by their own types"
