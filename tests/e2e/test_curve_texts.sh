# Curve texts open where curve files open. An FRD and a ZMA named on the
# command line are drawn at the values they hold (87 dB, 6.5 Ohm); a drop of
# a text and a curve file from another program (a real XDND drag) loads both
# in the order of the drop; a remote URL alone is refused by the drop cursor;
# a broken text opens the error box, whose text changes with the broken
# line. Started again with a serial resistor of 8 Ohm, the ZMA is drawn on
# the same 6.5 Ohm row; a text given to a second start is drawn by the
# running viewer.
source "$E2E_DIR/lib.sh"

bin=$(dirname "$VIEWER_BINARY")
texts=$E2E_WORK/texts
mkdir -p "$texts"
# A flat text from 10 Hz to 24 kHz. Usage: flat_text FILE MAGNITUDE
flat_text() {
    printf '* flat\n10 %s 0\n100 %s 0\n1000 %s 0\n10000 %s 0\n24000 %s 0\n' "$2" "$2" "$2" "$2" "$2" >"$1"
}
# A text whose line LINE is not a data line. Usage: broken_text FILE LINE
broken_text() {
    { printf '* broken\n'; for i in $(seq 2 $(($2 - 1))); do echo "$((i * 100)) 80 0"; done
      echo "oops"; } >"$1"
}
flat_text "$texts/W.frd" 87
flat_text "$texts/Z.zma" 6.5
flat_text "$texts/D1.frd" 70
flat_text "$E2E_WORK/d2.frd" 95
broken_text "$texts/bad.frd" 7
# The curve files import makes of the texts, for the predicted pixels.
for name in W.frd:W.EA Z.zma:Z.OHM D1.frd:D1.EA; do
    "$bin/voxacurve" import "$texts/${name%%:*}" -o "$E2E_WORK/${name##*:}"
done
"$bin/voxacurve" import "$E2E_WORK/d2.frd" -o "$texts/D2.EA"

# Drags the files from a drag source at the screen's top-left corner onto
# the data window and drops them there; prints what the source was told.
drag_onto_viewer() {
    local log=$E2E_WORK/drag-$RANDOM.log source step
    (cd "$texts" && exec "$bin/e2e_drag_source" "$@" >"$log" 2>&1) &
    source=$!
    xdotool windowmove --sync "$(wait_window '^Drag source$')" 0 0
    sleep 0.5
    xdotool mousemove --sync 60 60 mousedown 1
    sleep 0.3
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove --sync $((60 + (SIGWIN_X + 200 - 60) * step / 8)) \
            $((60 + (SIGWIN_Y + 100 - 60) * step / 8))
        sleep 0.1
    done
    sleep 0.5
    xdotool mouseup 1
    for _ in $(seq 50); do [ -s "$log" ] && break; sleep 0.1; done
    # The drag ends before the viewer has fetched the dropped names from the
    # source: it stays a while to hand them over.
    sleep 1.5
    kill "$source"
    wait "$source" 2>/dev/null || true
    cat "$log"
}
# Waits for the error box, keeps a picture of it as NAME.png and closes it.
take_error_box() {
    local box
    box=$(wait_window '^Error$')
    sleep 0.5
    import -window "$box" "$E2E_WORK/$1.png"
    xdotool windowactivate --sync "$box" >/dev/null 2>&1 || true
    xdotool key Return
    wait_window_gone '^Error$'
}

dir=$(make_program_dir)
start_viewer "$dir" /Init /: "$texts/W.frd" "$texts/Z.zma"
wid=$(wait_window '^ Sonivex$')
expect_no_window '^Error$' 2
viewer_shot "$wid" given
expect_curve "$SHOT" "$E2E_WORK/W.EA" 1000 00FF00
read -r _ y < <(python3 "$E2E_DIR/predict_pixel.py" "$E2E_WORK/W.EA" level 1000 528 290 20 20000 60 100)
[ "$y" = 63 ] || fail "87 dB predicted on row $y"
expect_curve "$SHOT" "$E2E_WORK/Z.OHM" 1000 00FFFF ohm
read -r _ y < <(python3 "$E2E_DIR/predict_pixel.py" "$E2E_WORK/Z.OHM" ohm 1000 528 290 20 20000 50 0)
[ "$y" = 243 ] || fail "6.5 Ohm predicted on row $y"

# A text and a curve file dropped together load in the order of the drop.
[ "$(drag_onto_viewer D1.frd D2.EA)" = accepted ] || fail "the drop of two curves was refused"
sleep 1
shot=$(shot_of dropped)
expect_curve "$shot" "$E2E_WORK/D1.EA" 1000 FF00FF
expect_curve "$shot" "$texts/D2.EA" 1000 C0C0C0
# A remote URL alone: the cursor refuses it, nothing happens.
[ "$(drag_onto_viewer https://example.org/x.frd)" = refused ] || fail "a remote URL was taken"
expect_no_window '^Error$' 1
# A broken text dropped: the error box.
[ "$(drag_onto_viewer bad.frd)" = accepted ] || fail "the drop of a text was refused"
take_error_box box-line-7
quit_viewer "$wid"

# Again with a serial resistor of 8 Ohm (the single 8.0 is 0x41000000) and
# the text broken one line later.
set_config_int16 "$dir/VOXA32VW.CFG" 4320 0
set_config_int16 "$dir/VOXA32VW.CFG" 4322 16640
broken_text "$texts/bad.frd" 8
start_viewer "$dir" /: "$texts/bad.frd" "$texts/Z.zma"
wid=$(wait_window '^ Sonivex$')
take_error_box box-line-8
differing=$(compare -metric AE "$E2E_WORK/box-line-7.png" "$E2E_WORK/box-line-8.png" null: 2>&1 || true)
[ "$differing" != 0 ] || fail "the error box does not change with the broken line"
sleep 1
viewer_shot "$wid" resistor-8
expect_curve "$SHOT" "$E2E_WORK/Z.OHM" 1000 00FF00 ohm
# A text given to a second start is handed to the running viewer.
(cd "$texts" && timeout 10 "$dir/voxa32vw" D1.frd) || fail "the second start with a text failed"
sleep 1.5
viewer_shot "$wid" handed-over
expect_curve "$SHOT" "$E2E_WORK/D1.EA" 1000 00FFFF
quit_viewer "$wid"
[ "$(config_float "$dir/VOXA32VW.CFG" 4320)" = 8.0 ] || fail "the serial resistor was not 8 Ohm"
echo "curve texts: ok"
