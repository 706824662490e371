#!/usr/bin/env bash
# The bash completion of korimba-convert and korimba-mapsheets, run as bash runs it on a Tab: each
# case is a command line up to the cursor and the words the completion must offer, in order.
# Options are offered from the program's own --help, so the programs of the build are on PATH.
# usage: completion_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail

build=$1
source_dir=$2
export PATH="$build/bin:$PATH"
# shellcheck source=/dev/null
source "$source_dir/packaging/completion/korimba-convert"
# shellcheck source=/dev/null
source "$source_dir/packaging/completion/korimba-mapsheets"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/points.csv" "$work/points.kml" "$work/other.txt"
cd "$work" || exit 1
failures=0

# Completes LINE (the text before the cursor) as bash does: the words split at bash's word
# breaks, the function named by `complete -p` for the first word.
complete_line() {
  local line=$1
  COMP_LINE=$line
  COMP_POINT=${#line}
  # Bash's own split, at blanks and at the characters of COMP_WORDBREAKS that stand alone.
  local -a words=()
  local rest=$line word=
  while [ -n "$rest" ]; do
    local c=${rest:0:1}
    rest=${rest:1}
    if [[ $c == [[:blank:]] ]]; then
      [ -n "$word" ] && words+=("$word")
      word=
    elif [[ $c == [:=] ]]; then
      [ -n "$word" ] && words+=("$word")
      words+=("$c")
      word=
    else
      word+=$c
    fi
  done
  if [ -n "$word" ]; then
    words+=("$word")
  elif [[ -z $line || $line == *[[:blank:]] || ${words[-1]:-} == [:=] ]]; then
    words+=("")
  fi
  COMP_WORDS=("${words[@]}")
  COMP_CWORD=$((${#words[@]} - 1))
  local function
  function=$(complete -p "${words[0]}" | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
  COMPREPLY=()
  "$function" "${words[0]}" "${words[COMP_CWORD]}" "${words[COMP_CWORD - 1]:-}"
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//'
}

expect() {
  local line=$1 expected=$2 got
  got=$(complete_line "$line")
  if [ "$got" != "$expected" ]; then
    echo "FAIL: '$line<Tab>' offers '$got', not '$expected'" >&2
    failures=$((failures + 1))
  fi
}

# Every option that --help names, and nothing else, after "--".
for program in korimba-convert korimba-mapsheets; do
  expected=$("$program" --help | grep -oE -- '--[a-z0-9][a-z0-9-]*' | LC_ALL=C sort -u |
    tr '\n' ' ' | sed 's/ $//')
  expect "$program --" "$expected"
done

expect "korimba-convert --fr" "--from"
expect "korimba-convert --from " "AGD66 AGD84 ANG GDA2020 GDA94 ISG NZGD2000 NZGD49 WGS84"
expect "korimba-convert --from G" "GDA2020 GDA94"
expect "korimba-convert --to nz" "nzgd2000 nzgd49"
expect "korimba-convert --from GDA94 --in d" "dd dm dms"
expect "korimba-convert --height-out " "ahd ellipsoid"
expect "korimba-convert --delimiter p" "pipe"
expect "korimba-convert --file po" "points.csv points.kml"
expect "korimba-convert --file " "- other.txt points.csv points.kml"
expect "korimba-convert --output points.k" "points.kml"
expect "korimba-convert --zone " ""
expect "korimba-convert --decimals 3 --no-" "--no-names-from-header --no-progress --no-swap"

expect "korimba-mapsheets " "at find gridref list"
expect "korimba-mapsheets g" "gridref"
expect "korimba-mapsheets --index points.csv l" "list"
expect "korimba-mapsheets --index po" "points.csv points.kml"
expect "korimba-mapsheets list " ""
expect "korimba-mapsheets list --series " "1:100,000 1:25,000 1:50,000"
# After "1:" bash replaces only what follows the colon.
expect "korimba-mapsheets list --series 1:" "100,000 25,000 50,000"
expect "korimba-mapsheets find x --series 1:5" "50,000"
expect "korimba-mapsheets gridref --datum G" "GDA2020 GDA94"
expect "korimba-mapsheets gridref --sheet " ""
expect "korimba-mapsheets at --" \
  "$(korimba-mapsheets --help | grep -oE -- '--[a-z0-9][a-z0-9-]*' | LC_ALL=C sort -u |
    tr '\n' ' ' | sed 's/ $//')"

if [ "$failures" -gt 0 ]; then
  echo "$failures completion(s) wrong" >&2
  exit 1
fi
echo "bash completion: all cases offer what they should"
