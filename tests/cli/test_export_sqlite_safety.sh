# voxacurve export --format sqlite when things go wrong: two exports racing
# for one name, a killed export, a full TMPDIR, a foreign or locked
# database, a curve appended twice or on another grid, and names of up to
# 255 bytes.
source "$(dirname "$0")/lib.sh"
GUIDE=$(dirname "$0")/../../docs/voxacurve-archives.md

sql() { sqlite3 -batch -noheader "$@"; }
curves_in() { sql "$1" 'SELECT count(*) FROM curves'; }
dir=$(examples)

# Two new exports into one name: the one that ends second fails in words and
# leaves the first one's database alone. The first waits on its file list
# (a FIFO held open here) while the second runs to its end.
mkfifo "$WORK/list"
"$VOXACURVE" export --files-from "$WORK/list" --format sqlite -o "$WORK/race.db" \
    >"$WORK/first.out" 2>"$WORK/first.err" &
first=$!
exec 3>"$WORK/list"
run export "$dir" --format sqlite -o "$WORK/race.db"
expect_rc 0 "the second export, which ends first"
echo "$dir/MIC.AE" >&3
exec 3>&-
rc=0
wait $first || rc=$?
[ "$rc" = 1 ] || fail "the export that ended second: exit $rc ($(cat "$WORK/first.err"))"
expect_in "$(cat "$WORK/first.err")" "race.db: exists already" "the second export's words"
[ "$(curves_in "$WORK/race.db")" = 7 ] || fail "the first export's database was lost or changed"
[ -z "$(find "$WORK" -maxdepth 1 -name '.race.db*')" ] || fail "a temporary left: $(ls -a "$WORK")"

run export "$dir" --format sqlite -o "$WORK/base.db"
expect_rc 0 "export of the examples"

# A new export killed mid-way leaves no database under the name: a new
# export makes it, and removes the killed one's temporary.
mkdir "$WORK/many" "$WORK/killed"
write_curve "$WORK/many/C0.EA" 1 48000 16384 20000 20 \
    "[10 ** ((80 + 7 * math.sin(k / 97.0)) / 20) for k in range(8192)]"
for i in $(seq 1 150); do cp "$WORK/many/C0.EA" "$WORK/many/C$i.EA"; done
# Kills the export as soon as a file whose name matches PATTERN (find -name)
# is in DIR; sets RC to the export's exit code.
export_killed() { # DIR PATTERN ARGS...
    local where=$1 pattern=$2 pid
    shift 2
    "$VOXACURVE" export "$@" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 1 3000); do
        [ -n "$(find "$where" -maxdepth 1 -name "$pattern")" ] && break
        sleep 0.01
    done
    RC=0
    { kill -9 $pid && wait $pid; } 2>/dev/null || RC=$?
}
export_killed "$WORK/killed" '*k.db*' "$WORK/many" --format sqlite --ppo 1000 -o "$WORK/killed/k.db"
expect_rc 137 "the export, killed before its end"
[ ! -e "$WORK/killed/k.db" ] && [ ! -e "$WORK/killed/k.db-journal" ] \
    || fail "the killed export left: $(ls -a "$WORK/killed")"
[ -n "$(find "$WORK/killed" -name '.k.db*')" ] || fail "no temporary of the killed export to clean"
run export "$dir" --format sqlite -o "$WORK/killed/k.db"
expect_rc 0 "a new export after the killed one"
[ "$(ls -A "$WORK/killed")" = k.db ] || fail "left beside the database: $(ls -a "$WORK/killed")"
# An --append killed mid-way: the database is as before, the next --append adds.
export_killed "$WORK/killed" k.db-journal "$WORK/many" --format sqlite -o "$WORK/killed/k.db" --append
expect_rc 137 "the --append, killed before its end"
[ "$(curves_in "$WORK/killed/k.db")" = 7 ] || fail "the killed --append changed the database"
run export "$WORK/many/C1.EA" --format sqlite -o "$WORK/killed/k.db" --append
expect_rc 0 "--append after a killed --append"
[ "$(curves_in "$WORK/killed/k.db")" = 8 ] || fail "curves after --append: $(curves_in "$WORK/killed/k.db")"

# A database holding what the export did not make is refused, unchanged:
# a table named like the export's own working table, a trigger that never
# ends.
cp "$WORK/base.db" "$WORK/pending.db"
sql "$WORK/pending.db" "CREATE TABLE voxacurve_pending_points (curve, frequency, value);
    INSERT INTO voxacurve_pending_points VALUES (1, 1000, 999)"
run export "$WORK/many/C2.EA" --format sqlite -o "$WORK/pending.db" --append
expect_rc 1 "--append to a database with a table of the same name as the working one"
expect_in "$ERR" "pending.db: holds the table voxacurve_pending_points, which voxacurve export does not make" \
    "the foreign table named"
[ "$(sql "$WORK/pending.db" 'SELECT count(*) FROM curves; SELECT count(*) FROM points WHERE value = 999')" = \
    $'7\n0' ] || fail "the refused --append wrote into the database"
cp "$WORK/base.db" "$WORK/trigger.db"
sql "$WORK/trigger.db" "CREATE TRIGGER forever AFTER INSERT ON curves BEGIN
    SELECT count(*) FROM (WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT x FROM n);
    END"
RC=0
timeout 20 "$VOXACURVE" export "$WORK/many/C2.EA" --format sqlite -o "$WORK/trigger.db" --append \
    2>"$WORK/err" || RC=$?
ERR=$(cat "$WORK/err")
expect_rc 1 "--append to a database with a trigger"
expect_in "$ERR" "trigger.db: holds the trigger forever, which voxacurve export does not make" "the trigger named"

# Databases the export no longer writes or never wrote, refused unchanged.
while IFS='|' read -r change said; do
    cp "$WORK/base.db" "$WORK/changed.db"
    sql "$WORK/changed.db" "$change"
    before=$(sql "$WORK/changed.db" .dump)
    run export "$WORK/many/C2.EA" --format sqlite -o "$WORK/changed.db" --append
    expect_rc 1 "--append after: $change"
    expect_in "$ERR" "changed.db: $said" "--append after: $change"
    [ "$(sql "$WORK/changed.db" .dump)" = "$before" ] || fail "changed by the refused --append: $change"
done <<'CASES'
DROP TABLE curve_files; DROP TABLE voxacurve_export|made by an older voxacurve export, which kept no record of its settings and files
ALTER TABLE curves ADD COLUMN note TEXT|not a database of voxacurve export: the table curves was changed
UPDATE voxacurve_export SET format = 2|made by another version of voxacurve export (format 2, this one writes 1)
INSERT INTO voxacurve_export SELECT * FROM voxacurve_export|not a database of voxacurve export: more than one record of its format
DELETE FROM voxacurve_export|not a database of voxacurve export: no record of its format
CREATE VIEW loud AS SELECT * FROM points WHERE value > 90|holds the view loud, which voxacurve export does not make
CASES

# A database another program writes: --append waits a few seconds for it.
lock_for() { # SECONDS DB: holds a write lock on DB, from before this returns
    (echo 'BEGIN IMMEDIATE;'; sleep "$1"; echo 'COMMIT;') 2>/dev/null | sqlite3 "$2" >/dev/null 2>&1 &
    until ! sql "$2" 'BEGIN IMMEDIATE; ROLLBACK' 2>/dev/null; do sleep 0.02; done
}
lock_for 1 "$WORK/base.db"
run export "$WORK/many/C2.EA" --format sqlite -o "$WORK/base.db" --append
expect_rc 0 "--append to a database locked for a second"
[ "$(curves_in "$WORK/base.db")" = 8 ] || fail "the waiting --append added nothing"
lock_for 30 "$WORK/base.db"
locker=$!
run export "$WORK/many/C3.EA" --format sqlite -o "$WORK/base.db" --append
kill $locker 2>/dev/null || true
expect_rc 1 "--append to a database locked for long"
expect_in "$ERR" "base.db: database is locked" "the lock said"

# A curve is in a database once: the same file again, by another name or a
# link, is left out and said so; a copy or a changed file is another curve.
# Another grid or smoothing is refused.
mkdir "$WORK/batch"
for i in $(seq 1 20); do
    write_curve "$WORK/batch/C$i.EA" 1 48000 4096 20000 20 \
        "[10 ** ((80 + 7 * math.sin($i * 1.7 + k / 97.0) + (k % 13) / 5.0) / 20) for k in range(2048)]"
done
run export "$WORK/batch" --format sqlite -o "$WORK/batch.db"
expect_rc 0 "export of the batch"
ln -s C3.EA "$WORK/batch/link.EA"
ln "$WORK/batch/C4.EA" "$WORK/hard.EA"
(cd "$WORK" && "$VOXACURVE" export batch/C5.EA --format sqlite -o batch.db --append) 2>"$WORK/err"
expect_in "$(cat "$WORK/err")" "batch/C5.EA: in batch.db already as $WORK/batch/C5.EA, left out" "a relative name"
run export "$WORK/batch/C3.EA" "$WORK/batch/link.EA" "$WORK/hard.EA" --format sqlite -o "$WORK/batch.db" --append
expect_rc 0 "--append of curves already in the database"
expect_in "$ERR" "hard.EA: in $WORK/batch.db already as $WORK/batch/C4.EA, left out" "the hard link"
[ "$(grep -c 'already as' <<<"$ERR")" = 2 ] || fail "each repeat said once: $ERR"
[ "$(curves_in "$WORK/batch.db")" = 20 ] || fail "a curve counted twice: $(curves_in "$WORK/batch.db")"
run stats "$WORK/batch" --percentiles 50 -o -
stats_median=$(awk -F, 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == "P50 (dB)") c = i }
    $1 == "1000" { print $c }' <<<"$OUT")
query=$(sed -n '/^-- the median at 1 kHz, as stats/,/^```/p' "$GUIDE" | sed '$d')
sql_median=$(sql "$WORK/batch.db" <<<"$query")
awk -v a="$stats_median" -v b="$sql_median" 'BEGIN { d = a - b; exit !(d < 0.00006 && d > -0.00006) }' \
    || fail "median after the --append: stats $stats_median, SQL $sql_median"
# A file put back whole (as from a disk mounted again: a new inode, the same
# path, size and time of change) is the same; one replaced by another is not.
cp -p "$WORK/batch/C8.EA" "$WORK/C8.EA" && mv "$WORK/C8.EA" "$WORK/batch/C8.EA"
run export "$WORK/batch/C8.EA" --format sqlite -o "$WORK/batch.db" --append
expect_in "$ERR" "C8.EA: in $WORK/batch.db already as $WORK/batch/C8.EA, left out" "a file put back"
cp "$WORK/batch/C6.EA" "$WORK/copy.EA"
cp "$WORK/batch/C6.EA" "$WORK/C7.EA" && mv "$WORK/C7.EA" "$WORK/batch/C7.EA"
run export "$WORK/copy.EA" "$WORK/batch/C7.EA" --format sqlite -o "$WORK/batch.db" --append
expect_rc 0 "--append of a copy and a replaced file"
[ "$(curves_in "$WORK/batch.db")" = 22 ] || fail "a copy or a replaced file left out: $ERR"
for args in "--ppo 24" "--smooth 1/3" "--ppo 0"; do
    run export "$WORK/batch/C1.EA" --format sqlite -o "$WORK/batch.db" --append $args
    expect_rc 1 "--append with $args"
    expect_in "$ERR" "batch.db: holds curves at 48 points per octave, unsmoothed; --append adds only curves of the same --ppo and --smooth" \
        "--append with $args refused"
done
[ "$(curves_in "$WORK/batch.db")" = 22 ] || fail "a refused --append added curves"

# A full TMPDIR: the reason of the failed write, and no database.
if mkdir "$WORK/full" && mount -t tmpfs -o size=64k tmpfs "$WORK/full" 2>/dev/null; then
    trap 'umount "$WORK/full"; rm -rf "$WORK"' EXIT
    TMPDIR=$WORK/full run export "$WORK/batch" --format sqlite -o "$WORK/full.db"
    expect_in "$ERR" "full.db: cannot write the temporary file of points: No space left on device" "a full TMPDIR"
else
    echo "no tmpfs can be mounted here (not root?): a file size limit instead"
    RC=0
    (trap '' XFSZ; ulimit -f 64; "$VOXACURVE" export "$WORK/batch" --format sqlite -o "$WORK/full.db") \
        2>"$WORK/err" || RC=$?
    ERR=$(cat "$WORK/err")
    expect_in "$ERR" "full.db: cannot write the temporary file of points: File too large" "a file size limit"
fi
expect_rc 1 "an export with a full TMPDIR"
[ ! -e "$WORK/full.db" ] || fail "a database left by the failed export"

# Names of up to 255 bytes: a new database takes one; --append refuses one
# whose journal's name would not fit, before it reads a curve.
long=$WORK/$(printf 'L%.0s' $(seq 1 252)).db
run export "$dir" --format sqlite -o "$long"
expect_rc 0 "export into a name of 255 bytes"
[ "$(curves_in "$long")" = 7 ] || fail "the database of the long name"
run export "$WORK/batch/C1.EA" --format sqlite -o "$long" --append
expect_rc 1 "--append to a name of 255 bytes"
expect_in "$ERR" ".db: too long a name to append to: its journal's name would pass 255 bytes" "the long name"

# Values the viewer cannot draw, and a hole of 20 bins on the grid: said as
# the text export says them.
write_curve "$WORK/HOLE.EA" 1 48000 4096 20000 20 \
    "[0.0 if 500 <= k < 520 else 1.0 for k in range(2048)]"
run export "$WORK/HOLE.EA" --format sqlite -o "$WORK/hole.db"
expect_rc 0 "export of a curve with a hole"
expect_in "$ERR" "HOLE.EA: warning: 20 values the viewer cannot draw (<= 0, NaN or infinite) left out" \
    "the hole said"
exit 0
