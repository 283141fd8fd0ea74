#!/usr/bin/env bash
# Makes the pictures the documentation shows (docs/pictures) by running the
# guide's recipes on the example curves: each picture named in a page as
# pictures/NAME is the file NAME a recipe wrote. So a picture always shows
# what its recipe's command draws. docs/screenshot.png, a picture of the
# viewer's window, is not made here.
# Usage: make-doc-pictures.sh VOXACURVE MAKE_EXAMPLES [OUTDIR]
# OUTDIR defaults to docs/pictures; its pictures are replaced.
set -euo pipefail
[ $# -ge 2 ] && [ $# -le 3 ] || { echo "usage: make-doc-pictures.sh VOXACURVE MAKE_EXAMPLES [OUTDIR]" >&2; exit 2; }
root=$(realpath "$(dirname "$0")/..")
out=${3:-$root/docs/pictures}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$root/scripts/doc-recipes.sh" "$1" "$2" "$work/try"

names=$(grep -ohE '\]\((docs/)?pictures/[^)]*\)' "$root/README.md" "$root"/docs/*.md \
    | sed -E 's/^\]\((docs\/)?pictures\///; s/\)$//' | sort -u)
[ -n "$names" ] || { echo "make-doc-pictures.sh: no pictures named in the documentation" >&2; exit 1; }
mkdir -p "$out"
rm -f "$out"/*.png
for name in $names; do
    drawn=$work/try/.recipes/pictures/$name
    [ -f "$drawn" ] || { echo "make-doc-pictures.sh: no recipe draws $name" >&2; exit 1; }
    cp "$drawn" "$out/$name"
    echo "$out/$name"
done
