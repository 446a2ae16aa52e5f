#!/usr/bin/env bash
# Prints a long report of the real program, in a private tmux server, to a pipe printer whose
# reader first takes nothing for three seconds and then reads slowly: while the printer stalls,
# the progress screen must show the listing whose line the printer is holding, and it must keep
# up while the reader crawls. After eXit, standard error says where the report went.
# Usage: tmux_slow_printer.sh /path/to/roamr   (roamr-data beside it)
set -uo pipefail

roamr=$(readlink -f "${1:?usage: tmux_slow_printer.sh /path/to/roamr}")
bin_dir=$(dirname "$roamr")
if [ ! -x "$bin_dir/roamr-data" ]; then
  echo "SKIP: no roamr-data beside $roamr"
  exit 77
fi
work=$(mktemp -d)
socket="wfx-slowlp-$$-$RANDOM"
source "$(dirname "$0")/tmux_lib.bash"
start_server

# About 500 listings with MUSEUM in their names: a report of some 250 KB, far more than the 64 KiB
# a pipe holds.
"$bin_dir/roamr-data" generate 4000 -o "$work/GEN.RL" --seed 7 >/dev/null 2>&1 ||
  fail "cannot generate the listings"
mkfifo "$work/lp"
# The printer: it opens the pipe, takes nothing for three seconds, then 4 KB every 0.1 s.
perl -e 'open(my $in, "<", $ARGV[0]) or die; binmode $in; sleep 3;
  while (sysread($in, my $b, 4096) > 0) { print $b; select(undef, undef, undef, 0.1) }' \
  "$work/lp" >"$work/received" &
reader=$!
trap 'kill $reader 2>/dev/null; cleanup' EXIT

tm new-window -d -t main -n lp -e "TERM=$term" -e LANG=C.UTF-8 -e LC_ALL= \
  "cd '$work' && '$roamr' --sound=off --data='$work/GEN.RL' --printer='device:$work/lp' 2>'$work/stderr'; echo \$? > '$work/lp.rc'; exec sleep 60"
wait_for 5 screen_has lp WAYFARLEX || fail "no title screen"
keys lp Enter
wait_for 5 screen_has lp "TYPE OF SEARCH" || fail "no search-type menu"
keys lp M-n
wait_for 5 screen_has lp "SELECT WITH NAME OF A POINT OF INTEREST" || fail "no name entry"
tm send-keys -t main:lp -l "museum"
keys lp Tab Enter
wait_for 10 screen_has lp "Matched points" || fail "no view choice screen"
count=$(tm capture-pane -p -t main:lp | sed -n 's/.*Matched points: *\([0-9]*\).*/\1/p')
((${count:-0} > 80)) || fail "too few listings for a long report: ${count:-none}"
keys lp M-p

# The figure after "Printing #" in window $1, or nothing.
printing() { tm capture-pane -p -t "main:$1" | sed -n 's/.*Printing # *\([0-9]*\) .*/\1/p'; }
printing_shown() { [ -n "$(printing lp)" ]; }

# The stall: the pipe is full and the reader takes nothing.
sleep 1.5
stalled=$(printing lp)
# How much the full pipe holds (a second reader that reads nothing asks the kernel).
held=$(perl -e 'open(my $f, "<", $ARGV[0]) or die; my $n = pack("L", 0);
  ioctl($f, 0x541B, $n) or die; print unpack("L", $n)' "$work/lp")
[ -n "$stalled" ] || fail "nothing shown while the printer stalls: $(tm capture-pane -p -t main:lp | sed -n 15p)"
# The crawl: the figure moves on while the reader takes 40 KB a second.
sleep 3
crawling=$(printing lp)
((${crawling:-0} > ${stalled:-0})) || fail "the figure stood at ${stalled:-none} and ${crawling:-none}"
wait_for 30 screen_has lp "TYPE OF SEARCH" || fail "the report did not end: $(tm capture-pane -p -t main:lp | sed -n 15p)"
wait "$reader"

# Every listing arrived, each closed by its rule of 76 dashes.
rule=$(printf -- '-%.0s' $(seq 76))
listings=$(grep -c -a -- "^$rule" "$work/received")
[ "$listings" = "$count" ] || fail "$listings of $count listings reached the printer"
# The listing being printed when the pipe filled: the one after those whose rules the pipe held,
# or the last of those when it filled in a page's footer or header.
before=$(head -c "${held:-0}" "$work/received" | grep -c -a -- "^$rule")
((stalled == before + 1 || stalled == before)) ||
  fail "the stall showed # $stalled; the pipe held $held bytes, listings to # $before"

keys lp M-x
wait_for 5 test -e "$work/lp.rc" || fail "eXit did not end the program"
grep -q -F "roamr: printed to the device $work/lp" "$work/stderr" ||
  fail "standard error does not say where the report went: $(cat "$work/stderr")"

finish "a slow printer: the progress screen keeps up, and the destination is named"
