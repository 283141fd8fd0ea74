# voxacurve --help names every command with a line of what it does;
# voxacurve COMMAND --help prints that command's usage and its options, a
# line each, and nothing else runs.
source "$(dirname "$0")/lib.sh"

run --help
expect_rc 0 "--help"
# The lines of the commands: "  NAME  what it does", between "commands:" and
# the first empty line.
listed=$(sed -n '/^commands:$/,/^$/p' <<<"$OUT" | sed -n 's/^  \([a-z][a-z]*\)  *\([^ ].*\)/\1/p')
[ "$listed" = "$(printf '%s\n' info export import render stats check limits config thumbnail)" ] ||
    fail "--help lists the commands: $listed"
expect_in "$OUT" "  --version  " "--help names --version"

for command in $listed; do
    # Also after other arguments, before which nothing is done.
    for args in "$command --help" "$command -h" "$command $WORK/no-such-file --help"; do
        # shellcheck disable=SC2086
        run $args
        expect_rc 0 "$args"
        [ -z "$ERR" ] || fail "$args wrote to stderr: $ERR"
        [[ "$OUT" == "usage: voxacurve $command "* ]] || fail "$args: no usage line first: $OUT"
        # The summary of the overview, on a line of its own.
        summary=$(sed -n "s/^  $command  *//p" <<<"$("$VOXACURVE" --help)" | head -n 1)
        grep -qxF -- "$summary" <<<"$OUT" || fail "$args: no line \"$summary\" in: $OUT"
    done
    # Every option of the usage lines has a line of its own under "options:".
    usage_options=$(grep '^ *\(usage: \)\?voxacurve ' <<<"$OUT" | grep -oE '[][ |(]--?[a-z0-9][a-z0-9-]*' |
        sed 's/^.//' | sort -u || true)
    for option in $usage_options; do
        sed -n '/^options:$/,/^$/p' <<<"$OUT" | grep -qE -- "^  $option( |\$)" ||
            fail "$command --help: no line for $option"
    done
done
[ ! -e "$WORK/no-such-file" ] || fail "--help ran the command"

# Which kind to choose, as the viewer's Load... menu names them.
run import --help
for line in "EA  Loudspeaker (electrical-acoustical)" "EE  Electrical systems (e.g. Amplifiers)" \
    "AE  Microphons  (acoustical-elecrical)" "AA  Room transfer function" "--kind K" "NAME.OHM"; do
    expect_in "$OUT" "$line" "import --help"
done

# A wrong option still says how the command is used, on stderr, exit 2.
run import --frobnicate
expect_rc 2 "import --frobnicate"
expect_in "$ERR" "usage: voxacurve import FILE -o OUT" "import --frobnicate"
# The help on a full disk is not written: exit 1.
RC=0
"$VOXACURVE" import --help >/dev/full 2>"$WORK/err" || RC=$?
expect_rc 1 "import --help > /dev/full"
echo "help: ok"
