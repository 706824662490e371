#!/usr/bin/env bash
# korimba-convert --grid-shift (AGD66 zone 56 eastings and northings to GDA94 latitude and
# longitude through a full-size synthetic NTv2 grid) against PROJ's cct running the pipeline
# that korimba-convert --proj-pipeline prints for it (a Transverse Mercator inverse and
# hgridshift on the same file), on the same points inside the grid: the stream mode and --file
# with one thread. Every run is pinned to one core (CPU, default 3) and the contenders run
# interleaved REPEATS times; the minimum and the median of each and their ratios.
# BASELINE=path-to-another-korimba-convert times that binary too and checks that its outputs are
# byte-identical.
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

# The grid beside copies of the programs, where they look for grid files.
cp "${KORIMBA_CONVERT:-$build/bin/korimba-convert}" "$work/korimba-convert"
korimba=$work/korimba-convert
baseline=
if [ -n "${BASELINE:-}" ]; then
  cp "$BASELINE" "$work/baseline-convert"
  baseline=$work/baseline-convert
fi
"$build/bench/make-full-size-shift-grid" "$work/AGD66_Australia.gsb"
conversion=(--from AGD66 --to GDA94 --out dd --grid-shift --decimals 9)

# Inside the grid (which ends at 155 degrees east), so that cct shifts every point too.
awk -v n="$points" 'BEGIN { srand(7); for (i = 0; i < n; i++)
  printf "%.3f %.3f\n", 250000 + rand() * 400000, 6000000 + rand() * 700000 }' > "$work/in.txt"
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
  pinned "$korimba" "${conversion[@]}" --fields 2,3 --no-swap --no-progress \
    "${korimba_threads[@]}" --file "$work/in.csv" --output "$work/file.csv"
}
file_baseline() {
  pinned "$baseline" "${conversion[@]}" --fields 2,3 --no-swap --no-progress \
    "${baseline_threads[@]}" --file "$work/in.csv" --output "$work/file-baseline.csv"
}
cct_points() { pinned cct -d 9 -z 0 -t 0 "${pipeline[@]}" < "$work/in.txt" > "$work/cct.txt"; }

contenders=(stream_korimba file_korimba cct_points)
if [ -n "$baseline" ]; then
  contenders+=(stream_baseline file_baseline)
fi
interleave "${contenders[@]}"

if [ "$(grep -c '^#' "$work/cct.txt" || true)" != 0 ]; then
  echo "cct could not shift every point" >&2
  exit 1
fi
echo "points: $points, pinned to core $cpu, $repeats interleaved runs of each"
report_times "korimba-convert --grid-shift, standard input:" stream_korimba
report_times "korimba-convert --grid-shift --file:" file_korimba
report_times "cct, the same pipeline (hgridshift):" cct_points
report_ratio "ratio stream / cct:" stream_korimba cct_points
report_ratio "ratio --file / cct:" file_korimba cct_points
# The two agree to a fraction of a millimetre (1e-8 degrees): their Transverse Mercator
# formulas differ by that much.
echo "largest difference from cct over the first 100000 points:" \
  "$(largest_difference "$work/stream.txt" "$work/cct.txt" 1 2 3 4) degrees (stream)," \
  "$(largest_difference <(cut -d, -f2,3 "$work/file.csv") "$work/cct.txt" 2 1 3 4) (--file)"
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
