#!/usr/bin/env bash
# Runs the recipes of the voxacurve guide and the README as a reader would: in one folder
# holding the example curves, page after page, block after block, with
# voxacurve on the PATH. Fails when a recipe exits otherwise than its marker
# says or prints otherwise than the output shown below it.
#
# Usage: doc-recipes.sh VOXACURVE MAKE_EXAMPLES FOLDER
# FOLDER must not exist; the recipes run in it and leave their files there,
# the PNG pictures they drew in FOLDER/.recipes/pictures.
#
# Markers, each on the line right above a fenced block (see docs/development.md):
#   <!-- recipe -->            a shell block that must exit 0
#   <!-- recipe exit=N -->     a shell block that must exit N
#   <!-- recipe file=NAME -->  a block saved as NAME in the folder (a query, a list)
#   <!-- output -->            what the recipe before it prints: its standard
#                              output, then its standard error
set -euo pipefail

[ $# = 3 ] || { echo "usage: doc-recipes.sh VOXACURVE MAKE_EXAMPLES FOLDER" >&2; exit 2; }
voxacurve=$(realpath "$1")
make_examples=$(realpath "$2")
folder=$3
root=$(realpath "$(dirname "$0")/..")
# The pages in the order a reader meets them: later pages use what earlier
# recipes made (the batches, the limits, the texts). The README's tour comes
# last: it uses the guide's batches.
pages=(docs/voxacurve.md docs/voxacurve-drivers.md docs/voxacurve-texts.md docs/voxacurve-archives.md README.md)

# A page with recipes that is not in the list would never run.
for page in "$root"/README.md "$root"/docs/*.md; do
    name=${page#"$root"/}
    if grep -q '^<!-- recipe' "$page" && [[ " ${pages[*]} " != *" $name "* ]]; then
        echo "FAIL: $name has recipes but is not in the pages of scripts/doc-recipes.sh" >&2
        exit 1
    fi
done

mkdir "$folder"
folder=$(realpath "$folder")
blocks=$folder/.recipes
mkdir "$blocks" "$folder/bin"
ln -s "$voxacurve" "$folder/bin/voxacurve"
export PATH=$folder/bin:$PATH
"$make_examples" "$folder"

# Cut the pages into blocks: NNN.sh (with NNN.exit) or NNN.file (with
# NNN.name), and NNN.out for the output shown after recipe NNN.
n=0
for page in "${pages[@]}"; do
    awk -v dir="$blocks" -v page="$page" -v start="$n" '
        function fail(why) { print "FAIL: " page ":" NR ": " why > "/dev/stderr"; bad = 1; exit 1 }
        BEGIN { n = start }
        /^<!-- recipe( (exit|file)=[^ ]+)? -->$/ {
            n++; id = sprintf("%s/%03d", dir, n); kind = "sh"; expect = 0
            if ($3 ~ /^exit=/) { expect = substr($3, 6) }
            if ($3 ~ /^file=/) { kind = "file"; print substr($3, 6) > (id ".name") }
            if (kind == "sh") { print expect > (id ".exit"); print page ":" NR + 1 > (id ".where") }
            target = id "." kind; want = "fence"; next
        }
        /^<!-- output -->$/ {
            if (n == start) fail("an output before any recipe")
            target = sprintf("%s/%03d.out", dir, n); want = "fence"; next
        }
        want == "fence" {
            if ($0 !~ /^```/) fail("a marker not right above a fenced block")
            if (target ~ /\.sh$/ && $0 !~ /^```sh$/) fail("a recipe that is no sh block")
            want = "body"; printf "" > target; next
        }
        want == "body" && /^```$/ { want = ""; close(target); next }
        want == "body" { print > target }
        END { if (!bad && want != "") fail("a block not closed"); if (!bad) print n > (dir "/count") }
    ' "$root/$page"
    n=$(cat "$blocks/count")
done
[ "$n" -gt 0 ] || { echo "FAIL: no recipes found in the guide" >&2; exit 1; }

failed=0
for ((i = 1; i <= n; i++)); do
    id=$(printf '%s/%03d' "$blocks" "$i")
    if [ -f "$id.file" ]; then
        cp "$id.file" "$folder/$(cat "$id.name")"
        continue
    fi
    rc=0
    touch "$id.stamp"
    (cd "$folder" && bash -euo pipefail "$id.sh" >"$id.stdout" 2>"$id.stderr") || rc=$?
    where=$(cat "$id.where")
    # The pictures a recipe drew, kept for scripts/make-doc-pictures.sh. Two
    # recipes drawing one picture (the README's tour repeats the guide's)
    # must draw it alike, or the picture would show only the last one.
    while IFS= read -r -d '' picture; do
        name=$(basename "$picture")
        if [ -f "$blocks/pictures/$name" ] && ! cmp -s "$picture" "$blocks/pictures/$name"; then
            echo "FAIL: the recipe at $where draws $name otherwise than an earlier recipe" >&2
            failed=1
        fi
        mkdir -p "$blocks/pictures"
        cp "$picture" "$blocks/pictures/$name"
    done < <(find "$folder" -maxdepth 1 -name '*.png' -newer "$id.stamp" -print0)
    if [ "$rc" != "$(cat "$id.exit")" ]; then
        echo "FAIL: the recipe at $where exits $rc, the guide says $(cat "$id.exit")" >&2
        sed 's/^/    /' "$id.stderr" >&2
        failed=1
    elif [ -f "$id.out" ] && ! cat "$id.stdout" "$id.stderr" | diff -u "$id.out" - >"$id.diff"; then
        echo "FAIL: the recipe at $where prints otherwise than the guide shows:" >&2
        sed 's/^/    /' "$id.diff" >&2
        failed=1
    fi
done
[ "$failed" = 0 ] || exit 1
echo "$n recipes ran as the guide says"
