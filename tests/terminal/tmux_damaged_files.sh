#!/usr/bin/env bash
# Runs the real program in a private tmux server against data files that fight back, and a
# terminal that goes away: a FIFO named ROAMR.RL ends on the fatal error screen at once; a huge
# sparse file costs no memory up front and, truncated in the middle of the scan, ends on the fatal
# error screen; a stale sidecar is left unused and said so once on standard error at the end; a
# window closed without a hang-up signal ends the program as a hang-up does.
# Usage: tmux_damaged_files.sh /path/to/roamr
set -uo pipefail

roamr=$(readlink -f "${1:?usage: tmux_damaged_files.sh /path/to/roamr}")
work=$(mktemp -d)
socket="wfx-damaged-$$-$RANDOM"
source "$(dirname "$0")/tmux_lib.bash"
# A program stuck where it should not be is ended here, so no run outlives the script.
kill_runs() {
  for pid_file in "$work"/*/pid; do
    [ -e "$pid_file" ] && kill -KILL "$(cat "$pid_file")" 2>/dev/null
  done
  cleanup
}
trap kill_runs EXIT
start_server

ended() { [ -e "$work/$1/rc" ]; }
status_is() { [ "$(cat "$work/$1/rc" 2>/dev/null)" = "$2" ]; }

# Starts the program in the run's folder ($work/$1) through $2 (a wrapper command, or nothing),
# and goes on to the criteria form. The wrapper's shell notes the program's pid and status.
start_search() {
  local name=$1 wrapper=$2 dir="$work/$1"
  cat >"$dir/run.sh" <<EOF
cd "$dir"
sh -c 'echo \$\$ >"$dir/pid"; exec "\$0" --sound=off 2>"$dir/err"' "$roamr"
echo \$? >"$dir/rc.tmp"
mv "$dir/rc.tmp" "$dir/rc"
EOF
  tm new-window -d -t main -n "$name" -e "TERM=$term" -e LANG=C.UTF-8 -e LC_ALL= \
    "$wrapper sh $dir/run.sh; exec sleep 60"
  wait_for 5 screen_has "$name" WAYFARLEX || fail "$name: no title screen"
  keys "$name" Enter
  wait_for 5 screen_has "$name" "TYPE OF SEARCH" || fail "$name: no search-type menu"
  keys "$name" Enter
  wait_for 5 screen_has "$name" "SELECT WITH GEOGRAPHY AND SUBJECTS" ||
    fail "$name: no criteria form"
}

# ---- A FIFO where the data file should be --------------------------------------------------
mkdir -p "$work/fifo"
mkfifo "$work/fifo/ROAMR.RL"
start_search fifo ""
keys fifo M-s
wait_for 5 screen_has fifo "FATAL ERROR # 54 " || fail "fifo: no fatal error 54 (Bad file mode)"
keys fifo Space
wait_for 5 ended fifo || fail "fifo: the program did not end"
status_is fifo 1 || fail "fifo: exit status '$(cat "$work/fifo/rc" 2>/dev/null)', want 1"

# ---- A sparse file of 2^31 - 1 listings, cut short while it is scanned ------------------------
mkdir -p "$work/shrink"
truncate -s $((2147483647 * 1009)) "$work/shrink/ROAMR.RL" || fail "shrink: no sparse file"
start_search shrink ""
# The Alaska row: a state search reads the state code of every listing.
keys shrink A M-s
wait_for 5 screen_has shrink "Percent searched" || fail "shrink: no progress screen"
sleep 0.3
rss_kb=$(awk '/^VmRSS/ { print $2 }' "/proc/$(cat "$work/shrink/pid")/status" 2>/dev/null)
((${rss_kb:-0} > 0 && rss_kb < 512000)) ||
  fail "shrink: resident memory during the scan is ${rss_kb:-unknown} kB"
truncate -s $((100 * 1009)) "$work/shrink/ROAMR.RL"
wait_for 5 screen_has shrink "FATAL ERROR # 63 " || fail "shrink: no fatal error 63 (Bad record number)"
keys shrink Space
wait_for 5 ended shrink || fail "shrink: the program did not end"
status_is shrink 1 || fail "shrink: exit status '$(cat "$work/shrink/rc" 2>/dev/null)', want 1"

# ---- A sidecar left stale by a copy that did not keep the file's time ----------------------
bin_dir=$(dirname "$roamr")
if [ -f "$bin_dir/ROAMR.RL" ] && [ -f "$bin_dir/ROAMR.RLX" ]; then
  mkdir -p "$work/stale"
  cp "$bin_dir/ROAMR.RL" "$bin_dir/ROAMR.RLX" "$work/stale/"
  touch -d "2001-02-03 04:05:06" "$work/stale/ROAMR.RL"
  start_search stale ""
  keys stale C $(printf 'Down %.0s' $(seq 17)) Tab Down Tab M M M-s
  wait_for 10 screen_has stale "Matched points" || fail "stale: no view choice screen"
  keys stale M-x
  wait_for 5 ended stale || fail "stale: the program did not end"
  notes=$(grep -c -F "ROAMR.RLX was made for another version of $work/stale/ROAMR.RL and was not used; renew it with: roamr-data index $work/stale/ROAMR.RL" "$work/stale/err")
  [ "$notes" = 1 ] || fail "stale: $notes notes on standard error: $(cat "$work/stale/err")"
else
  echo "SKIP (stale): no bundled ROAMR.RL and ROAMR.RLX beside $roamr"
fi

# ---- The terminal goes away, and the program is in a session of its own, so no SIGHUP --------
mkdir -p "$work/lost"
start_search lost "setsid -w"
tm kill-window -t main:lost
wait_for 5 ended lost || fail "lost: the program still runs after its terminal went away"
status_is lost 129 || fail "lost: exit status '$(cat "$work/lost/rc" 2>/dev/null)', want 129"

finish "a FIFO data file, a sparse file of 2^31 - 1 listings cut short in the scan, a stale" \
  "sidecar, and a terminal lost without a hang-up"
