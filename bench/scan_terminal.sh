#!/usr/bin/env bash
# Times two searches of each data file as a whole process in a real terminal (a private tmux
# server): the whole country with all subjects (every listing selected, no listing read) and
# CA-Los Angeles, 10 miles, MUSEUM (subjects compared, coordinates decoded); and the name search
# for ZOO (every place name compared). Counts the bytes the program writes to the terminal during
# the scan, and its peak memory. In the same run it times `cat FILE > /dev/null` and
# `grep -c -F MUSEUM FILE`; for the name search, `grep -c -F ZOO` on the CSV dump beside the file
# (listings-N.csv for listings-N.rl), which is the name search's peer.
# Usage: scan_terminal.sh /path/to/roamr DATA_FILE...
set -uo pipefail

roamr=$(readlink -f "${1:?usage: scan_terminal.sh /path/to/roamr DATA_FILE...}")
shift
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 1; }

socket_base="wfx-bench-$$"
socket=$socket_base
run_number=0
tm() { tmux -L "$socket" -f /dev/null "$@"; }
work=$(mktemp -d)
cleanup() { tm kill-server >/dev/null 2>&1; rm -rf "$work"; }
trap cleanup EXIT

now_ms() { echo $(($(date +%s%N) / 1000000)); }
pane_shows() { tm capture-pane -p -t main:run 2>/dev/null | grep -q -F "$1"; }
wait_for() {
  local deadline=$(($(now_ms) + $1 * 1000))
  shift
  until "$@"; do
    (($(now_ms) > deadline)) && return 1
    sleep 0.01
  done
}
best_of_3() {
  local best=
  for _ in 1 2 3; do
    local t0 t1
    t0=$(now_ms)
    eval "$1" >/dev/null
    t1=$(now_ms)
    local t=$((t1 - t0))
    [ -z "$best" ] || ((t < best)) && best=$t
  done
  echo "$best"
}

# The program's peak memory, when GNU time is there to tell it.
rss_probe=
[ -x /usr/bin/time ] && rss_probe="/usr/bin/time -f %M -o $work/rss"

# The keys that pick each search on the criteria form, before Alt+S.
declare -A search_keys=(
  [country]=""
  [city]="C $(printf 'Down %.0s' $(seq 17)) Tab Down Tab M M"
)

printf '%-24s %8s %10s %7s %8s %8s %10s %11s %10s\n' file search listings cat_ms grep_ms \
  scan_ms matches scan_bytes max_rss_kb
for file in "$@"; do
for search in country city name; do
  size=$(stat -c %s "$file")
  listings=$(((size + 504) / 1009))
  cat "$file" >/dev/null  # warm the page cache for everyone alike
  cat_ms=$(best_of_3 "cat '$file'")
  if [ "$search" = name ]; then
    # Through a pipe: GNU grep stops at the first match when its output is /dev/null.
    dump="${file%.rl}.csv"
    grep_ms=-
    [ -f "$dump" ] && cat "$dump" >/dev/null && grep_ms=$(best_of_3 "grep -c -F ZOO '$dump' | cat")
  else
    grep_ms=$(best_of_3 "grep -c -F MUSEUM '$file'")
  fi

  dir="$work/run"
  rm -rf "$dir" && mkdir -p "$dir"
  ln -s "$(readlink -f "$file")" "$dir/ROAMR.RL"
  tm kill-server >/dev/null 2>&1
  run_number=$((run_number + 1))
  socket="$socket_base-$run_number"
  tm new-session -d -s main -x 80 -y 25 "sleep 600" \; set -s escape-time 10 \; \
    set -g default-size 80x25 || { echo "tmux cannot start a server here"; exit 1; }
  # The program waits until the byte counter is attached.
  cat >"$dir/run.sh" <<RUN
while [ ! -e "$dir/go" ]; do sleep 0.01; done
cd "$dir" && exec $rss_probe "$roamr" --sound=off
RUN
  tm new-window -d -t main -n run -e TERM=tmux-256color -e LANG=C.UTF-8 -e LC_ALL= "sh $dir/run.sh"
  tm pipe-pane -t main:run -O "cat > '$work/bytes'"
  touch "$dir/go"
  wait_for 10 pane_shows "Continue" || { echo "the title screen did not come"; exit 1; }
  tm send-keys -t main:run Enter
  wait_for 10 pane_shows "TYPE OF SEARCH" || { echo "the search menu did not come"; exit 1; }
  if [ "$search" = name ]; then
    tm send-keys -t main:run M-n
    wait_for 10 pane_shows "SELECT WITH NAME" || { echo "the name entry did not come"; exit 1; }
    tm send-keys -t main:run -l ZOO
  else
    tm send-keys -t main:run Enter
    wait_for 10 pane_shows "SELECT WITH GEOGRAPHY" || { echo "the criteria form did not come"; exit 1; }
    for key in ${search_keys[$search]}; do
      tm send-keys -t main:run "$key"
      sleep 0.02
    done
  fi
  sleep 0.2
  before=$(stat -c %s "$work/bytes")
  t0=$(now_ms)
  tm send-keys -t main:run M-s
  wait_for 600 pane_shows "Matched points" || { echo "the search did not end"; exit 1; }
  t1=$(now_ms)
  after=$(stat -c %s "$work/bytes")
  matches=$(tm capture-pane -p -t main:run | sed -n 's/.*Matched points: *\([0-9]*\).*/\1/p')
  tm send-keys -t main:run M-x
  rss=-
  if [ -n "$rss_probe" ]; then
    wait_for 5 test -s "$work/rss" && rss=$(tail -1 "$work/rss")
    rm -f "$work/rss"
  fi
  printf '%-24s %8s %10d %7d %8s %8d %10s %11d %10s\n' "$(basename "$file")" "$search" \
    "$listings" "$cat_ms" "$grep_ms" $((t1 - t0)) "$matches" $((after - before)) "$rss"
done
done
