#!/usr/bin/env bash
# Installs the build into a temporary prefix, as `cmake --install build --prefix DIR` does for a
# user, and checks what lands there: the exact list of files, the menu entry and the software
# centres' description through their validators, the manual pages, the bash completion, and the
# installed korimba-convert converting one line.
# usage: install_test.sh BUILD_DIR SOURCE_DIR PROGRAM...   (the programs this build makes)
set -uo pipefail

build=$1
source_dir=$2
shift 2
programs=("$@")
appstream_id=au.fernhollow.korimba
# korimba-convert's GIS module, in the library folder the build was configured with.
gis_module=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")/korimba/modules/korimba-gis.so
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  echo "FAIL: cmake --install" >&2
  exit 1
fi

# Every file, and nothing else.
{
  for p in "${programs[@]}"; do
    echo "bin/$p"
    echo "share/man/man1/$p.1.gz"
  done
  echo share/applications/korimba.desktop
  echo share/icons/hicolor/scalable/apps/korimba.svg
  echo "share/metainfo/$appstream_id.metainfo.xml"
  echo share/doc/korimba/README.md
  echo share/doc/korimba/CHANGES.md
  echo share/doc/korimba/PRIVACY.md
  echo share/doc/korimba/docs/korimba-window.png
  echo share/doc/korimba/copyright
  echo share/doc/korimba/changelog.gz
  echo share/doc/korimba-cli/copyright
  echo share/doc/korimba-cli/changelog.gz
  echo share/bash-completion/completions/korimba-convert
  echo share/bash-completion/completions/korimba-mapsheets
  echo "$gis_module"
} | LC_ALL=C sort >"$work/expected"
(cd "$prefix" && find . -type f -o -type l) | sed 's|^\./||' | LC_ALL=C sort >"$work/installed"
if ! diff -u "$work/expected" "$work/installed" >"$work/files.diff"; then
  cat "$work/files.diff" >&2
  fail "the installed files differ from the expected list (- expected, + installed)"
fi

for p in "${programs[@]}"; do
  [ -x "$prefix/bin/$p" ] || fail "bin/$p is not executable"
  # The installed programs stand on their own: no library from the build tree, none missing.
  ldd "$prefix/bin/$p" >"$work/ldd" 2>&1
  if grep 'not found' "$work/ldd" >&2 || grep -F "$build" "$work/ldd" >&2; then
    fail "bin/$p needs libraries it cannot find outside the build tree"
  fi
done

# The installed korimba-convert finds its GIS module (GDAL) in the library folder and converts a
# GeoJSON file through it; the module needs nothing from the build tree either.
ldd "$prefix/$gis_module" >"$work/ldd" 2>&1
if grep 'not found' "$work/ldd" >&2 || grep -F "$build" "$work/ldd" >&2; then
  fail "$gis_module needs libraries it cannot find outside the build tree"
fi
cat >"$work/point.geojson" <<'JSON'
{"type": "FeatureCollection", "crs": {"type": "name", "properties": {"name": "EPSG:4283"}},
 "features": [{"type": "Feature", "properties": {"name": "P1"},
   "geometry": {"type": "Point", "coordinates": [151.2, -33.86]}}]}
JSON
if ! "$prefix/bin/korimba-convert" --to GDA2020 --out dd --file "$work/point.geojson" \
    --output "$work/out.geojson" >"$work/gis.log" 2>&1 || ! grep -q '"P1"' "$work/out.geojson"; then
  cat "$work/gis.log" >&2
  fail "the installed korimba-convert does not convert a GeoJSON file"
fi

# The menu entry: valid, and naming a program and an icon that were installed.
desktop=$prefix/share/applications/korimba.desktop
if [ -f "$desktop" ]; then
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" >"$work/desktop.log" 2>&1 || {
      cat "$work/desktop.log" >&2
      fail "desktop-file-validate rejects korimba.desktop"
    }
  else
    echo "SKIPPED: desktop-file-validate is missing" \
      "(scripts/install-deps installs desktop-file-utils)"
  fi
  exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  [ -x "$prefix/bin/$exec_program" ] ||
    fail "the menu entry runs '$exec_program', not installed in bin/"
  [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
    fail "the menu entry's icon '$icon' is not installed in the hicolor theme"
  grep -qx 'Terminal=false' "$desktop" || fail "the menu entry would open a terminal"
fi

# The menu entry sits under one main category of the desktop menu specification.
if [ -f "$desktop" ]; then
  main_categories=$(sed -n 's/^Categories=//p' "$desktop" | tr ';' '\n' |
    grep -cxE 'AudioVideo|Audio|Video|Development|Education|Game|Graphics|Network|Office|Science|Settings|System|Utility')
  [ "$main_categories" -eq 1 ] ||
    fail "the menu entry has $main_categories main categories, not one"
fi

# The software centres' description: valid, launching the installed menu entry, providing the
# window (the command-line tools are korimba-cli's), under the project's licence.
metainfo=$prefix/share/metainfo/$appstream_id.metainfo.xml
if [ -f "$metainfo" ]; then
  if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 || {
      cat "$work/appstream.log" >&2
      fail "appstreamcli validate rejects $appstream_id.metainfo.xml"
    }
  else
    echo "SKIPPED: appstreamcli is missing (scripts/install-deps installs appstream)"
  fi
  launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
  [ -f "$prefix/share/applications/$launchable" ] ||
    fail "the metainfo launches '$launchable', which is not installed"
  provided=$(sed -n 's|.*<binary>\(.*\)</binary>.*|\1|p' "$metainfo")
  [ "$provided" = korimba ] || fail "the metainfo provides '$(echo $provided)', not korimba"
  grep -q '<metadata_license>MIT</metadata_license>' "$metainfo" ||
    fail "the metainfo's metadata_license is not MIT"
  grep -q '<project_license>MIT</project_license>' "$metainfo" ||
    fail "the metainfo's project_license is not MIT"
fi

# The copyright file is machine-readable and carries the licence of LICENSE, word for word.
copyright=$prefix/share/doc/korimba/copyright
if [ -f "$copyright" ]; then
  head -1 "$copyright" | grep -qx \
    'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
  grep -qx 'Copyright: 2026 the Korimba developers' "$copyright" ||
    fail "the copyright file names no copyright holder"
  # The stand-alone licence paragraph: "License: Expat" after an empty line, then its text.
  licence_words=$(awk 'on { print } prev == "" && $0 == "License: Expat" { on = 1 } { prev = $0 }' \
    "$copyright" | sed 's/^ \.$//' | tr -s ' \n' '  ')
  expected_words=$(sed '1,/^Copyright/d' "$source_dir/LICENSE" | tr -s ' \n' '  ')
  [ "$(echo $licence_words)" = "$(echo $expected_words)" ] ||
    fail "the copyright file's licence differs from LICENSE"
  cmp -s "$copyright" "$prefix/share/doc/korimba-cli/copyright" ||
    fail "the two packages' copyright files differ"
fi

# The manual pages: each one well-formed, with a NAME line for whatis, and naming every option
# its program's --help names.
for p in "${programs[@]}"; do
  page=$prefix/share/man/man1/$p.1.gz
  [ -f "$page" ] || continue
  gzip -t "$page" || fail "$p.1.gz is not a whole gzip file"
  if command -v groff >/dev/null; then
    warnings=$(gzip -dc "$page" | groff -man -Tascii -ww -z 2>&1)
    [ -z "$warnings" ] || fail "groff warns about $p.1: $warnings"
    gzip -dc "$page" | groff -man -Tascii -P-cbou 2>/dev/null >"$work/$p.txt"
  else
    echo "SKIPPED: groff is missing, the manual page $p.1 is not rendered"
  fi
  if command -v lexgrog >/dev/null; then
    lexgrog "$page" >/dev/null || fail "$p.1 has no NAME line that whatis can read"
  fi
  if [ -s "$work/$p.txt" ] && "$prefix/bin/$p" --help >"$work/$p.help" 2>/dev/null; then
    for option in $(grep -oE -- '--[a-z0-9][a-z0-9-]*' "$work/$p.help" | sort -u); do
      grep -qE -- "(^|[^a-z0-9-])$option([^a-z0-9-]|$)" "$work/$p.txt" ||
        fail "$p.1 does not document $option of $p --help"
    done
  fi
done

# The installed korimba-convert converts, with no environment from the build.
if [ -x "$prefix/bin/korimba-convert" ]; then
  got=$(echo "300000 6300000" | env -i PATH=/usr/bin:/bin LC_ALL=de_DE.UTF-8 \
    "$prefix/bin/korimba-convert" --from GDA94 --to GDA94 2>&1)
  [ "$got" = "300000.000 6300000.000" ] ||
    fail "installed korimba-convert gave '$got' for 300000 6300000 on GDA94"
fi

# The installed window starts (on Qt's offscreen platform, with its settings in the temporary
# folder), and closes on a termination request as its close box would.
if [ -x "$prefix/bin/korimba" ]; then
  mkdir -m 700 "$work/runtime"
  env -i PATH=/usr/bin:/bin HOME="$work" XDG_CONFIG_HOME="$work/config" \
    XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen LC_ALL=de_DE.UTF-8 \
    "$prefix/bin/korimba" >"$work/window.log" 2>&1 &
  window=$!
  # The window writes its settings once it has restored them; give it that long to start.
  for _ in $(seq 200); do
    [ -f "$work/config/Fernhollow/korimba.conf" ] || ! kill -0 "$window" 2>/dev/null && break
    sleep 0.1
  done
  sleep 0.5
  if kill -0 "$window" 2>/dev/null; then
    kill -TERM "$window"
    wait "$window"
    status=$?
    [ "$status" -eq 0 ] || fail "the installed window ended with status $status on SIGTERM"
  else
    wait "$window"
    status=$?
    cat "$work/window.log" >&2
    fail "the installed window ended by itself with status $status at start"
  fi
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "installed ${#programs[@]} programs and their files into a temporary prefix: all checks passed"
