#!/usr/bin/env bash
# Makes the two Debian packages from the build with CPack's DEB generator, into a temporary folder
# rather than the build folder, and checks them as a distribution would: their names, their
# control fields (the dependencies found by dpkg-shlibdeps among them), their contents, lintian,
# the hardening of the programs, an installation into and a removal from a dpkg root of their
# own, and the installed programs answering --version and --help without a display.
# usage: deb_test.sh BUILD_DIR VERSION BUILD_TYPE
# Exits 77 (skipped) when the Debian tools are missing (lintian is installed by
# scripts/install-deps, and the test is skipped, saying so, only where it is not), and in a build
# other than the release build, from which the packages are made (the sanitizer build's
# programs are neither hardened nor meant to be shipped).
set -uo pipefail

build=$1
version=$2
build_type=$3
if [ "$build_type" != Release ]; then
  echo "SKIPPED: the packages are made from the release build, and this build is '$build_type'"
  exit 77
fi
for tool in cpack dpkg-deb dpkg-shlibdeps dpkg readelf; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is missing (scripts/install-deps installs dpkg-dev and binutils)"
    exit 77
  fi
done
if ! command -v lintian >/dev/null; then
  echo "SKIPPED: lintian is missing (scripts/install-deps installs it)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack -G DEB" >&2
  exit 1
fi
arch=$(dpkg --print-architecture)
cli=$work/korimba-cli_${version}_${arch}.deb
window=$work/korimba_${version}_${arch}.deb
for deb in "$cli" "$window"; do
  if [ ! -f "$deb" ]; then
    ls "$work" >&2
    echo "FAIL: no $(basename "$deb")" >&2
    exit 1
  fi
done
made=$(cd "$work" && LC_ALL=C ls -- *.deb | tr '\n' ' ')
[ "$made" = "korimba-cli_${version}_${arch}.deb korimba_${version}_${arch}.deb " ] ||
  fail "cpack made $made, not the two packages alone"

# The control fields of both packages.
field() { dpkg-deb -f "$1" "$2"; }
for deb in "$cli" "$window"; do
  name=$(basename "$deb" | cut -d_ -f1)
  [ "$(field "$deb" Package)" = "$name" ] || fail "$name: Package is '$(field "$deb" Package)'"
  [ "$(field "$deb" Version)" = "$version" ] ||
    fail "$name: Version is '$(field "$deb" Version)', not $version"
  [ "$(field "$deb" Architecture)" = "$arch" ] ||
    fail "$name: Architecture is '$(field "$deb" Architecture)'"
  [ "$(field "$deb" Source)" = korimba ] || fail "$name: Source is '$(field "$deb" Source)'"
  echo "$(field "$deb" Maintainer)" | grep -qE '^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$' ||
    fail "$name: Maintainer '$(field "$deb" Maintainer)' is not 'Name <address>'"
  [ -n "$(field "$deb" Description)" ] || fail "$name: no Description"
  # proj-data holds no Australian grid, and libproj depends on it already.
  field "$deb" Recommends | grep -q proj-data && fail "$name recommends proj-data"
done
[ "$(field "$cli" Description | head -1)" != "$(field "$window" Description | head -1)" ] ||
  fail "both packages have the summary '$(field "$cli" Description | head -1)'"

# The libraries the programs link, as dpkg-shlibdeps names their packages: the command-line
# tools need no Qt and no X11; the window needs Qt and the command-line package of its version.
has() { echo "$1" | grep -qE "(^|, )$2( |,|$)"; }
cli_depends=$(field "$cli" Depends)
for library in libc6 'libstdc\+\+6' 'libproj[0-9]+'; do
  has "$cli_depends" "$library" || fail "korimba-cli Depends lacks $library: $cli_depends"
done
for library in 'libqt6[a-z0-9]*' 'libx11[a-z0-9-]*' 'libxcb[a-z0-9-]*' 'libgl[a-z0-9]*' \
  'libopengl[0-9]*'; do
  has "$cli_depends" "$library" && fail "korimba-cli depends on $library: $cli_depends"
done
window_depends=$(field "$window" Depends)
for library in libc6 'libstdc\+\+6' 'libqt6widgets6' 'libqt6svg6' 'libproj[0-9]+'; do
  has "$window_depends" "$library" || fail "korimba Depends lacks $library: $window_depends"
done
has "$window_depends" "korimba-cli \\(= ${version//./\\.}\\)" ||
  fail "korimba does not depend on korimba-cli (= $version): $window_depends"

# The contents of each package, each entry with its mode and owned by root, and nothing else.
contents() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ {print $1, $2, $6}' | LC_ALL=C sort; }
{
  for p in korimba-convert korimba-mapsheets; do
    echo "-rwxr-xr-x root/root ./usr/bin/$p"
    echo "-rw-r--r-- root/root ./usr/share/man/man1/$p.1.gz"
    echo "-rw-r--r-- root/root ./usr/share/bash-completion/completions/$p"
  done
  echo "-rw-r--r-- root/root ./usr/share/doc/korimba-cli/copyright"
  echo "-rw-r--r-- root/root ./usr/share/doc/korimba-cli/changelog.gz"
  echo "-rw-r--r-- root/root ./usr/lib/korimba/modules/korimba-gis.so"
} | LC_ALL=C sort >"$work/cli.expected"
{
  echo "-rwxr-xr-x root/root ./usr/bin/korimba"
  echo "-rw-r--r-- root/root ./usr/share/man/man1/korimba.1.gz"
  echo "-rw-r--r-- root/root ./usr/share/applications/korimba.desktop"
  echo "-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/korimba.svg"
  echo "-rw-r--r-- root/root ./usr/share/metainfo/au.fernhollow.korimba.metainfo.xml"
  for doc in README.md CHANGES.md PRIVACY.md docs/korimba-window.png copyright changelog.gz; do
    echo "-rw-r--r-- root/root ./usr/share/doc/korimba/$doc"
  done
} | LC_ALL=C sort >"$work/window.expected"
for name in cli window; do
  deb_var=$name
  contents "${!deb_var}" >"$work/$name.contents"
  diff -u "$work/$name.expected" "$work/$name.contents" >"$work/$name.diff" || {
    cat "$work/$name.diff" >&2
    fail "the $name package's files differ from the expected list (- expected, + packaged)"
  }
done

# lintian, as a distribution runs it, with every tag shown: no error and no warning. Information
# and pedantic tags are printed for the reader.
for deb in "$cli" "$window"; do
  lintian -I --pedantic --no-cfg "$deb" >"$work/lintian.log" 2>&1
  if grep -E '^[EW]: ' "$work/lintian.log" >&2; then
    fail "lintian reports errors or warnings on $(basename "$deb")"
  fi
  grep -vE '^[EW]: |running with root privileges' "$work/lintian.log" | sed "s|^|lintian: |"
done

# The changelog that Debian's tools read, parsed as they parse it.
dpkg-deb -x "$cli" "$work/extracted"
dpkg-deb -x "$window" "$work/extracted"
if command -v dpkg-parsechangelog >/dev/null; then
  for package in korimba korimba-cli; do
    gzip -dc "$work/extracted/usr/share/doc/$package/changelog.gz" >"$work/changelog"
    [ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] ||
      fail "the changelog of $package is not for version $version"
  done
fi

# The programs are hardened: a read-only relocation table bound at start-up, the stack protector
# and fortified functions.
for program in korimba korimba-convert korimba-mapsheets; do
  binary=$work/extracted/usr/bin/$program
  readelf -lW "$binary" | grep -q GNU_RELRO || fail "$program has no RELRO segment"
  readelf -dW "$binary" | grep -qE 'FLAGS.*BIND_NOW|FLAGS_1.*NOW' ||
    fail "$program is not linked with -z now"
  symbols=$(readelf --dyn-syms -W "$binary")
  echo "$symbols" | grep -q __stack_chk_fail || fail "$program has no stack protector"
  echo "$symbols" | grep -qE '__[a-z]+_chk(@|$| )' || fail "$program uses no fortified function"
done

# Installed into a dpkg database of its own, as apt would install them, and removed again. The
# libraries they depend on are the machine's, outside that root, so dependencies outside the two
# packages are not checked there; korimba-cli cannot go while korimba needs it.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg_root() {
  dpkg --root="$root" --force-depends --force-not-root --log=/dev/null "$@" \
    >>"$work/dpkg.log" 2>&1
}
if ! dpkg_root -i "$cli" "$window"; then
  cat "$work/dpkg.log" >&2
  fail "dpkg could not install the two packages"
fi
for package in korimba korimba-cli; do
  status=$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' "$package" 2>&1)
  [ "$status" = "install ok installed" ] || fail "$package is '$status' after installing"
done
if dpkg --root="$root" --force-not-root --log=/dev/null -r korimba-cli >>"$work/dpkg.log" 2>&1; then
  fail "dpkg removed korimba-cli although korimba depends on it"
fi

# The installed programs answer without a display, in an environment without one.
for program in korimba korimba-convert korimba-mapsheets; do
  binary=$root/usr/bin/$program
  got=$(env -i PATH=/usr/bin:/bin HOME="$work" LC_ALL=de_DE.UTF-8 "$binary" --version 2>&1)
  [ "$got" = "$program $version" ] || fail "$program --version without a display gave '$got'"
  env -i PATH=/usr/bin:/bin HOME="$work" "$binary" --help >"$work/help" 2>&1 ||
    fail "$program --help without a display failed: $(head -3 "$work/help")"
  grep -q "^usage: $program" "$work/help" || fail "$program --help says no usage"
done

# Removed and purged, nothing of either package is left behind.
if ! dpkg_root --purge korimba korimba-cli; then
  cat "$work/dpkg.log" >&2
  fail "dpkg could not remove the two packages"
fi
left=$(cd "$root" && find . -path ./var -prune -o \( -type f -o -type l \) -print)
[ -z "$left" ] || fail "files left after removing the packages: $left"
for package in korimba korimba-cli; do
  status=$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' "$package" 2>/dev/null)
  case "$status" in
    "" | *"not-installed") ;;
    *) fail "$package is '$status' after purging" ;;
  esac
done

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "$(basename "$cli"): $(stat -c %s "$cli") bytes, Depends: $cli_depends"
echo "$(basename "$window"): $(stat -c %s "$window") bytes, Depends: $window_depends"
