# A quit with "yes" keeps what `voxacurve config` saved while the viewer ran:
# the curve folder it set stays in the file, and the viewer's own change of
# the session (a finer impedance step by ctrl+Up) is saved beside it.
source "$E2E_DIR/lib.sh"

dir=$(make_program_dir)
cp "$(dirname "$VIEWER_BINARY")/voxacurve" "$dir/"
mkdir -p "$E2E_WORK/measurements"
start_viewer "$dir" /Init /:
wid=$(wait_window '^ Sonivex$')
sleep 1
"$dir/voxacurve" config --curve-directory "$E2E_WORK/measurements" >"$E2E_WORK/config.log" 2>&1 \
    || fail "voxacurve config: $(cat "$E2E_WORK/config.log")"
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
xdotool key ctrl+Up # no curve loaded: the impedance step, 5 Ohm to 2 Ohm
sleep 0.5
quit_viewer "$wid"

"$dir/voxacurve" config --json >"$E2E_WORK/config.json" || fail "voxacurve config --json"
field() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))[sys.argv[2]])' "$E2E_WORK/config.json" "$1"; }
[ "$(field curveDirectory)" = "$E2E_WORK/measurements/" ] \
    || fail "the folder voxacurve set was lost: $(field curveDirectory)"
[ "$(field impedanceStep)" = 2 ] || fail "the session's impedance step: $(field impedanceStep)"
echo "config saved meanwhile: ok"
