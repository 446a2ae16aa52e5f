#!/usr/bin/env bash
# Runs a search of the real program in a private tmux server on storage that gives a megabyte a
# second (reads slowed by a preloaded library, the page cache never at hand), with no sidecar so
# that every listing is read: the figures must advance and Esc must stop the scan at once. Then
# the same on one CPU shared with a busy process while the program is stopped and continued in
# short slices. Each run prints how long the Esc took to be heard.
# Usage: tmux_slow_storage.sh /path/to/roamr   (roamr-data and libwfx_slow_reads.so beside it)
set -uo pipefail

roamr=$(readlink -f "${1:?usage: tmux_slow_storage.sh /path/to/roamr}")
bin_dir=$(dirname "$roamr")
slow_reads="$bin_dir/libwfx_slow_reads.so"
if [ ! -x "$bin_dir/roamr-data" ] || [ ! -f "$slow_reads" ]; then
  echo "SKIP: no roamr-data or libwfx_slow_reads.so beside $roamr"
  exit 77
fi
work=$(mktemp -d)
socket="wfx-slow-$$-$RANDOM"
source "$(dirname "$0")/tmux_lib.bash"
start_server

# 20,000 listings: 20 MB, twenty seconds to read at a megabyte a second.
"$bin_dir/roamr-data" generate 20000 -o "$work/SLOW.RL" --seed 7 >/dev/null 2>&1 ||
  fail "cannot generate the listings"
rm -f "$work/SLOW.RLX"

# The figure after "Percent searched:" in window $1, or nothing.
percent() {
  tm capture-pane -p -t "main:$1" | sed -n 's/.*Percent searched: *\([0-9]*\).*/\1/p'
}
percent_at_least() { local p; p=$(percent "$1"); [ -n "$p" ] && [ "$p" -ge "$2" ]; }
now_ms() { date +%s%3N; }

# $1: name, $2: a command put before the program. Starts a CA-Los Angeles, 10 miles, MUSEUM
# search and waits for its first percent.
start_search() {
  tm new-window -d -t main -n "$1" -e "TERM=$term" -e LANG=C.UTF-8 -e LC_ALL= \
    -e "LD_PRELOAD=$slow_reads" -e WFX_SLOW_FILE=SLOW.RL -e WFX_SLOW_BYTES_PER_SECOND=1000000 \
    "cd '$work' && $2 '$roamr' --sound=off --data='$work/SLOW.RL'; echo \$? > '$work/$1.rc'; exec sleep 60"
  wait_for 5 screen_has "$1" WAYFARLEX || fail "$1: no title screen"
  keys "$1" Enter
  wait_for 5 screen_has "$1" "TYPE OF SEARCH" || fail "$1: no search-type menu"
  keys "$1" Enter
  wait_for 5 screen_has "$1" "SELECT WITH GEOGRAPHY AND SUBJECTS" || fail "$1: no criteria form"
  keys "$1" C $(printf 'Down %.0s' $(seq 17)) Tab Down Tab M M M-s
  wait_for 10 percent_at_least "$1" 1 || fail "$1: no figures: $(tm capture-pane -p -t "main:$1")"
}

# Presses Esc in window $1 and checks that the search-type menu is back within half a second (a scan
# that waits a whole large read, or for workers, takes many). Prints the time it took.
esc_heard() {
  local started heard
  started=$(now_ms)
  tm send-keys -t "main:$1" Escape
  if wait_for 10 screen_has "$1" "TYPE OF SEARCH"; then
    heard=$(($(now_ms) - started))
    echo "$1: Esc heard after $heard ms"
    [ "$heard" -lt 500 ] || fail "$1: Esc took $heard ms"
  else
    fail "$1: Esc not heard: $(tm capture-pane -p -t "main:$1")"
  fi
}

start_search slow ""
sleep 1
before=$(percent slow)
sleep 1
after=$(percent slow)
[ "${after:-0}" -gt "${before:-0}" ] || fail "slow: the figures stood at $before% and $after%"
esc_heard slow

# One CPU, a busy process beside the program, and the program stopped and continued in slices of
# 30 ms each.
taskset -c 0 true 2>/dev/null || { echo "SKIP (busy): taskset cannot pin here"; finish "slow storage"; exit 0; }
taskset -c 0 sh -c 'while :; do :; done' &
busy=$!
slicer=
# However the script ends, nothing it started keeps running.
trap 'kill $busy $slicer 2>/dev/null; cleanup' EXIT
start_search busy "taskset -c 0"
program=$(pgrep -n -f -- "--data=$work/SLOW.RL")
slices() {
  while kill -STOP "$program" 2>/dev/null; do
    sleep 0.03
    kill -CONT "$program" 2>/dev/null
    sleep 0.03
  done
}
slices &
slicer=$!
before=$(percent busy)
sleep 1.5
after=$(percent busy)
[ "${after:-0}" -gt "${before:-0}" ] || fail "busy: the figures stood at $before% and $after%"
esc_heard busy
kill "$slicer" "$busy" 2>/dev/null
wait "$slicer" "$busy" 2>/dev/null
kill -CONT "$program" 2>/dev/null

finish "slow storage: figures advance and Esc is heard"
