# export --phase minimum: the phase column of FRD, ZMA and CSV holds the
# minimum phase of the magnitude, checked against analytic minimum-phase
# systems; a level shift leaves it; without the option nothing changes.
source "$(dirname "$0")/lib.sh"

# A second-order Butterworth high-pass at 80 Hz times a fourth-order one
# low-pass at 8 kHz, as a response file (65536 bins at 48 kHz, band 20 Hz to
# 20 kHz), at level factors 1 and 1000 (60 dB more).
cat >"$WORK/twoway.py" <<'PY'
import math
def h(f):
    s = 2j * math.pi * f
    hp, lp = 2 * math.pi * 80, 2 * math.pi * 8000
    def biquad(w0, q, num):
        return num / (s * s + s * w0 / q + w0 * w0)
    return biquad(hp, 2 ** -0.5, s * s) * biquad(lp, 0.5412, lp * lp) * biquad(lp, 1.3066, lp * lp)
PY
PYTHONPATH=$WORK python3 - "$WORK" <<'PY'
import struct, sys
from twoway import h
vals = [abs(h(k * 48000 / 65536)) if k else 1.0 for k in range(32768)]
for name, factor in (("TWOWAY.EA", 1), ("LOUDER.EA", 1000)):
    with open(sys.argv[1] + "/" + name, "wb") as out:
        out.write(struct.pack("<fiiff", factor, 48000, 65536, 20000, 20))
        out.write(struct.pack("<32768f", *vals))
PY

check_phase() { # FILE FORMAT: every phase from 40 Hz to 10 kHz within 2 degrees of arg H
    PYTHONPATH=$WORK python3 - "$1" "$2" <<'PY' || fail "phase of $1 ($2)"
import cmath, math, sys
from twoway import h
path, fmt = sys.argv[1:]
worst, count = 0, 0
for line in open(path):
    if line.startswith("*") or line.startswith("Frequency"):
        continue
    f, _, phase = map(float, line.replace(",", " ").split())
    if 40 <= f <= 10000:
        d = (phase - math.degrees(cmath.phase(h(f))) + 180) % 360 - 180
        worst, count = max(worst, abs(d)), count + 1
        assert -180 <= phase <= 180, line
assert count > 20 and worst < 2, (count, worst)
PY
}

run export "$WORK/TWOWAY.EA" --phase minimum -o "$WORK"
expect_rc 0 "export --phase minimum"
check_phase "$WORK/TWOWAY.EA.frd" frd
# The header says which phase, and where it is accurate: from twice the
# first bin of the band (19.775 Hz) to half its last (19999.5 Hz).
grep -q '^\* Phase: the minimum phase of the magnitude' "$WORK/TWOWAY.EA.frd" || fail "no phase comment"
grep -qx '\* The phase is accurate from 39.5507812 to 9999.75586 Hz' "$WORK/TWOWAY.EA.frd" ||
    fail "no accurate range: $(grep '^\*' "$WORK/TWOWAY.EA.frd")"

mkdir "$WORK/csv" "$WORK/ppo"
run export "$WORK/TWOWAY.EA" --phase minimum --format csv -o "$WORK/csv"
expect_rc 0 "csv"
check_phase "$WORK/csv/TWOWAY.EA.csv" csv
run export "$WORK/TWOWAY.EA" --phase minimum --ppo 12 -o "$WORK/ppo"
expect_rc 0 "--ppo 12"
check_phase "$WORK/ppo/TWOWAY.EA.frd" frd

# 60 dB more: the same phases.
run export "$WORK/LOUDER.EA" --phase minimum -o "$WORK"
cmp <(awk '!/^\*/ { print $1, $3 }' "$WORK/TWOWAY.EA.frd") <(awk '!/^\*/ { print $1, $3 }' "$WORK/LOUDER.EA.frd") ||
    fail "a level shift changed the phase"

# A driver's impedance (Re 6 Ohm, fs 40 Hz, Qms 5, Qes 0.4) is minimum phase:
# its phase is positive below the resonance, negative above it, and follows
# arg Z within 2 degrees from 10 Hz to 1 kHz.
python3 - "$WORK/DRIVER.OHM" <<'PY'
import struct, sys
z = lambda f: 6 + 6 * 5 / 0.4 / complex(1, 5 * (f / 40 - 40 / f))
vals = [abs(z(k * 48000 / 65536)) / 150 if k else 1.0 for k in range(32768)]
with open(sys.argv[1], "wb") as out:
    out.write(struct.pack("<fiiff", 1, 48000, 65536, 2000, 5))
    out.write(struct.pack("<32768f", *vals))
PY
run export "$WORK/DRIVER.OHM" --phase minimum --format csv -o -
expect_rc 0 "impedance"
python3 - "$OUT" <<'PY' || fail "impedance phase"
import cmath, csv, io, math, sys
z = lambda f: 6 + 6 * 5 / 0.4 / complex(1, 5 * (f / 40 - 40 / f))
rows = [(float(r[0]), float(r[2])) for r in list(csv.reader(io.StringIO(sys.argv[1])))[1:]]
worst = max(abs(p - math.degrees(cmath.phase(z(f)))) for f, p in rows if 10 <= f <= 1000)
assert worst < 2, worst
PY

# Without --phase: the phase column of 0, as always; the database takes no phase.
run export "$WORK/TWOWAY.EA" -o -
grep -qx '\* The source holds magnitudes only: the phase column is 0' <<<"$OUT" || fail "no --phase: comment"
awk '!/^\*/ && $3 != "0" { bad = 1 } END { exit bad }' <<<"$OUT" || fail "a phase without --phase"
run export "$WORK/TWOWAY.EA" --phase maximum -o -
expect_rc 2 "--phase maximum"
run export "$WORK/TWOWAY.EA" --phase minimum --format sqlite -o "$WORK/x.db"
expect_rc 2 "--phase into a database"
[ ! -e "$WORK/x.db" ] || fail "a database was made"
