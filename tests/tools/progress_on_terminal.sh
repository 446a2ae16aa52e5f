#!/usr/bin/env bash
# The progress line of the long commands, seen as a user sees it: drawn on standard error when
# that is a terminal (a pseudo-terminal made by script(1)), and cleared before the closing
# line; never written into a file or a pipe; silenced by --quiet.
# Usage: progress_on_terminal.sh /path/to/roamr-data
set -uo pipefail

tool=${1:?usage: progress_on_terminal.sh /path/to/roamr-data}
if ! command -v script >/dev/null; then
  echo "script(1) is not installed (bsdutils); skipping"
  [[ ${CI:-} == true ]] && exit 1
  exit 77
fi
fixtures=$(cd "$(dirname "$0")/fixtures" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Runs the words after it with every standard stream on a new pseudo-terminal; the bytes that
# reached the terminal go to the file named first.
on_terminal() {
  local log=$1
  shift
  local line
  printf -v line '%q ' "$@"
  script -qefc "$line" /dev/null </dev/null >"$log" 2>&1
}

csv=listings.csv
{
  echo "subject1,name,city,state,desc1,latitude,longitude"
  for n in $(seq 1 30); do echo "MUSEUM,Place $n,Bend,OR,,44.0,-121.3"; done
} >"$csv"

# Each long command, on a terminal: the line at 0%, then cleared ("\r" and erase to the end of
# the line) before the closing message.
declare -A commands=(
  [generate]="generate 40 -o G.RL"
  [build]="build $csv -o B.RL"
  [index]="index G.RL"
)
for name in generate build index; do
  read -ra words <<<"${commands[$name]}"
  on_terminal "$name.tty" "$tool" "${words[@]}" || fail "$name failed on a terminal: $(cat -v "$name.tty")"
  shown=$(tr '\r' '\n' <"$name.tty")
  grep -Eq '^roamr-data: [^ ]+: 0% (read|written), 0 listings' <<<"$shown" ||
    fail "$name drew no progress line: $(cat -v "$name.tty")"
  grep -q $'\r\e\\[K' "$name.tty" || fail "$name left its progress line standing: $(cat -v "$name.tty")"

  on_terminal "$name-quiet.tty" "$tool" "${words[@]}" --quiet || fail "$name --quiet failed"
  if grep -Eq '% (read|written)' "$name-quiet.tty"; then
    fail "$name --quiet drew a progress line: $(cat -v "$name-quiet.tty")"
  fi

  "$tool" "${words[@]}" 2>"$name.log" || fail "$name failed into a file"
  if grep -q $'\r' "$name.log" || grep -Eq '% (read|written)' "$name.log"; then
    fail "$name wrote its progress line into a file: $(cat -v "$name.log")"
  fi
done

grep -q $'\r\e\\[Kroamr-data: G.RL: 40 listings' generate.tty ||
  fail "generate's closing line is not on a clean line: $(cat -v generate.tty)"

# The line names the input it reads and is cleared before any other message, so that no message
# runs on from it: a CSV, an OpenStreetMap extract after it in the same build, and import-osm.
cp "$fixtures/osm_places.osm" extract.osm
declare -A mixed=(
  [csv]="build $csv -o A.RL"
  [csv_osm]="build $csv extract.osm -o M.RL"
  [import_osm]="import-osm extract.osm -o O.RL"
)
for name in csv csv_osm import_osm; do
  read -ra words <<<"${mixed[$name]}"
  on_terminal "$name.tty" "$tool" "${words[@]}" || fail "$name failed on a terminal: $(cat -v "$name.tty")"
  if grep -aq 'roamr-data: : ' "$name.tty"; then
    fail "$name drew a progress line that names no input: $(cat -v "$name.tty")"
  fi
  # A line drawn ends in an erase; a message right after it, with no "\r" and erase of its own
  # before it, was written onto the progress line.
  if grep -aqP '[^\r]\e\[Kroamr-data: ' "$name.tty"; then
    fail "$name wrote a message onto its progress line: $(cat -v "$name.tty")"
  fi
done
grep -aq "roamr-data: $csv: 0% read" csv.tty ||
  fail "build's progress line does not name its CSV: $(cat -v csv.tty)"
grep -aq 'roamr-data: extract.osm: 0% read' import_osm.tty ||
  fail "import-osm's progress line does not name its extract: $(cat -v import_osm.tty)"

if ((failures > 0)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "progress line: all cases passed"
