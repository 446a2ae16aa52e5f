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

if ((failures > 0)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "progress line: all cases passed"
