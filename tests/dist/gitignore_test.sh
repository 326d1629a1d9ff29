#!/usr/bin/env bash
# The files a session started in the checkout writes there (make run) stay
# out of git, whatever the case of their names, and nothing that belongs to
# the repository is hidden. Exits 77 (skipped) outside a git checkout.
#   gitignore_test.sh GIT SOURCE_DIR
set -euo pipefail
git=$1
cd "$2"
"$git" rev-parse --is-inside-work-tree >/dev/null 2>&1 || exit 77

written=(STILLIFE.CAD stillife.cad Scene.Cad SCENE.TEX scene.tex SCENE.WRL scene.wrl
         MOLVEX.OUT molvex.out scene.pov SCENE.POV MOLVEX_C.INC scene_C.INC scene_c.inc
         MOLVEX.PI molvex.pi VASE.SWP vase.swp TUBE.EXT tube.ext TRI.RAW tri.raw PROFILE.PTH profile.pth
         preview.png)
for name in "${written[@]}"; do
    "$git" check-ignore -q --no-index "$name" || { echo "gitignore test: $name is not ignored" >&2; exit 1; }
done
hidden=$("$git" ls-files | "$git" check-ignore --no-index --stdin || true)
[ -z "$hidden" ] || { echo "gitignore test: files of the repository are ignored: $hidden" >&2; exit 1; }
echo "gitignore test: ${#written[@]} names a session writes are ignored, no file of the repository is"
