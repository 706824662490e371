#!/usr/bin/env bash
# korimba-convert by the formulas (GDA94 zone 56 eastings and northings to WGS84 latitude and
# longitude at an epoch) against PROJ's cct running the pipeline that korimba-convert
# --proj-pipeline prints for the same conversion, on the same points: the stream mode (standard
# input to standard output) and --file on CSV lines of the same points, with one thread. Every
# run is pinned to one core (CPU, default 3) and the contenders run interleaved REPEATS times;
# the minimum and the median of each, their ratios, and korimba-convert's time a point against
# the math floor (one Transverse Mercator inverse and one time-dependent Helmert in
# geodesy_bench). BASELINE=path-to-another-korimba-convert times that binary too and checks that
# its outputs are byte-identical.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/compare_lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

if ! command -v cct > /dev/null; then
  echo "skipped: cct (PROJ's coordinate transformation program) is not installed"
  exit 0
fi

korimba=${KORIMBA_CONVERT:-$build/bin/korimba-convert}
baseline=${BASELINE:-}
epoch=2026.0
conversion=(--from GDA94 --to WGS84 --out dd --epoch "$epoch")

awk -v n="$points" 'BEGIN { srand(7); for (i = 0; i < n; i++)
  printf "%.3f %.3f\n", 250000 + rand() * 500000, 6000000 + rand() * 700000 }' > "$work/in.txt"
awk '{ printf "%d,%s,%s,P%d\n", NR - 1, $1, $2, NR - 1 }' "$work/in.txt" > "$work/in.csv"
# The pipeline and the thread option as separate arguments (none where there is no option).
read -r -a pipeline <<< "$("$korimba" "${conversion[@]}" --proj-pipeline)"
read -r -a korimba_threads <<< "$(one_thread "$korimba")"
read -r -a baseline_threads <<< "$([ -z "$baseline" ] || one_thread "$baseline")"

stream_korimba() { pinned "$korimba" "${conversion[@]}" < "$work/in.txt" > "$work/stream.txt"; }
stream_baseline() {
  pinned "$baseline" "${conversion[@]}" < "$work/in.txt" > "$work/stream-baseline.txt"
}
file_korimba() {
  pinned "$korimba" "${conversion[@]}" --fields 2,3 --no-progress \
    "${korimba_threads[@]}" --file "$work/in.csv" --output "$work/file.csv"
}
file_baseline() {
  pinned "$baseline" "${conversion[@]}" --fields 2,3 --no-progress \
    "${baseline_threads[@]}" --file "$work/in.csv" --output "$work/file-baseline.csv"
}
cct_points() { pinned cct -d 9 -z 0 -t 0 "${pipeline[@]}" < "$work/in.txt" > "$work/cct.txt"; }

# Each run writes its output afresh: replacing an older output of 40 MB costs the file system
# 20 ms or so to free it, inside the run of whichever contender replaces it (cct's as much as
# korimba-convert's).
before_run() {
  case $1 in
    stream_korimba) rm -f "$work/stream.txt" ;;
    stream_baseline) rm -f "$work/stream-baseline.txt" ;;
    file_korimba) rm -f "$work/file.csv" ;;
    file_baseline) rm -f "$work/file-baseline.csv" ;;
    cct_points) rm -f "$work/cct.txt" ;;
  esac
}

contenders=(stream_korimba file_korimba cct_points)
if [ -n "$baseline" ]; then
  contenders+=(stream_baseline file_baseline)
fi
interleave "${contenders[@]}"
floor=$(floor_microseconds "$build")

echo "points: $points, pinned to core $cpu, $repeats interleaved runs of each"
report_times "korimba-convert, standard input:" stream_korimba
report_times "korimba-convert --file:" file_korimba
report_times "cct, the same pipeline:" cct_points
report_ratio "ratio stream / cct:" stream_korimba cct_points
report_ratio "ratio --file / cct:" file_korimba cct_points
report_floor "stream against the floor:" stream_korimba "$floor"
report_floor "--file against the floor:" file_korimba "$floor"
echo "largest difference from cct over the first 100000 points:" \
  "$(largest_difference "$work/stream.txt" "$work/cct.txt" 1 2 3 4) degrees (stream)," \
  "$(largest_difference <(cut -d, -f2,3 "$work/file.csv") "$work/cct.txt" 1 2 3 4) (--file)"
if [ -n "$baseline" ]; then
  report_times "baseline, standard input:" stream_baseline
  report_times "baseline --file:" file_baseline
  report_ratio "ratio stream / baseline:" stream_korimba stream_baseline
  report_ratio "ratio --file / baseline:" file_korimba file_baseline
  cmp "$work/stream.txt" "$work/stream-baseline.txt" &&
    echo "stream output byte-identical to the baseline's"
  cmp "$work/file.csv" "$work/file-baseline.csv" &&
    echo "--file output byte-identical to the baseline's"
fi
