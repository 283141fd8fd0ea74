# voxacurve import of many texts into a directory: folders walked for
# texts, responses as --kind (EA by default), impedances as OHM, names as
# export makes them and collisions refused as there; a text whose kind is not
# its output's is refused in words, in either form.
source "$(dirname "$0")/lib.sh"

frd='* tweeter\n20 80.5 0\n1000 85 0\n20000 82 0\n'
zma='* woofer\n10 6.5 0\n100 30 0\n20000 9 0\n'
mkdir -p "$WORK/texts/sub" "$WORK/dest"
printf "$frd" >"$WORK/texts/tweeter.frd"
printf "$zma" >"$WORK/texts/WOOFER.ZMA"
printf 'Frequency (Hz),Impedance (Ohm),Phase (deg)\n10,6.5,0\n20000,9,0\n' >"$WORK/texts/sub/mid.csv"
printf '20 70\n20000 70\n' >"$WORK/texts/sub/room.TxT"
printf 'notes, not a curve\n' >"$WORK/texts/README.md"
cp "$WORK/texts/tweeter.frd" "$WORK/texts/sub/OLD.EA"

# The same curve files as the single form makes, named NAME.EA and NAME.OHM.
run import "$WORK/texts" -o "$WORK/dest" --length 4096
expect_rc 0 "import of a folder"
[ "$(cd "$WORK/dest" && ls | tr '\n' ' ')" = "WOOFER.OHM mid.OHM room.EA tweeter.EA " ] ||
    fail "files written: $(ls "$WORK/dest")"
"$VOXACURVE" import "$WORK/texts/tweeter.frd" -o "$WORK/ONE.EA" --length 4096
"$VOXACURVE" import "$WORK/texts/WOOFER.ZMA" -o "$WORK/ONE.OHM" --length 4096
cmp "$WORK/ONE.EA" "$WORK/dest/tweeter.EA" || fail "the folder form's response differs"
cmp "$WORK/ONE.OHM" "$WORK/dest/WOOFER.OHM" || fail "the folder form's impedance differs"
run info "$WORK/dest/mid.OHM"
expect_in "$OUT" "to 9.00 Ohm" "a CSV whose header names impedance"

# --kind names the responses' extension, in any case; impedances stay OHM.
rm -f "$WORK/dest"/*
run import "$WORK/texts/tweeter.frd" "$WORK/texts/WOOFER.ZMA" -o "$WORK/dest" --kind aa --length 4096
expect_rc 0 "--kind aa"
[ "$(cd "$WORK/dest" && ls | tr '\n' ' ')" = "WOOFER.OHM tweeter.AA " ] || fail "--kind aa wrote: $(ls "$WORK/dest")"
cmp "$WORK/ONE.EA" "$WORK/dest/tweeter.AA" || fail "--kind changed the values"
# The names of a list, as for the other commands.
rm -f "$WORK/dest"/*
printf '%s\n' "$WORK/texts/sub/room.TxT" | "$VOXACURVE" import --files-from - -o "$WORK/dest" --kind EE ||
    fail "import --files-from -"
[ -f "$WORK/dest/room.EE" ] || fail "--files-from wrote: $(ls "$WORK/dest")"

# Two texts of one name: the first is written, the other reported; a text
# that fails is reported with its line; the rest are written; exit 1.
rm -f "$WORK/dest"/*
mkdir -p "$WORK/d1" "$WORK/d2"
printf "$frd" >"$WORK/d1/a.frd"
printf '20 60\n20000 60\n' >"$WORK/d2/a.frd"
printf '20 60\n20000 60\n' >"$WORK/d2/a.csv"
printf '10 80\n30 80\n20 80\n' >"$WORK/d2/bad.frd"
printf "$frd" >"$WORK/d2/good.frd"
run import "$WORK/d1" "$WORK/d2" -o "$WORK/dest" --length 4096
expect_rc 1 "collisions and a bad text"
expect_in "$ERR" "d2/a.csv: not written: $WORK/dest/a.EA is the output of another file of this run" "a collision"
expect_in "$ERR" "d2/a.frd: not written: $WORK/dest/a.EA is the output of another file of this run" "a collision"
expect_in "$ERR" "bad.frd:3: the frequency 20 Hz does not rise above the 30 Hz of line 2" "the bad text"
[ "$(cd "$WORK/dest" && ls | tr '\n' ' ')" = "a.EA good.EA " ] || fail "written: $(ls "$WORK/dest")"
cmp "$WORK/ONE.EA" "$WORK/dest/a.EA" || fail "a.EA is not the first text's"

# Wrong command lines write nothing.
rm -f "$WORK/dest"/*
for args in "--kind OHM" "--kind XY" "--kind"; do
    # shellcheck disable=SC2086
    run import "$WORK/texts" -o "$WORK/dest" $args
    expect_rc 2 "import into a folder $args"
done
run import "$WORK/texts" -o "$WORK/missing/"
expect_rc 2 "a missing output directory"
run import "$WORK/texts/tweeter.frd" "$WORK/texts/WOOFER.ZMA" -o "$WORK/TWO.EA"
expect_rc 2 "two texts into one file"
expect_in "$ERR" "give -o DIR" "two texts into one file"
run import "$WORK/texts/tweeter.frd" -o "$WORK/K.EA" --kind EE
expect_rc 2 "--kind with -o OUT.EA"
[ -z "$(ls "$WORK/dest")" ] && [ ! -e "$WORK/TWO.EA" ] && [ ! -e "$WORK/K.EA" ] ||
    fail "a wrong command line wrote a file"

# A text of the other kind than OUT: refused in words, exit 1, nothing
# written, an existing file kept. Each row: text name, text, output, words.
printf 'Frequency,Magnitude\n20,6\n20000,8\n' >"$WORK/nokind.csv"
refusals=(
    "w.zma|$zma|X.EA|an impedance curve (a .zma text) cannot become the frequency response"
    "W.ZMA|$zma|X.aa|an impedance curve (a .ZMA text) cannot become the frequency response"
    "t.frd|$frd|X.OHM|a frequency response (a .frd text) cannot become the impedance curve"
    "z.csv|Frequency (Hz),Impedance (Ohm)\n20,6\n20000,8\n|X.EA|an impedance curve (by its header row)"
    "r.txt|Freq SPL\n20 80\n20000 80\n|X.OHM|a frequency response (by its header row) cannot become"
)
for row in "${refusals[@]}"; do
    IFS='|' read -r name text output words <<<"$row"
    printf "$text" >"$WORK/$name"
    printf 'old' >"$WORK/$output"
    run import "$WORK/$name" -o "$WORK/$output"
    expect_rc 1 "$name into $output"
    expect_in "$ERR" "$name: $words" "$name into $output"
    expect_in "$ERR" "import it into" "$name into $output"
    [ "$(cat "$WORK/$output")" = old ] || fail "$name changed $output"
    rm "$WORK/$output"
    run import "$WORK/$name" -o "$WORK/$output"
    [ ! -e "$WORK/$output" ] || fail "$name wrote $output"
done
# A CSV whose header names no kind takes the output's.
run import "$WORK/nokind.csv" -o "$WORK/NOKIND.OHM" --length 4096
expect_rc 0 "a CSV of no kind into OHM"
run info "$WORK/NOKIND.OHM"
expect_in "$OUT" "to 8.00 Ohm" "a CSV of no kind read as impedance"
echo "import folders: ok"
