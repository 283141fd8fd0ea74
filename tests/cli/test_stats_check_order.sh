# stats and check read the files of an archive on several threads and still
# report them in the order of the list: check's lines and the refusals of
# both on stderr name the files in that order, and the statistics are those
# of the same files read one after another.
source "$(dirname "$0")/lib.sh"

python3 "$(dirname "$0")/../../bench/make_curves.py" 300 "$WORK/archive" >/dev/null
rm "$WORK/archive"/*.dat
# Every seventh file cut short (refused), two impedance curves among the
# responses (refused by stats, not judged against response limits by check).
for i in $(seq 7 7 300); do
    f=$(printf '%s/CURVE%04d.EA' "$WORK/archive" "$i")
    head -c 100 "$f" >"$f.cut" && mv "$f.cut" "$f"
done
dir=$(examples)
cp "$dir/SPEAKER.OHM" "$WORK/archive/CURVE0150.OHM"
cp "$dir/WOOFER.OHM" "$WORK/archive/CURVE0290.OHM"
find "$WORK/archive" -type f | sort >"$WORK/all"

# The names of lines "NAME: ..." in their order.
names() { sed -n 's/^\(voxacurve: \)\{0,1\}\([^: ]*\): .*/\2/p'; }

# The files refused by stats (cut short, or impedance curves among
# responses), and the readable responses.
while read -r f; do
    n=$(basename "$f" | tr -dc 0-9)
    if ((10#$n % 7 == 0)) || [[ $f == *.OHM ]]; then echo "$f" >>"$WORK/refused"; else echo "$f" >>"$WORK/good"; fi
done <"$WORK/all"

run stats --files-from "$WORK/all" --ppo 6 -o "$WORK/stats.csv"
expect_rc 1 "stats with refused files"
[ "$(grep "refused:" <<<"$ERR" | names)" = "$(cat "$WORK/refused")" ] \
    || fail "stats refusals out of the list's order: $ERR"
run stats --files-from "$WORK/good" --ppo 6 -o "$WORK/good.csv"
expect_rc 0 "stats of the readable responses"
cmp -s "$WORK/stats.csv" "$WORK/good.csv" || fail "the statistics changed with the refused files"

# check: one line per file in the list's order, text and JSON.
"$VOXACURVE" stats --files-from "$WORK/good" --ppo 12 -o "$WORK/limits/" 2>/dev/null
run check --files-from "$WORK/all" --upper "$WORK/limits/p95.frd" --lower "$WORK/limits/p5.frd"
expect_rc 1 "check with refused files"
lines=$(head -n "$(wc -l <"$WORK/all")" <<<"$OUT" | names)
[ "$lines" = "$(cat "$WORK/all")" ] || fail "check's lines out of the list's order"
run check --files-from "$WORK/all" --upper "$WORK/limits/p95.frd" --json
json=$(python3 -c 'import json, sys; print("\n".join(f["name"] for f in json.load(sys.stdin)["files"]))' <<<"$OUT")
[ "$json" = "$(cat "$WORK/all")" ] || fail "check's JSON elements out of the list's order"
echo PASS
