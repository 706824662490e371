#!/usr/bin/env bash
# korimba-convert on many threads against one: a file of LINES CSV lines (10 million by default)
# of GDA94 zone 56 eastings and northings, converted with --file and through standard input on
# 1 thread and on THREADS (8 by default), by the formulas (GDA94 to WGS84 at an epoch) and
# through a full-size synthetic NTv2 grid (AGD66 to GDA94): the best of REPEATS wall times, the
# speed-up, that every output is byte-identical to one thread's, and the peak memory of a tenth
# of the file and of the whole, which should be the same.
set -euo pipefail
build=${1:-build}
lines=${LINES:-10000000}
threads=${THREADS:-8}
repeats=${REPEATS:-3}
work=$(mktemp -d)
out=$work  # where the outputs go
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

# The grid beside a copy of the program, where it looks for grid files.
cp "$build/bin/korimba-convert" "$work/"
"$build/bench/make-full-size-shift-grid" "$work/AGD66_Australia.gsb"
awk -v n="$lines" 'BEGIN { srand(11); for (i = 0; i < n; i++)
  printf "%d,%.3f,%.3f,P%d\n", i, 250000 + rand() * 400000, 6000000 + rand() * 700000, i }' \
  > "$work/in.csv"
head -n $((lines / 10)) "$work/in.csv" > "$work/tenth.csv"
cut -d, -f2,3 "$work/in.csv" | tr , ' ' > "$work/in.txt"

# The best wall time of REPEATS runs of a command, in seconds. Each run writes its output afresh
# (the one named after the thread count, removed before the clock starts): replacing an older
# output of 500 MB costs the file system about 0.2 s to free it, on any number of threads.
best() {
  local best=""
  for _ in $(seq "$repeats"); do
    rm -f "$out/$3"
    local start=$EPOCHREALTIME
    "$@"
    local end=$EPOCHREALTIME
    best=$(awk -v a="${start/,/.}" -v b="${end/,/.}" -v m="$best" \
      'BEGIN { t = b - a; if (m == "" || t < m) m = t; printf "%.3f", m }')
  done
  echo "$best"
}

formulas=(--from GDA94 --to WGS84 --out dd --epoch 2026.5)
grid=(--from AGD66 --to GDA94 --out dd --grid-shift)
file_run() { # threads output conversion...
  local n=$1 name=$2
  shift 2
  "$work/korimba-convert" "$@" --decimals 9 --no-swap --fields 2,3 --no-progress \
    --threads "$n" --file "$work/in.csv" --output "$out/$name"
}
stream_run() { # threads output conversion...
  local n=$1 name=$2
  shift 2
  "$work/korimba-convert" "$@" --threads "$n" < "$work/in.txt" > "$out/$name"
}

report() { # name one-thread-seconds many-thread-seconds output-one output-many
  local same=identical
  cmp -s "$out/$4" "$out/$5" || same=DIFFERENT
  printf '%-36s 1 thread %7.3f s, %d threads %7.3f s: %5.2f x (%s)\n' "$1" "$2" "$threads" \
    "$3" "$(awk -v a="$2" -v b="$3" 'BEGIN { print a / b }')" "$same"
  rm -f "$out/$4" "$out/$5"
}

echo "lines: $lines, cores available: $(nproc)"
for kind in formulas grid; do
  declare -n conversion=$kind
  one=$(best file_run 1 "file1.$kind" "${conversion[@]}")
  many=$(best file_run "$threads" "fileN.$kind" "${conversion[@]}")
  report "--file, $kind:" "$one" "$many" "file1.$kind" "fileN.$kind"
  one=$(best stream_run 1 "stream1.$kind" "${conversion[@]}")
  many=$(best stream_run "$threads" "streamN.$kind" "${conversion[@]}")
  report "standard input, $kind:" "$one" "$many" "stream1.$kind" "streamN.$kind"
done

# A file's output waits for the disk at the end (the temporary file is synced before it is
# renamed over the output, most of it while it is written): the same conversion into a folder in
# memory shows what the threads do without the disk.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  out=$(mktemp -d /dev/shm/korimba-bench.XXXXXX)
  trap 'rm -rf "$work" "$out"' EXIT
  one=$(best file_run 1 file1 "${formulas[@]}")
  many=$(best file_run "$threads" fileN "${formulas[@]}")
  report "--file, formulas, output in memory:" "$one" "$many" file1 fileN
  rm -rf "$out"
  out=$work
fi

peak() { # threads input
  /usr/bin/time -f %M "$work/korimba-convert" "${grid[@]}" --fields 2,3 --no-progress \
    --threads "$1" --file "$2" --output "$work/peak.csv" 2>&1 >/dev/null | tail -n 1
}
for n in 1 "$threads"; do
  echo "peak memory, $n threads, through the grid: $((lines / 10)) lines" \
    "$(peak "$n" "$work/tenth.csv") KiB, $lines lines $(peak "$n" "$work/in.csv") KiB"
done
