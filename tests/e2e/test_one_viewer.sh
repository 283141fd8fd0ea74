# One viewer per user and display: a second start with a curve file hands it
# to the running viewer (one window afterwards, the curve drawn there, the
# second process gone with exit code 0 at once; a relative name is taken from
# the second start's directory); while a box of the running viewer waits for
# an answer the files wait too; "--new-window" opens a second window and
# leaves the first the one reached, whose window comes up when it takes
# files; a viewer that does not answer (stopped with SIGSTOP, its socket still
# there) is taken as not running within about a second, and does not open the
# files later when it goes on. Two starts at once give one window.
source "$E2E_DIR/lib.sh"

viewers=()
trap 'kill -CONT "${viewers[@]}" 2>/dev/null || true; kill "${viewers[@]}" 2>/dev/null || true' EXIT

count_windows() {
    xdotool search --onlyvisible --name '^ Sonivex$' 2>/dev/null | wc -l
}
# Waits up to 10 s for the number of main windows; false if it does not come.
wait_windows() {
    for _ in $(seq 200); do
        [ "$(count_windows)" = "$1" ] && return 0
        sleep 0.05
    done
    return 1
}
now_ms() { date +%s%3N; }
# Runs the program of DIR from the folder FROM with the arguments; fails
# unless it ends with exit code 0 within the given milliseconds.
expect_handed_over() {
    local dir=$1 from=$2 limit=$3 start rc=0
    shift 3
    start=$(now_ms)
    (cd "$from" && timeout 10 "$dir/voxa32vw" "$@" >"$E2E_WORK/second.log" 2>&1) || rc=$?
    [ "$rc" = 0 ] || fail "the second start ended with $rc: $(cat "$E2E_WORK/second.log")"
    [ $(($(now_ms) - start)) -lt "$limit" ] || fail "the second start took $(($(now_ms) - start)) ms"
}

curves=$E2E_WORK/curves
"$(dirname "$VIEWER_BINARY")/make_examples" "$curves"
dir=$(make_program_dir)
start_viewer "$dir" /Init /:
first=$VIEWER_PID
viewers+=("$first")
wid=$(wait_window '^ Sonivex$')
sleep 1

# A whole path, then a name relative to the second start's directory.
expect_handed_over "$dir" "$E2E_WORK" 1000 /Init "$curves/SPEAKER.EA"
expect_handed_over "$dir" "$curves" 1000 WOOFER.EA /:
sleep 1.5
[ "$(count_windows)" = 1 ] || fail "$(count_windows) windows instead of one"
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
shot=$(shot_of handed-over)
client_origin "$wid" 450
find_sigwin "$shot"
expect_curve "$shot" "$curves/SPEAKER.EA" 1000 00FF00
expect_curve "$shot" "$curves/WOOFER.EA" 500 00FFFF

# While a box waits for an answer, handed-over files wait for it to close.
# The data window of a screenshot, as one picture.
data_window() {
    convert "$1" -crop "528x290+$SIGWIN_X+$SIGWIN_Y" +repage "$2"
}
differing_pixels() {
    compare -metric AE "$1" "$2" null: 2>&1 || true
}
xdotool key Escape # "Quit VOXA 32?"
wait_window '^Sonivex$' >/dev/null
sleep 0.5
data_window "$(shot_of box-open)" "$E2E_WORK/box-open-data.png"
expect_handed_over "$dir" "$E2E_WORK" 1000 "$curves/WOOFER.OHM"
sleep 1.5
data_window "$(shot_of box-still-open)" "$E2E_WORK/box-still-open-data.png"
[ "$(differing_pixels "$E2E_WORK/box-open-data.png" "$E2E_WORK/box-still-open-data.png")" = 0 ] \
    || fail "a curve was drawn while the quit box was open"
xdotool windowactivate --sync "$(wait_window '^Sonivex$')" >/dev/null 2>&1 || true
xdotool key Escape # "no"
wait_window_gone '^Sonivex$'
sleep 1.5
data_window "$shot" "$E2E_WORK/before-box-data.png"
data_window "$(shot_of box-closed)" "$E2E_WORK/box-closed-data.png"
[ "$(differing_pixels "$E2E_WORK/before-box-data.png" "$E2E_WORK/box-closed-data.png")" -gt 100 ] \
    || fail "the impedance curve was not drawn after the box closed"

# --new-window: a window of its own, active and over the first one. A file
# handed over then still goes to the first viewer, whose window comes up.
start=$(now_ms)
start_viewer "$dir" --new-window /: "$curves/MIC.AE"
viewers+=("$VIEWER_PID")
wait_windows 2 || fail "--new-window gave $(count_windows) windows"
new_window_ms=$(($(now_ms) - start))
second=$(xdotool search --onlyvisible --name '^ Sonivex$' | grep -vx "$wid" | head -1)
sleep 1
xdotool windowactivate --sync "$second" >/dev/null 2>&1 || true
expect_handed_over "$dir" "$E2E_WORK" 1000 "$curves/POWERAMP.EE"
for _ in $(seq 40); do
    [ "$(xdotool getactivewindow)" = "$wid" ] && break
    sleep 0.05
done
[ "$(xdotool getactivewindow)" = "$wid" ] || fail "the first viewer's window was not activated"
[ "$(count_windows)" = 2 ] || fail "$(count_windows) windows after handing over beside --new-window"
quit_viewer "$second"

# A stopped viewer: the next start opens its own window after about a second
# (the bound leaves room for a busy machine).
xdotool mousemove 0 0
sleep 0.5
import -window "$wid" "$E2E_WORK/before-stop.png"
kill -STOP "$first"
start=$(now_ms)
start_viewer "$dir" /: "$curves/SPEAKER.OHM"
viewers+=("$VIEWER_PID")
wait_windows 2 || fail "no window of its own beside a stopped viewer"
took=$(($(now_ms) - start))
[ "$took" -lt $((new_window_ms + 2500)) ] \
    || fail "beside a stopped viewer the window took $took ms, $new_window_ms ms otherwise"
kill -0 "$VIEWER_PID" || fail "the start beside a stopped viewer ended"
kill -CONT "$first"
sleep 1.5
# The new viewer's window lies over the first: it goes, and the first is seen.
kill "$VIEWER_PID"
wait_exit
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
xdotool mousemove 0 0
sleep 1
import -window "$wid" "$E2E_WORK/after-stop.png"
# All but the status line with its clock.
for shot in before-stop after-stop; do
    convert "$E2E_WORK/$shot.png" -gravity south -chop 0x30 "$E2E_WORK/$shot-top.png"
done
differing=$(compare -metric AE "$E2E_WORK/before-stop-top.png" "$E2E_WORK/after-stop-top.png" null: 2>&1 || true)
[ "$differing" = 0 ] || fail "the stopped viewer changed its picture when it went on ($differing pixels)"
# Two starts at once with no viewer running: whichever comes first shows
# the window, the other hands its file to it; one window with both curves.
kill "$first"
dir=$(make_program_dir)
(cd "$dir" && exec ./voxa32vw /Init /: "$curves/SPEAKER.EA" >"$E2E_WORK/a.log" 2>&1) &
speaker=$!
(cd "$dir" && exec ./voxa32vw /Init /: "$curves/WOOFER.EA" >"$E2E_WORK/b.log" 2>&1) &
woofer=$!
viewers+=("$speaker" "$woofer")
ended=""
for _ in $(seq 200); do
    for pid in "$speaker" "$woofer"; do
        kill -0 "$pid" 2>/dev/null || ended=$pid
    done
    [ -n "$ended" ] && break
    sleep 0.05
done
[ -n "$ended" ] || fail "neither of two starts at once handed its file over"
wait "$ended" || fail "the start that handed over ended with $?"
wid=$(wait_window '^ Sonivex$')
sleep 1.5
[ "$(count_windows)" = 1 ] || fail "$(count_windows) windows after two starts at once"
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
shot=$(shot_of together)
client_origin "$wid" 450
find_sigwin "$shot"
# The viewer's own file comes first in the colour cycle.
if [ "$ended" = "$woofer" ]; then
    expect_curve "$shot" "$curves/SPEAKER.EA" 1000 00FF00
    expect_curve "$shot" "$curves/WOOFER.EA" 500 00FFFF
else
    expect_curve "$shot" "$curves/WOOFER.EA" 500 00FF00
    expect_curve "$shot" "$curves/SPEAKER.EA" 1000 00FFFF
fi
echo "one viewer: ok (new window $new_window_ms ms, beside a stopped viewer $took ms)"
