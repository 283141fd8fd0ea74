#!/usr/bin/env bash
# The pictures in docs/pictures are what scripts/make-doc-pictures.sh makes
# now: made again into a temporary folder, each must equal the committed one
# byte for byte (voxacurve writes the same PNG bytes for the same input), and
# no picture may be missing or left over.
# Usage: test_pictures_current.sh VOXACURVE MAKE_EXAMPLES
set -euo pipefail
root=$(dirname "$0")/../..
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$root/scripts/make-doc-pictures.sh" "$1" "$2" "$work/pictures" >/dev/null
diff <(ls "$root/docs/pictures") <(ls "$work/pictures") \
    || { echo "FAIL: the pictures made are not the pictures committed (< committed, > made)" >&2; exit 1; }
stale=0
for picture in "$work"/pictures/*; do
    name=$(basename "$picture")
    cmp -s "$picture" "$root/docs/pictures/$name" \
        || { echo "FAIL: docs/pictures/$name is not what its recipe draws now (run scripts/make-doc-pictures.sh)" >&2; stale=1; }
done
[ "$stale" = 0 ] || exit 1
echo PASS
