# Writers of the configuration take turns: each `voxacurve config` holds an
# advisory lock on VOXA32VW.CFG.lock beside the file across its read, change
# and write. 20 pairs started at once, one setting the curve folder and one
# the BMP folder, keep both changes every time; a writer that finds the lock
# held for 5 seconds gives up in words, nothing written.
source "$(dirname "$0")/lib.sh"

prog=$WORK/prog
mkdir "$prog"
cp "$VOXACURVE" "$prog/voxacurve"
VOXACURVE=$prog/voxacurve
cfg=$prog/VOXA32VW.CFG

json_field() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))[sys.argv[2]])' "$@"; }

run config --curve-directory ''
expect_rc 0 "a fresh configuration"

lost=0
for i in $(seq 20); do
    mkdir "$WORK/c$i" "$WORK/b$i"
    "$VOXACURVE" config --curve-directory "$WORK/c$i" >"$WORK/c.out" 2>&1 &
    curves=$!
    "$VOXACURVE" config --bmp-directory "$WORK/b$i" >"$WORK/b.out" 2>&1 &
    bmp=$!
    wait "$curves" || fail "pair $i, curve folder: $(cat "$WORK/c.out")"
    wait "$bmp" || fail "pair $i, BMP folder: $(cat "$WORK/b.out")"
    grep -q "^Saved to $cfg$" "$WORK/c.out" "$WORK/b.out" || fail "pair $i: no \"Saved to\""
    run config --json
    echo "$OUT" >"$WORK/config.json"
    if [ "$(json_field "$WORK/config.json" curveDirectory)" != "$WORK/c$i/" ] \
        || [ "$(json_field "$WORK/config.json" bmpDirectory)" != "$WORK/b$i/" ]; then
        lost=$((lost + 1))
    fi
done
[ "$lost" = 0 ] || fail "$lost of 20 pairs lost a change"
[ -f "$cfg.lock" ] || fail "no lock file beside the configuration"

# Another writer holds the lock (this shell, through descriptor 9).
before=$(md5sum <"$cfg")
exec 9>"$cfg.lock"
flock 9
run config --curve-directory "$WORK/c1"
exec 9>&-
expect_rc 1 "config while the lock is held"
expect_in "$ERR" "voxacurve config: another program kept $cfg.lock locked for 5 seconds; nothing written" \
    "config while the lock is held"
[ -z "$OUT" ] || fail "printed while the lock was held: $OUT"
[ "$(md5sum <"$cfg")" = "$before" ] || fail "written while the lock was held"
run config --curve-directory "$WORK/c1"
expect_rc 0 "config once the lock is free"
echo "config concurrent: ok"
