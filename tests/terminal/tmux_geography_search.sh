#!/usr/bin/env bash
# Runs geography searches of the real program on the bundled data in a private tmux server:
# CA-Los Angeles, 10 miles, MUSEUM must show the count an independent reading of the file gives;
# AK-Kotzebue, 100 miles, AQUARIUM must show the no-match notice; the first search runs in
# another folder, so the file is found beside the program. A program with no ROAMR.RL anywhere on
# its search path must end on the fatal error screen and leave its folder empty; then, with the
# terminal given back, it must say on standard error every folder it looked in and how to name one.
# Usage: tmux_geography_search.sh /path/to/roamr   (ROAMR.RL and roamr-data lie beside it)
set -uo pipefail

roamr=$(readlink -f "${1:?usage: tmux_geography_search.sh /path/to/roamr}")
bin_dir=$(dirname "$roamr")
if [ ! -f "$bin_dir/ROAMR.RL" ] || [ ! -x "$bin_dir/roamr-data" ]; then
  echo "SKIP: no bundled ROAMR.RL or roamr-data beside $roamr"
  exit 77
fi
work=$(mktemp -d)
socket="wfx-search-$$-$RANDOM"
source "$(dirname "$0")/tmux_lib.bash"
start_server

# $1: name, $2: the folder to run in, $3: the program (the one under test unless named). The
# tones of each run go to $work/NAME.wav.
start_run() {
  tm new-window -d -t main -n "$1" -e "TERM=$term" -e LANG=C.UTF-8 -e LC_ALL= \
    -e "HOME=$work/home" -e "XDG_DATA_DIRS=$work/no-data" \
    "cd '$2' && '${3:-$roamr}' --sound=wav:'$work/$1.wav'; echo \$? > '$work/$1.rc'; exec sleep 60"
  wait_for 5 screen_has "$1" WAYFARLEX || fail "$1: no title screen"
  keys "$1" Enter
  wait_for 5 screen_has "$1" "TYPE OF SEARCH" || fail "$1: no search-type menu"
  keys "$1" Enter
  wait_for 5 screen_has "$1" "SELECT WITH GEOGRAPHY AND SUBJECTS" || fail "$1: no criteria form"
}

# The samples a run's tones take at 48 kHz: each played sequence is its ticks (1/18.2 s each)
# rounded to a sample; $@ are the sequences' lengths in ticks.
samples_for() {
  awk -v rate=48000 'BEGIN { for (i = 1; i < ARGC; i++) n += int(ARGV[i] / 18.2 * rate + 0.5); print n }' "$@"
}
# Checks that run $1 sounded exactly sequences of the given tick lengths (a 44-byte header, then
# 16-bit samples).
sounded() {
  local name=$1
  shift
  local bytes expected
  bytes=$(stat -c %s "$work/$name.wav" 2>/dev/null || echo 0)
  expected=$((44 + 2 * $(samples_for "$@")))
  [ "$bytes" = "$expected" ] || fail "$name: $bytes bytes of tones, expected $expected"
}

# The museums inside the 10-mile box round Los Angeles, read from the file by the data tool.
expected=$("$bin_dir/roamr-data" dump "$bin_dir/ROAMR.RL" | awk -F, '
  NR > 1 && ($1 == "MUSEUM" || $2 == "MUSEUM" || $3 == "MUSEUM") {
    lat = $(NF - 1); lon = -$NF; d = 0.1448; w = d / cos(34.05 * 0.0174533)
    if (lat > 34.05 - d && lat < 34.05 + d && lon > 118.24 - w && lon < 118.24 + w) n++
  }
  END { print n + 0 }')

mkdir -p "$work/elsewhere"
start_run la "$work/elsewhere"
# The city list: "C" jumps to the California row, Los Angeles is 17 rows below; the range
# options go in tab order (100, 50, 10 miles); the subject list: "M" twice reaches MUSEUM.
keys la C $(printf 'Down %.0s' $(seq 17)) Tab Down Tab M M M-s
wait_for 10 screen_has la "Matched points" || fail "la: no view choice screen"
screen_has la "     Search geography: CA-Los Angeles  10 miles  16 km" || fail "la: geography line"
screen_has la "      Search subjects: MUSEUM" || fail "la: subject line"
screen_has la "       Matched points:  $expected " ||
  fail "la: expected $expected matches; screen: $(tm capture-pane -p -t main:la | grep Matched)"
keys la M-x
sounded la 6  # the rising signal: two tones of 3 ticks

start_run kotzebue "$bin_dir"
keys kotzebue A $(printf 'Down %.0s' $(seq 5)) Tab Up Tab A A M-s
wait_for 10 screen_has kotzebue "NO PLACES MATCH YOUR CRITERIA." || fail "kotzebue: no no-match notice"
screen_has kotzebue "aviation museum.  Try changing the area, the city range or subjects." ||
  fail "kotzebue: the notice's last line"
keys kotzebue M-x
sounded kotzebue 6  # the falling signal: two tones of 3 ticks

# A copy of the program in a folder of its own, away from the bundled file.
mkdir -p "$work/empty" "$work/bin"
cp "$roamr" "$work/bin/roamr"
start_run missing "$work/empty" "$work/bin/roamr"
keys missing M-s
wait_for 10 screen_has missing "ERROR LOCATION = SEARCHGE - no data file" ||
  fail "missing: no fatal error screen"
screen_has missing "FATAL ERROR # 0 " || fail "missing: error number"
keys missing Space
wait_for 5 test -e "$work/missing.rc" || fail "missing: the program did not end"
[ "$(cat "$work/missing.rc" 2>/dev/null)" = 1 ] || fail "missing: exit status is not 1"
sounded missing 1.7 4.55  # the siren's 17 tones of 0.1 tick, then the beep of a quarter second
[ -z "$(ls -A "$work/empty")" ] || fail "missing: the folder is not empty: $(ls -A "$work/empty")"
# Said on the terminal's own screen once the program has left it (on the program's screen it
# would vanish with it), the folders in search order.
cat >"$work/missing.expected" <<EOF
roamr: no listing file was found; ROAMR.RL (its name in any case) was looked for in:
  $work/empty
  $work/bin
  $work/share/wayfarlex
  $work/home/.local/share/wayfarlex
  $work/no-data/wayfarlex
Name the file with --data=FILE or ROAMR_DATA=FILE.
EOF
tm capture-pane -p -J -t main:missing | grep -A6 '^roamr: ' >"$work/missing.said"
diff "$work/missing.expected" "$work/missing.said" >/dev/null ||
  fail "missing: standard error: $(diff "$work/missing.expected" "$work/missing.said")"

finish "Los Angeles museums ($expected), Kotzebue aquariums (none), no data file, each run's tones"
