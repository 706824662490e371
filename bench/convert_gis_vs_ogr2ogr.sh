#!/usr/bin/env bash
# korimba-convert --file against GDAL's ogr2ogr on a GeoPackage of POINTS points (default one
# million) in GDA94 / MGA zone 56 (EPSG:28356), each with an integer and a text field, converted
# to GDA2020 geographic (EPSG:7844): both read and write through GDAL, ogr2ogr transforming
# through PROJ, korimba-convert through its own pipeline. Prints the minimum and median of
# REPEATS interleaved wall times of each, their ratio korimba-convert / ogr2ogr (the target is no
# more than 1), the largest difference between their coordinates, and the peak memory of each
# program on the whole file and on a tenth of it. korimba-convert holds one feature at a time and
# commits a transaction every 100000; GDAL's GeoPackage writer keeps the entries of the spatial
# index it builds at the end (some 9 MB a million points, for both programs), so the memory of
# korimba-convert itself is shown by a GeoJSON output too, which should not grow at all.
#
# usage: bench/convert_gis_vs_ogr2ogr.sh [BUILD_FOLDER]   (CPU, REPEATS and POINTS from the
# environment, see compare_lib.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
source "$here/compare_lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

if ! command -v ogr2ogr > /dev/null; then
  echo "skipped: ogr2ogr (gdal-bin) is not installed"
  exit 0
fi
korimba=$build/bin/korimba-convert

# The inputs, written by OGR from generated text: points scattered over zone 56 with an integer
# and a text field.
make_input() {
  awk -v n="$2" 'BEGIN { srand(7); print "id,name,x,y"; for (i = 0; i < n; i++)
    printf "%d,P%d,%.3f,%.3f\n", i, i, 250000 + rand() * 400000, 6000000 + rand() * 700000 }' \
    > "$work/points.csv"
  ogr2ogr -f GPKG "$1" "$work/points.csv" -oo X_POSSIBLE_NAMES=x -oo Y_POSSIBLE_NAMES=y \
    -oo KEEP_GEOM_COLUMNS=NO -oo AUTODETECT_TYPE=YES -a_srs EPSG:28356 -nln points -nlt POINT
  rm "$work/points.csv"
}
make_input "$work/in.gpkg" "$points"
make_input "$work/tenth.gpkg" $((points / 10))

# Each run writes a new output: the old one is removed first, outside the timing's concern.
run_korimba() {
  rm -f "$work/korimba.gpkg"
  pinned "$korimba" --to GDA2020 --out dd --no-progress --file "$work/in.gpkg" \
    --output "$work/korimba.gpkg"
}
run_ogr2ogr() {
  rm -f "$work/ogr2ogr.gpkg"
  pinned ogr2ogr -t_srs EPSG:7844 "$work/ogr2ogr.gpkg" "$work/in.gpkg"
}
interleave run_korimba run_ogr2ogr

echo "$points points, GDA94 / MGA zone 56 to GDA2020 geographic, GeoPackage to GeoPackage"
report_times "korimba-convert --file" run_korimba
report_times "ogr2ogr -t_srs EPSG:7844" run_ogr2ogr
report_ratio "korimba-convert / ogr2ogr" run_korimba run_ogr2ogr

# The two agree where PROJ takes the same 7-parameter Helmert transformation between the
# datums (EPSG:8048); over the first 100000 features.
as_xy() {
  ogr2ogr -f CSV /vsistdout/ "$1" -lco GEOMETRY=AS_XY -sql "SELECT * FROM points LIMIT 100000"
}
paste -d, <(as_xy "$work/korimba.gpkg") <(as_xy "$work/ogr2ogr.gpkg") | awk -F, 'NR > 1 {
    d1 = $1 - $5; d2 = $2 - $6; if (d1 < 0) d1 = -d1; if (d2 < 0) d2 = -d2
    if (d1 > w) w = d1; if (d2 > w) w = d2 }
  END { printf "largest difference in degrees (first 100000):  %.2e\n", w }'

# Peak resident memory of one run of a command, in megabytes.
peak_mb() {
  /usr/bin/time -f '%M' "$@" 2>&1 > /dev/null | tail -n 1 | awk '{ printf "%.1f", $1 / 1024 }'
}
rm -f "$work/k.gpkg" "$work/k10.gpkg" "$work/o.gpkg" "$work/o10.gpkg"
k_all=$(peak_mb "$korimba" --to GDA2020 --out dd --no-progress --file "$work/in.gpkg" \
  --output "$work/k.gpkg")
k_tenth=$(peak_mb "$korimba" --to GDA2020 --out dd --no-progress --file "$work/tenth.gpkg" \
  --output "$work/k10.gpkg")
o_all=$(peak_mb ogr2ogr -t_srs EPSG:7844 "$work/o.gpkg" "$work/in.gpkg")
o_tenth=$(peak_mb ogr2ogr -t_srs EPSG:7844 "$work/o10.gpkg" "$work/tenth.gpkg")
k_json=$(peak_mb "$korimba" --to GDA2020 --out dd --no-progress --file "$work/in.gpkg" \
  --output "$work/k.geojson")
k_json_tenth=$(peak_mb "$korimba" --to GDA2020 --out dd --no-progress --file "$work/tenth.gpkg" \
  --output "$work/k10.geojson")
echo "peak memory, korimba-convert: $k_tenth MB for $((points / 10)) points, $k_all MB for $points"
echo "  the same to GeoJSON:         $k_json_tenth MB for $((points / 10)) points, $k_json MB for $points"
echo "peak memory, ogr2ogr:         $o_tenth MB for $((points / 10)) points, $o_all MB for $points"
