#!/usr/bin/env bash
# Prints a long report of the real program, in a private tmux server, to pipes and files that
# misbehave: a FIFO at a file: path that nobody reads (the printer box after the timeout, where
# Esc ends the program; SIGTERM while it waits), a FIFO whose reader never reads (SIGHUP while the
# write waits), a pipe printer whose reader goes away (the box, not the end of the program; a key
# once a reader is back prints the rest), and a ROAMR.PRN that is a symbolic link (the box names
# it; the file it points to is left alone).
# Usage: tmux_printer_pipes.sh /path/to/roamr   (roamr-data beside it)
set -uo pipefail

roamr=$(readlink -f "${1:?usage: tmux_printer_pipes.sh /path/to/roamr}")
bin_dir=$(dirname "$roamr")
if [ ! -x "$bin_dir/roamr-data" ]; then
  echo "SKIP: no roamr-data beside $roamr"
  exit 77
fi
work=$(mktemp -d)
socket="wfx-pipes-$$-$RANDOM"
source "$(dirname "$0")/tmux_lib.bash"
start_server
helpers=()
trap 'kill "${helpers[@]}" 2>/dev/null; cleanup' EXIT

# About 500 listings with MUSEUM in their names: some 250 KB of report, far more than a pipe holds.
"$bin_dir/roamr-data" generate 4000 -o "$work/GEN.RL" --seed 7 >/dev/null 2>&1 ||
  fail "cannot generate the listings"

# $1: name, $2: the --printer value or "" for none. Runs in $work/$1 with no CUPS scheduler to
# answer, searches for museums by name and prints.
start_print() {
  mkdir -p "$work/$1"
  local printer=
  [ -n "$2" ] && printer="--printer='$2'"
  tm new-window -d -t main -n "$1" -e "TERM=$term" -e LANG=C.UTF-8 -e LC_ALL= \
    -e "CUPS_SERVER=$work/no-scheduler.sock" \
    "cd '$work/$1' && '$roamr' --sound=off --data='$work/GEN.RL' $printer; echo \$? > '$work/$1.rc'; exec sleep 60"
  wait_for 5 screen_has "$1" WAYFARLEX || fail "$1: no title screen"
  keys "$1" Enter
  wait_for 5 screen_has "$1" "TYPE OF SEARCH" || fail "$1: no search-type menu"
  keys "$1" M-n
  wait_for 5 screen_has "$1" "SELECT WITH NAME OF A POINT OF INTEREST" || fail "$1: no name entry"
  tm send-keys -t "main:$1" -l "museum"
  keys "$1" Tab Enter
  wait_for 10 screen_has "$1" "Matched points" || fail "$1: no view choice screen"
  keys "$1" M-p
}
# The program's exit status once window $1's program has ended, or nothing.
status_of() { cat "$work/$1.rc" 2>/dev/null; }
ended_with() { [ "$(status_of "$1")" = "$2" ]; }

# A file: FIFO that nobody opens for reading: the box after the printer's timeout, naming why.
mkfifo "$work/nobody.fifo"
start_print nobody "file:$work/nobody.fifo"

# The same, ended by SIGTERM while the printer waits for a reader.
mkfifo "$work/term.fifo"
start_print term "file:$work/term.fifo"
sleep 1
pkill -TERM -f -- "--printer=file:$work/term.fifo"
wait_for 3 ended_with term 143 || fail "term: SIGTERM not heard while waiting: $(status_of term)"

# A file: FIFO whose reader never reads: SIGHUP while the write waits.
mkfifo "$work/hup.fifo"
sleep 30 <"$work/hup.fifo" &
helpers+=($!)
start_print hup "file:$work/hup.fifo"
sleep 1
screen_has hup "Printing #" || fail "hup: no progress while the write waits"
pkill -HUP -f -- "--printer=file:$work/hup.fifo"
wait_for 3 ended_with hup 129 || fail "hup: SIGHUP not heard while writing: $(status_of hup)"

# A pipe printer whose reader takes nothing and goes away after two seconds.
mkfifo "$work/gone.fifo"
(exec 3<"$work/gone.fifo"; sleep 2) &
helpers+=($!)
start_print gone "device:$work/gone.fifo"
wait_for 8 screen_has gone "PRINTER PROBLEM" || fail "gone: no printer box: $(status_of gone)"
screen_has gone "the reader of $work/gone.fifo went away" || screen_has gone "went away" ||
  fail "gone: the box does not say why: $(tm capture-pane -p -t main:gone | sed -n 16p)"
cat "$work/gone.fifo" >"$work/gone.paper" &
helpers+=($!)
keys gone Enter
wait_for 20 screen_has gone "TYPE OF SEARCH" || fail "gone: the rest was not printed"
grep -q -a "Copyright" "$work/gone.paper" || fail "gone: the new reader got no page footer"
keys gone M-x
wait_for 5 ended_with gone 0 || fail "gone: eXit: $(status_of gone)"

# ROAMR.PRN is a symbolic link: the fallback refuses it and says so.
mkdir -p "$work/link"
echo "keep me" >"$work/victim.txt"
ln -s "$work/victim.txt" "$work/link/ROAMR.PRN"
start_print link ""
wait_for 8 screen_has link "PRINTER PROBLEM" || fail "link: no printer box"
screen_has link "ROAMR.PRN is a symbolic link, not a file" ||
  fail "link: $(tm capture-pane -p -t main:link | sed -n 16p)"
keys link Escape
wait_for 3 ended_with link 0 || fail "link: Esc in the box: $(status_of link)"
[ "$(cat "$work/victim.txt")" = "keep me" ] || fail "link: the linked file was written"

# Back to the first: its printer gave up waiting for a reader after 10 s.
wait_for 15 screen_has nobody "PRINTER PROBLEM" || fail "nobody: no printer box"
screen_has nobody "nobody.fifo has no reader" ||
  fail "nobody: $(tm capture-pane -p -t main:nobody | sed -n 16p)"
keys nobody Escape
wait_for 3 ended_with nobody 0 || fail "nobody: Esc in the box: $(status_of nobody)"

finish "pipes and links as printers: no hang, no death by SIGPIPE, no link followed"
