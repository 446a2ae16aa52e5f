#!/usr/bin/env bash
# Both programs give one version, CMake's, and so do their man pages as built; read from the
# source tree the pages show no placeholder. roamr's help and version report a failed write.
# Usage: help_and_version.sh ROAMR ROAMR-DATA VERSION
set -uo pipefail
roamr=$1 data_tool=$2 version=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

[ "$("$roamr" --version)" = "roamr (Wayfarlex) $version" ] || fail "roamr --version"
[ "$("$roamr" -V)" = "roamr (Wayfarlex) $version" ] || fail "roamr -V"
[ "$("$data_tool" --version)" = "roamr-data (Wayfarlex) $version" ] || fail "roamr-data --version"
"$roamr" -h | grep -q -- "--printer=DEST" || fail "roamr -h"
# The help fits an 80 x 25 terminal with the prompt still on the screen, and names the colour the
# screen gives an access key's letter.
read -r help_lines help_width < <("$roamr" --help | awk '
  { if (length($0) > w) w = length($0) } END { print NR, w }')
((help_lines <= 24)) || fail "roamr --help has $help_lines lines"
((help_width <= 79)) || fail "roamr --help has a line of $help_width columns"
"$roamr" --help | grep -q "bright white" || fail "roamr --help does not say bright white"
"$roamr" --help | grep -q "underlined" && fail "roamr --help speaks of an underlined letter"

# A value the program cannot use: the reason, then the usage line, status 2.
usage=$("$roamr" --help | head -1)
while IFS='|' read -r variable arguments reason; do
  message=$(env ${variable:+"$variable"} "$roamr" $arguments 2>&1 >/dev/null </dev/null)
  status=$?
  expected=$(printf 'roamr: %s\n%s' "$reason" "$usage")
  [ $status -eq 2 ] || fail "roamr $variable $arguments: status $status"
  [ "$message" = "$expected" ] || fail "roamr $variable $arguments: '$message'"
done <<'EOF'
|--sound=loud|--sound: 'loud' is not alsa, bell, off or wav:PATH
ROAMR_SOUND=loud||ROAMR_SOUND: 'loud' is not alsa, bell, off or wav:PATH
|--printer=file:|--printer: 'file:' needs a path, as in file:PATH
|--printer lpt1|--printer: 'lpt1' is not cups, cups:QUEUE, device:PATH or file:PATH
|--data=/nonexistent/ROAMR.RL|--data: cannot read /nonexistent/ROAMR.RL: No such file or directory
|--no-such-option|unknown option '--no-such-option'
EOF
for option in --help --version; do
  message=$("$roamr" $option 2>&1 >/dev/full)
  status=$?
  [ $status -eq 1 ] || fail "roamr $option to a full device: status $status"
  [[ $message == *"cannot write standard output"* ]] || fail "roamr $option: '$message'"
done
# The footer of each page: the version as built beside the program, and from the source tree.
source_doc=$(dirname "$0")/../../doc
built_doc=$(dirname "$roamr")/man
if command -v man >/dev/null 2>&1; then
  for page in roamr.1 roamr-data.1; do
    footer() { MANWIDTH=80 man -l "$1" 2>&1 | tail -n 1; }
    [[ $(footer "$built_doc/$page") == "Wayfarlex $version "* ]] ||
      fail "$page as built: footer '$(footer "$built_doc/$page")'"
    [[ $(footer "$source_doc/$page") == "Wayfarlex from the source tree "* ]] ||
      fail "$page in the source tree: footer '$(footer "$source_doc/$page")'"
  done
else
  echo "man is not installed: the man pages' footers are not checked"
fi
[ $failures -eq 0 ] && echo "help and version: all checks passed"
exit $((failures > 0))
