#!/usr/bin/env bash
# Converts one million GDA94 zone 56 points to WGS84 decimal degrees through korimba-convert and
# through PROJ's cs2cs with the same transformation (UTM inverse, the ITRF2000 set at the epoch as
# a seven-parameter Helmert, WGS84 geographic), and prints both times and their ratio.
set -euo pipefail
build=${1:-build}
points=${POINTS:-1000000}
epoch=2026.0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

awk -v n="$points" 'BEGIN { srand(7); for (i = 0; i < n; i++)
  printf "%.3f %.3f\n", 250000 + rand() * 500000, 6000000 + rand() * 700000 }' > "$work/in.txt"

# The ITRF2000 set at the epoch, reversed into PROJ's towgs84 (position-vector) convention: the
# WGS84 -> GDA94 coordinate-frame set becomes GDA94 -> WGS84 by negating translations and scale
# while the rotations keep their signs.
towgs84=$(awk -v t="$epoch" 'BEGIN { dt = t - 2000;
  printf "%.7f,%.7f,%.7f,%.7f,%.7f,%.7f,%.7f",
    -(-0.0761 + dt * 0.011), -(-0.0101 + dt * -0.0045), -(0.0444 + dt * -0.0174),
    0.008765 + dt * 0.001034, 0.009361 + dt * 0.000671, 0.009325 + dt * 0.001039,
    -(0.007935 + dt * -0.000538) }')

now() { date +%s.%N; }

start=$(now)
"$build/bin/korimba-convert" --from GDA94 --to WGS84 --out dd --epoch "$epoch" < "$work/in.txt" > "$work/korimba.txt"
korimba=$(awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }')

start=$(now)
cs2cs -f %.9f "+proj=utm +zone=56 +south +ellps=GRS80 +towgs84=$towgs84 +type=crs" \
  +to "+proj=longlat +datum=WGS84 +type=crs" < "$work/in.txt" > "$work/cs2cs.txt"
proj=$(awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }')

# The two agree to a millimetre or so (cs2cs prints longitude first).
worst=$(paste "$work/korimba.txt" "$work/cs2cs.txt" | awk '
  NR <= 10000 { d1 = ($1 - $4) * 111000; d2 = ($2 - $3) * 93000; if (d1 < 0) d1 = -d1;
    if (d2 < 0) d2 = -d2; if (d1 > w) w = d1; if (d2 > w) w = d2 }
  END { printf "%.4f", w }')

echo "points:          $points"
echo "korimba-convert: ${korimba} s"
echo "cs2cs:           ${proj} s"
awk -v k="$korimba" -v p="$proj" 'BEGIN { printf "ratio korimba/cs2cs: %.2f\n", k / p }'
echo "largest difference over the first 10000 points: ${worst} m"
echo "peak memory of korimba-convert: $(/usr/bin/time -f %M "$build/bin/korimba-convert" --from GDA94 --to WGS84 --out dd --epoch "$epoch" < "$work/in.txt" 2>&1 >/dev/null | tail -n 1) KiB"
