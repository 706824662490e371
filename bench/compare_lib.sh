# shellcheck shell=bash
# Helpers of the comparison scripts, sourced by them: interleaved timed runs of several commands
# pinned to one core, their minimum and median, and the cost of the math floor.
#
# The scripts read these from the environment:
#   CPU       the core every timed run is pinned to (default 3); "none" runs unpinned
#   REPEATS   runs of each contender, interleaved a, b, c, a, b, c, ... (default 5)
#   POINTS    points of the generated input (default 1000000)

cpu=${CPU:-3}
repeats=${REPEATS:-5}
points=${POINTS:-1000000}

# Runs a command pinned to the chosen core.
pinned() {
  if [ "$cpu" = none ]; then
    "$@"
  else
    taskset -c "$cpu" "$@"
  fi
}

# Runs each named function REPEATS times, interleaved, and keeps its wall times in seconds in
# run_times[name], one after another. A script that defines before_run has it called with the
# function's name before each run, off the clock (to remove the outputs of earlier runs, say).
declare -A run_times=()
interleave() {
  local r f start end
  for ((r = 0; r < repeats; r++)); do
    for f in "$@"; do
      if declare -F before_run > /dev/null; then
        before_run "$f"
      fi
      start=$EPOCHREALTIME
      "$f"
      end=$EPOCHREALTIME
      run_times[$f]+="$(awk -v a="${start/,/.}" -v b="${end/,/.}" \
        'BEGIN { printf "%.4f", b - a }') "
    done
  done
}

# The minimum and the median of a function's times: "min median".
min_median() {
  tr ' ' '\n' <<< "${run_times[$1]}" | grep . | sort -g |
    awk '{ t[NR] = $1 } END { m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2;
      printf "%.4f %.4f", t[1], m }'
}

# "name: min s, median s (x M points/s)" for a function.
report_times() {
  local label=$1 f=$2 mm
  mm=$(min_median "$f")
  awk -v l="$label" -v mm="$mm" -v n="$points" 'BEGIN { split(mm, t, " ");
    printf "%-44s min %.3f s, median %.3f s (%.2f M points/s at the minimum)\n", l, t[1], t[2],
      n / t[1] / 1e6 }'
}

# "label: min ratio, median ratio" of two functions' times.
report_ratio() {
  local label=$1 a=$2 b=$3
  awk -v l="$label" -v x="$(min_median "$a")" -v y="$(min_median "$b")" 'BEGIN {
    split(x, p, " "); split(y, q, " ");
    printf "%-44s min %.3f, median %.3f\n", l, p[1] / q[1], p[2] / q[2] }'
}

# The math floor of a formulas conversion in microseconds a point: one Transverse Mercator inverse
# plus one time-dependent Helmert, as geodesy_bench measures them on the chosen core.
floor_microseconds() {
  local build=$1
  pinned "$build/bench/geodesy_bench" --benchmark_filter='BM_TmInverse|BM_Gda94ToWgs84AtEpoch' \
    --benchmark_format=csv --benchmark_min_time=0.2 2> /dev/null |
    awk -F, '/^"BM_/ { ns += $3 } END { printf "%.4f", ns / 1000 }'
}

# "label: min x, median x" of a function's time a point against the floor.
report_floor() {
  local label=$1 f=$2 floor=$3
  awk -v l="$label" -v x="$(min_median "$f")" -v n="$points" -v fl="$floor" 'BEGIN {
    split(x, p, " "); printf "%-44s min %.2f x, median %.2f x (floor %.3f us a point)\n", l,
      p[1] / n * 1e6 / fl, p[2] / n * 1e6 / fl, fl }'
}

# The largest difference in degrees between two outputs over their first 100000 lines, given
# the columns of latitude and longitude in each (after paste -d' ').
largest_difference() {
  paste -d' ' <(tr ',' ' ' < "$1") <(tr ',' ' ' < "$2") | awk -v a="$3" -v b="$4" -v c="$5" \
    -v d="$6" 'NR <= 100000 { d1 = $a - $c; d2 = $b - $d; if (d1 < 0) d1 = -d1;
      if (d2 < 0) d2 = -d2; if (d1 > w) w = d1; if (d2 > w) w = d2 } END { printf "%.2e", w }'
}

# The option that makes a korimba-convert --file use one thread, where it has worker threads.
one_thread() {
  if "$1" --help | grep -q -- '--threads'; then
    echo "--threads 1"
  fi
}
