# voxacurve params: driver parameters of model impedance curves (OHM files
# and ZMA texts) whose answers are known, production limits, statistics of a
# batch, the added-mass method, and curves that have no parameters.
source "$(dirname "$0")/lib.sh"

# The lumped model Z = Re + Res / (1 + j Qms (f/fs - fs/f)) with Res = Re
# Qms / Qes, as an OHM file (values are Ohm / 150, the serial resistor of a
# fresh configuration; 65536 bins at 48 kHz, band 5 Hz to 2 kHz).
model_ohm() { # PATH RE FS QMS QES
    write_curve "$1" 1 48000 65536 2000 5 "[abs($2 + $2 * $4 / $5 / complex(1, $4 * (f / $3 - $3 / f))) / 150 if f > 0 else 1 for f in (k * 48000 / 65536 for k in range(32768))]"
}
# The same model as a ZMA text, 10 points per Hz from 5 Hz to 500 Hz.
model_zma() { # PATH RE FS QMS QES
    python3 - "$@" <<'PY'
import sys
path, re, fs, qms, qes = sys.argv[1], *map(float, sys.argv[2:])
with open(path, "w") as out:
    out.write("* model driver\n")
    for i in range(50, 5001):
        f = i / 10
        z = abs(re + re * qms / qes / complex(1, qms * (f / fs - fs / f)))
        out.write(f"{f} {z:.6f} 0\n")
PY
}
# "name value" pairs of a params line, one a line.
values_of() { sed 's/^[^:]*: //; s/;.*//; s/, /\n/g' <<<"$1"; }
within() { # NAME EXPECTED FRACTION LINE
    local got
    got=$(values_of "$4" | awk -v n="$1" '$1 == n { print $2 }')
    [ -n "$got" ] || fail "no $1 in: $4"
    python3 -c "import sys; g, e, f = map(float, sys.argv[1:]); sys.exit(abs(g - e) > abs(e) * f)" \
        "$got" "$2" "$3" || fail "$1 is $got, not $2 within $3: $4"
}

# Re 6 Ohm, fs 40 Hz, Qms 5, Qes 0.4: Zmax 81 Ohm, Qts 0.37037.
model_ohm "$WORK/D1.OHM" 6 40 5 0.4
model_zma "$WORK/d1.zma" 6 40 5 0.4
for file in "$WORK/D1.OHM" "$WORK/d1.zma"; do
    for re in "" "--re 6"; do
        run params "$file" $re
        expect_rc 0 "params $file $re"
        within fs 40 0.005 "$OUT"
        within re 6 0.01 "$OUT"
        within zmax 81 0.01 "$OUT"
        within qms 5 0.01 "$OUT"
        within qes 0.4 0.01 "$OUT"
        within qts 0.37037 0.01 "$OUT"
    done
done
run params "$WORK/D1.OHM" --re 6
expect_in "$OUT" "re 6 Ohm (given)" "a given Re is said so"
run params "$WORK/D1.OHM"
expect_in "$OUT" "(estimated)" "an estimated Re is said so"

# Added mass: a driver of Mms 20 g and Cms 0.8 mm/N (fs 39.79 Hz) with 10 g
# more resonates at fs / sqrt(1.5); Bl 7 T m, Re 6 Ohm, Rms 1.5 kg/s.
python3 - "$WORK" <<'PY'
import cmath, math, struct, sys
work = sys.argv[1]
def curve(path, mms):
    vals = []
    for k in range(32768):
        f = k * 48000 / 65536
        if f == 0:
            vals.append(1.0); continue
        jw = 2j * math.pi * f
        z = 6 + 49 / (1.5 + jw * mms + 1 / (jw * 0.0008))
        vals.append(abs(z) / 150)
    with open(path, "wb") as out:
        out.write(struct.pack("<fiiff", 1, 48000, 65536, 2000, 5))
        out.write(struct.pack("<32768f", *vals))
curve(work + "/FREE.OHM", 0.020)
curve(work + "/LOADED.OHM", 0.030)
PY
run params "$WORK/FREE.OHM" --added-mass 10 "$WORK/LOADED.OHM" --sd 220
expect_rc 0 "added mass"
within mms 20 0.02 "$OUT"
within cms 0.8 0.02 "$OUT"
within bl 7 0.02 "$OUT"
# Vas = rho c^2 Sd^2 Cms = 1.204 * 343.2^2 * 0.022^2 * 0.0008 m^3 = 54.91 l
within vas 54.91 0.02 "$OUT"
run params "$WORK/LOADED.OHM" --added-mass 10 "$WORK/FREE.OHM"
expect_rc 1 "loaded curve above the free one"
expect_in "$OUT" "is not below the free one" "loaded curve above the free one"

# Curves without parameters, each refused in words while the run goes on.
write_curve "$WORK/RISING.OHM" 1 48000 4096 20000 20 "[(6 + k * 0.01) / 150 for k in range(2048)]"
write_curve "$WORK/FALLING.OHM" 1 48000 4096 20000 20 "[(6 + 1000 / (k + 1)) / 150 for k in range(2048)]"
model_ohm "$WORK/EDGE.OHM" 6 4 5 0.4
write_curve "$WORK/RESPONSE.EA" 1 48000 4096 20000 20 "[1.0] * 2048"
cases=(
    "RISING.OHM|no resonance peak inside its band"
    "FALLING.OHM|no resonance peak inside its band"
    "EDGE.OHM|no resonance peak inside its band"
    "RESPONSE.EA|not an impedance curve"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name words <<<"$row"
    run params "$WORK/$name" "$WORK/D1.OHM"
    expect_rc 1 "params $name"
    expect_in "$OUT" "$name: refused: $words" "params $name"
    expect_in "$OUT" "D1.OHM: fs " "the run goes on after $name"
done

# Production limits: a batch of three units of Qts 0.3704, 0.4545 and 0.2941.
mkdir "$WORK/batch"
model_ohm "$WORK/batch/U1.OHM" 6 40 5 0.4
model_ohm "$WORK/batch/U2.OHM" 6 42 5 0.5
model_ohm "$WORK/batch/U3.OHM" 6 45 5 0.3125
run params "$WORK/batch/U1.OHM" --limits 'fs=38:45,qts=0.30:0.42,re=5.4:6.6'
expect_rc 0 "a unit within every range"
expect_in "$OUT" "pass; fs 40" "pass line"
expect_in "$OUT" "yield 100.0 % (1 of 1 judged)" "yield of one"
run params "$WORK/batch" --limits 'fs=38:46,qts=0.30:0.42'
expect_rc 1 "a batch with failing units"
expect_in "$OUT" "U2.OHM: fs 42" "U2 listed"
expect_in "$OUT" "fail: qts 0.454" "U2 fails on qts"
expect_in "$OUT" "above 0.42 by 0.034" "U2's distance to the range"
expect_in "$OUT" "fail: qts 0.294" "U3 fails on qts"
expect_in "$OUT" "below 0.3 by 0.0059" "U3's distance to the range"
expect_in "$OUT" "judged 3 units: 1 pass, 2 fail, 0 refused or unreadable" "tally"
expect_in "$OUT" "yield 33.3 % (1 of 3 judged); fails per parameter: fs 0, qts 2" "yield"
run params "$WORK/batch" --limits 'fs=38:46,qts=0.30:0.42' --json
expect_rc 1 "json"
python3 - "$OUT" <<'PY' || fail "params --json: $OUT"
import json, sys
d = json.loads(sys.argv[1])
assert [u["result"] for u in d["units"]] == ["pass", "fail", "fail"], d
q = d["units"][1]["limits"]["qts"]
assert q["within"] is False and abs(q["margin"] + 0.0345) < 0.001, q
assert d["yield"] == 1 / 3 or abs(d["yield"] - 1 / 3) < 1e-6, d
PY
for bad in 'fs=50:40' 'qq=1:2' 'fs=1:2,fs=3:4' 'fs=:' 'mms=1:2' 'fs=a:2'; do
    run params "$WORK/batch" --limits "$bad"
    expect_rc 2 "--limits $bad"
done

# Statistics over the batch: fs 40, 42, 45 Hz: mean 42.33, sample deviation
# 2.517, median 42; p5 = 40 + 0.1 * 2 = 40.2, p95 = 42 + 0.9 * 3 = 44.7.
run params "$WORK/batch" --stats --csv
expect_rc 0 "stats"
python3 - "$OUT" <<'PY' || fail "params --stats: $OUT"
import csv, io, sys
rows = {r["parameter"]: r for r in csv.DictReader(io.StringIO(sys.argv[1]))}
fs = rows["fs"]
for name, want in (("mean", 42.3333), ("std", 2.5166), ("p5", 40.2), ("p50", 42), ("p95", 44.7)):
    assert abs(float(fs[name]) - want) < want * 0.003, (name, fs[name], want)
assert fs["count"] == "3", fs
PY
