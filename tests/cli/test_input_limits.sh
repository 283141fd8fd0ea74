# voxacurve's inputs beyond what they should be: partials whose length is
# not what their header announces (sparse files of gigabytes), file lists of
# millions of names, UTF-16 lists without a byte order mark, and too little
# memory for an input: each refused or said in words, exit 1, no core dump.
source "$(dirname "$0")/lib.sh"

# The address space is limited (KiB) so that a read of gigabytes or a list
# held at many times its size fails; not under AddressSanitizer, whose
# shadow memory alone needs terabytes of it.
limited() { # LIMIT_KIB ARGS...: runs voxacurve under the limit; sets OUT, ERR and RC
    local limit=$1
    shift
    [ -z "${ASAN_OPTIONS:-}" ] || limit=unlimited
    RC=0
    (ulimit -v "$limit"; "$VOXACURVE" "$@" >"$WORK/out" 2>"$WORK/err") || RC=$?
    OUT=$(cat "$WORK/out")
    ERR=$(cat "$WORK/err")
}

dir=$(examples)
mkdir "$WORK/one"
cp "$dir/SPEAKER.EA" "$WORK/one/"
run stats "$WORK/one" --partial -o "$WORK/one.part"
expect_rc 0 "a partial of one curve"
size=$(stat -c %s "$WORK/one.part")

# A partial made 3 GB long by a hole, and 3 GB of nothing: refused from
# their first bytes, nothing of the rest read.
cp "$WORK/one.part" "$WORK/sparse.part"
truncate -s 3G "$WORK/sparse.part"
truncate -s 3G "$WORK/hole.part"
limited 400000 stats --merge "$WORK/sparse.part" -o "$WORK/merged.csv"
expect_rc 1 "a partial with a 3 GB hole"
expect_in "$ERR" "sparse.part: not a usable partial of voxacurve stats: 3221225472 bytes, more than the" "the length refused"
[ ! -e "$WORK/merged.csv" ] || fail "written from a partial with a hole"
limited 400000 stats --merge "$WORK/hole.part" -o "$WORK/merged.csv"
expect_rc 1 "3 GB of zero bytes"
expect_in "$ERR" "hole.part: not a usable partial of voxacurve stats: it does not start with VOXASTAT" "no mark"
# One byte more or less than the values hold is still the checksum's and
# the decoder's to refuse; the partial as written merges.
head -c $((size - 1)) "$WORK/one.part" >"$WORK/short.part"
run stats --merge "$WORK/short.part"
expect_rc 1 "a partial one byte short"
run stats --merge "$WORK/one.part" -o "$WORK/merged.csv"
expect_rc 0 "the partial as written"
# A FIFO is refused before it is opened, which would wait for a writer.
mkfifo "$WORK/fifo.part"
RC=0
timeout 20 "$VOXACURVE" stats --merge "$WORK/fifo.part" 2>"$WORK/err" || RC=$?
ERR=$(cat "$WORK/err")
expect_rc 1 "a FIFO as partial"
expect_in "$ERR" "fifo.part: cannot be read" "the FIFO refused"

# Too little memory for a list of 30 million names: a sentence, exit 1,
# no output file begun. (Without a limit, under AddressSanitizer, there is
# memory enough.)
cd "$WORK"
if [ -z "${ASAN_OPTIONS:-}" ]; then
    { yes a || true; } | head -n 30000000 >"$WORK/huge-list"
    limited 400000 export --files-from "$WORK/huge-list" -o "$WORK/exported"
    expect_rc 1 "30 million names in 400 MB"
    expect_in "$ERR" "voxacurve export: not enough memory for these inputs" "out of memory said"
    [ -z "$(ls -A "$WORK/exported" 2>/dev/null)" ] || fail "files left by an export out of memory"
fi

# Two million copies of one name: held in memory in proportion to the list
# (10 MB here; about 130 MB beside the 80 MB any run takes), kept once, the
# repeats said in one line with their count.
cp "$dir/SPEAKER.EA" "$WORK/c.EA"
{ yes c.EA || true; } | head -n 2000000 >"$WORK/copies"
limited 300000 info --files-from "$WORK/copies"
expect_rc 0 "two million copies of one name in 300 MB"
[ "$(wc -l <<<"$OUT")" = 1 ] || fail "one file read: $(head -c 300 <<<"$OUT")"
[ "$ERR" = "voxacurve: c.EA: reached again as c.EA 1999999 times, counted once" ] \
    || fail "the copies not said once with their count: $(head -c 300 <<<"$ERR")"

# UTF-16 without its byte order mark given with -0 ("abc.EA" would be read
# as the names a, b, c, ., E and A): refused, no directory walked.
mkdir "$WORK/utf16"
cp "$dir/SPEAKER.EA" "$WORK/utf16/"
cd "$WORK/utf16"
printf 'a\0b\0c\0.\0E\0A\0' >"$WORK/le.list"
printf '\0a\0b\0c\0.\0E\0A' >"$WORK/be.list"
for list in le be; do
    run info --files-from "$WORK/$list.list" -0
    expect_rc 1 "UTF-16 ($list) without a mark"
    expect_in "$ERR" "the file list is UTF-16 text" "UTF-16 ($list) refused"
    [ -z "$OUT" ] || fail "UTF-16 ($list): files read: $OUT"
done

# render --each draws on threads: a curve text too large for the memory
# left is refused on its own (not the end of the process), the others drawn.
[ -z "${ASAN_OPTIONS:-}" ] || exit 0
cd "$WORK"
python3 -c "
import sys
with open(sys.argv[1], 'w') as f:
    f.writelines('%.4f 70\n' % (20 + i * 0.008) for i in range(2500000))
" "$WORK/big.frd"
cp "$dir/WOOFER.EA" "$WORK/one/"
limited 250000 render --each "$WORK/one/SPEAKER.EA" "$WORK/big.frd" "$WORK/one/WOOFER.EA" -o "$WORK/each"
expect_rc 1 "render --each of a text too large for the memory left"
expect_in "$ERR" "big.frd: not drawn: not enough memory for it" "the large text said"
[ "$(ls "$WORK/each")" = "$(printf 'SPEAKER.EA.png\nWOOFER.EA.png')" ] || fail "pictures: $(ls "$WORK/each")"
