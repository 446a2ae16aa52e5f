#!/usr/bin/env bash
# Runs the real program on the bundled data in a private tmux server: a search for Los Angeles
# museums, Screen, Forward twice, Backward, each showing the museum an independent reading of
# the file puts there, then Print list to a file, whose bytes must hold every museum in pages of
# 57 lines and a form feed, each line ending with CR LF.
# Usage: tmux_screen_viewer.sh /path/to/roamr   (ROAMR.RL and roamr-data lie beside it)
set -uo pipefail

roamr=$(readlink -f "${1:?usage: tmux_screen_viewer.sh /path/to/roamr}")
bin_dir=$(dirname "$roamr")
if [ ! -f "$bin_dir/ROAMR.RL" ] || [ ! -x "$bin_dir/roamr-data" ]; then
  echo "SKIP: no bundled ROAMR.RL or roamr-data beside $roamr"
  exit 77
fi
work=$(mktemp -d)
socket="wfx-viewer-$$-$RANDOM"
source "$(dirname "$0")/tmux_lib.bash"
start_server

# The museums inside the 10-mile box round Los Angeles in listing order, read from the file by
# the data tool: the viewer's subject line (each subject four columns past its print zone), the
# name line and the city line of each.
"$bin_dir/roamr-data" dump "$bin_dir/ROAMR.RL" | awk -F, '
  function zone(s) { return sprintf("%-" (int(length(s) / 14) + 1) * 14 "s", s) }
  NR > 1 && ($1 == "MUSEUM" || $2 == "MUSEUM" || $3 == "MUSEUM") {
    lat = $(NF - 1); lon = -$NF; d = 0.1448; w = d / cos(34.05 * 0.0174533)
    if (lat > 34.05 - d && lat < 34.05 + d && lon > 118.24 - w && lon < 118.24 + w) {
      subjects = zone("    " $1) zone("    " $2) "    " $3
      sub(/ +$/, "", subjects)
      print subjects "\t    " $4 "\t    " $6 " " $7 " " $8 "    (" $9 ") " $10
    }
  }' >"$work/museums.tsv"
count=$(wc -l <"$work/museums.tsv")
((count >= 3)) || fail "fewer than three Los Angeles museums in the bundled data: $count"
museum() { sed -n "$1p" "$work/museums.tsv" | cut -f "$2"; }

printed="$work/printed.txt"
tm new-window -d -t main -n la -e "TERM=$term" -e LANG=C.UTF-8 -e LC_ALL= \
  "cd '$bin_dir' && '$roamr' --sound=off --printer='file:$printed'; echo \$? > '$work/la.rc'; exec sleep 60"
wait_for 5 screen_has la WAYFARLEX || fail "no title screen"
keys la Enter
wait_for 5 screen_has la "TYPE OF SEARCH" || fail "no search-type menu"
keys la Enter
wait_for 5 screen_has la "SELECT WITH GEOGRAPHY AND SUBJECTS" || fail "no criteria form"
keys la C $(printf 'Down %.0s' $(seq 17)) Tab Down Tab M M M-s
wait_for 10 screen_has la "Matched points:  $count " || fail "no view choice with $count matches"

# Each step shows its museum: the position on line 1, then subjects, name and city lines.
check_shown() {
  local position=$1 museum_number=$2
  wait_for 5 screen_has la "Viewing # $position  of  $count " || fail "not showing # $position"
  for field in 1 2 3; do
    screen_has la "$(museum "$museum_number" "$field")" ||
      fail "# $position: no '$(museum "$museum_number" "$field")'"
  done
}
keys la M-s
check_shown 1 1
screen_has la "Wayfarlex Points of Interest" || fail "the viewer's caption"
keys la Enter
check_shown 2 2
keys la M-f
check_shown 3 3
keys la M-b
check_shown 2 2

keys la M-p
wait_for 10 screen_has la "TYPE OF SEARCH" || fail "Print list did not end on the search-type menu"
keys la M-x
wait_for 5 test -e "$work/la.rc" || fail "the program did not end"
[ "$(cat "$work/la.rc" 2>/dev/null)" = 0 ] || fail "exit status is not 0"

# The printed file: pages of 57 lines and a form feed line, every line ending with CR LF.
pages=$(((count + 2) / 3))
lines=$(tr -cd '\n' <"$printed" | wc -c)
[ "$lines" = $((pages * 58)) ] || fail "$lines lines printed, not $((pages * 58))"
[ "$(tr -cd '\f' <"$printed" | wc -c)" = "$pages" ] || fail "not $pages form feeds"
[ "$(grep -c $'\r$' "$printed")" = "$lines" ] || fail "a line does not end with CR LF"
[ "$(sed -n 1p "$printed")" = "$(printf '%23s%s%18sPage  1\r' '' 'WAYFARLEX POINTS OF INTEREST' '')" ] ||
  fail "first header line: $(sed -n 1p "$printed" | od -c | head -3)"
[ "$(sed -n 2p "$printed")" = $'    Selected with: CA-Los Angeles 10 miles  16 km\r' ] ||
  fail "selection line: $(sed -n 2p "$printed")"
[ "$(sed -n 3p "$printed")" = $'                   MUSEUM \r' ] || fail "subjects line"
for n in $(seq "$count"); do
  name=$(museum "$n" 2)
  grep -q -x -F "$name"$'\r' "$printed" || fail "listing $n ($name) not printed on a line of its own"
done
[ "$(sed -n "$((pages * 58 - 1))p" "$printed")" = "$(printf '%20s' '')Copyright (c) Tressandrell Software, Inc."$'\r' ] ||
  fail "the last page's footer is not where every page has it"

finish "Los Angeles museums ($count) on screen and printed to a file"
