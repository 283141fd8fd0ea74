# voxa32vw --help and --version print and end without a display (no X
# server, no Wayland, no Qt platform asked for); --version gives the number
# voxacurve --version gives; the manual page describes every option --help
# names; a standard output that cannot be written ends with exit code 1.
source "$(dirname "$0")/lib.sh"

viewer=$(dirname "$VOXACURVE")/voxa32vw
[ -x "$viewer" ] || fail "no viewer beside voxacurve: $viewer"
page=$(dirname "$0")/../../packaging/voxa32vw.1

# Runs the viewer without any display; sets OUT, ERR and RC.
run_viewer() {
    RC=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 10 "$viewer" "$@" \
        >"$WORK/out" 2>"$WORK/err" || RC=$?
    OUT=$(cat "$WORK/out")
    ERR=$(cat "$WORK/err")
}

run_viewer --help
expect_rc 0 "voxa32vw --help"
[ -z "$ERR" ] || fail "--help wrote to stderr: $ERR"
[ "$(head -1 <<<"$OUT")" = "usage: voxa32vw [/Init] [/:] [--new-window] [FILE...]" ] \
    || fail "--help starts with: $(head -1 <<<"$OUT")"
options=$(grep -oE '^  [-/][^ ]*' <<<"$OUT" | sed 's/^  //' | sort -u)
[ "$(wc -l <<<"$options")" = 5 ] || fail "--help names these options: $options"

run --version
expect_rc 0 "voxacurve --version"
expected=${OUT/voxacurve/voxa32vw}
run_viewer --version
expect_rc 0 "voxa32vw --version"
[ "$OUT" = "$expected" ] || fail "voxa32vw --version printed \"$OUT\", not \"$expected\""

# Help goes first wherever it stands, as for the other arguments.
run_viewer /Init some.EA --help
expect_rc 0 "voxa32vw /Init some.EA --help"
expect_in "$OUT" "usage: voxa32vw" "help among other arguments"

RC=0
env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$viewer" --help >/dev/full 2>"$WORK/err" || RC=$?
[ "$RC" = 1 ] || fail "--help > /dev/full ended with $RC"
expect_in "$(cat "$WORK/err")" "cannot write to the standard output" "--help > /dev/full"

# The page's text with its escapes for the minus and the fonts undone.
text=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\&//g' "$page")
missing=()
for option in $options; do
    grep -qE -- "^\.B $option\$" <<<"$text" || missing+=("$option")
done
[ ${#missing[@]} = 0 ] || fail "voxa32vw.1 has no entry for: ${missing[*]}"
echo "viewer help: ok ($(wc -l <<<"$options") options described)"
