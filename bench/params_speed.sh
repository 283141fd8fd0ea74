#!/usr/bin/env bash
# The speed of voxacurve params over an archive of impedance curves (N =
# 16384 at 48 kHz, lumped driver models with a voice-coil inductance and
# noise) as a ratio to cat reading the same files to /dev/null, and of
# export --phase minimum as a ratio to the plain export of the same files;
# every file in the page cache, each figure the best of three runs, the
# references measured in the same run.
#
# Usage: bench/params_speed.sh VOXACURVE [COUNT]    (default 10000)
# Needs about 70 kB of disk per file in TMPDIR.
set -euo pipefail

VOXACURVE=$(realpath "$1")
count=${2:-10000}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# 1,000 distinct drivers, copied into directories of 1,000 up to the count.
python3 - "$WORK/base" <<'PY'
import cmath, math, os, random, struct, sys
out = sys.argv[1]
os.makedirs(out)
rng = random.Random(16384)
n, rate = 16384, 48000
for k in range(1, 1001):
    re, fs, qms, qes, le = (rng.uniform(3, 7), rng.uniform(25, 90), rng.uniform(2, 10),
                            rng.uniform(0.25, 1.2), rng.uniform(0.0002, 0.002))
    res = re * qms / qes
    vals = [1.0]
    for i in range(1, n // 2):
        f = i * rate / n
        z = re + 2j * math.pi * f * le + res / complex(1, qms * (f / fs - fs / f))
        vals.append(abs(z) * (1 + rng.gauss(0, 0.002)) / 150)
    with open(f"{out}/DRIVER{k:04d}.OHM", "wb") as f:
        f.write(struct.pack("<fiiff", 1, rate, n, 20000, 10))
        f.write(struct.pack(f"<{n // 2}f", *vals))
PY
mkdir "$WORK/archive"
for ((d = 0; d * 1000 < count; ++d)); do
    cp -r "$WORK/base" "$WORK/archive/$(printf 'd%04d' $d)"
done
find "$WORK/archive" -type f | sort | head -n "$count" >"$WORK/list"
xargs cat <"$WORK/list" >/dev/null # into the page cache

best() { # COMMAND... ; prints the seconds of the fastest of three runs
    local best_s=""
    for _ in 1 2 3; do
        rm -rf "$WORK/out" && mkdir "$WORK/out"
        /usr/bin/time -f '%e' -o "$WORK/time" "$@" >/dev/null 2>&1 || true
        s=$(tail -n 1 "$WORK/time")
        if [ -z "$best_s" ] || awk "BEGIN{exit !($s < $best_s)}"; then best_s=$s; fi
    done
    echo "$best_s"
}
ratio() { awk "BEGIN{printf \"%.2f\", $1 / $2}"; }

cat_s=$(best sh -c "xargs cat <'$WORK/list' >/dev/null")
params_s=$(best "$VOXACURVE" params --files-from "$WORK/list")
export_s=$(best "$VOXACURVE" export --files-from "$WORK/list" --ppo 48 -o "$WORK/out")
phase_s=$(best "$VOXACURVE" export --files-from "$WORK/list" --ppo 48 --phase minimum -o "$WORK/out")
echo "$count impedance files (N 16384), load $(cut -d' ' -f1 /proc/loadavg):"
echo "  cat $cat_s s, params $params_s s: params at $(ratio "$cat_s" "$params_s") x cat's throughput"
echo "  export --ppo 48 $export_s s, with --phase minimum $phase_s s:" \
    "$(ratio "$phase_s" "$export_s") x the plain export's time"
