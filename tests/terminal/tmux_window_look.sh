#!/usr/bin/env bash
# Runs the real program in a private tmux server and checks how it fits the window: with
# NO_COLOR set it draws the monochrome look (reverse video and bold, no colour); in a window
# larger than 80 x 25 the screen stands in the middle, and the mouse clicks what is drawn there.
# Usage: tmux_window_look.sh /path/to/roamr
set -uo pipefail

roamr=$(readlink -f "${1:?usage: tmux_window_look.sh /path/to/roamr}")
work=$(mktemp -d)
socket="wfx-look-$$-$RANDOM"
source "$(dirname "$0")/tmux_lib.bash"
start_server

# $1: name, rest: environment assignments for the program.
start_run() {
  local name=$1
  shift
  tm new-window -d -t main -n "$name" -e "TERM=$term" -e LANG=C.UTF-8 -e LC_ALL= \
    "cd '$work' && env $* '$roamr' --sound=off; echo \$? > '$work/$name.rc'; exec sleep 60"
  wait_for 5 screen_has "$name" WAYFARLEX || fail "$name: no title screen"
}
ended_with() {
  wait_for 5 test -e "$work/$1.rc" || {
    fail "$1: the program did not end"
    return
  }
  [ "$(cat "$work/$1.rc")" = "$2" ] || fail "$1: exit status $(cat "$work/$1.rc"), want $2"
}

# ---- NO_COLOR ------------------------------------------------------------------------------
start_run mono NO_COLOR=1
# The blue field of the flag is light text on a dark ground, the white stripes reverse video;
# no cell of the title screen sets a colour.
screen=$(tm capture-pane -e -p -t main:mono)
if grep -qE $'\e\\[([0-9;]*;)?(3[0-7]|4[0-7]|9[0-7]|10[0-7]|38|48)(;[0-9;]*)?m' <<<"$screen"; then
  fail "mono: colours on the screen: $(grep -oE $'\e\\[[0-9;]*m' <<<"$screen" | sort -u | xargs)"
fi
grep -q $'\e\\[[0-9;]*7[0-9;]*m' <<<"$screen" || fail "mono: no reverse video for the light cells"
tm send-keys -t main:mono M-x
ended_with mono 0

# ---- A window larger than 80 x 25 ----------------------------------------------------------
start_run wide
tm resize-window -t main:wide -x 100 -y 30
# The frame's top-left corner moves to row 2, column 10 (of 0 to 29 and 0 to 99).
wait_for 5 sh -c "tmux -L '$socket' capture-pane -p -t main:wide | sed -n 3p | grep -q '^          ┌'" ||
  fail "wide: the title screen is not centred: $(tm capture-pane -p -t main:wide | sed -n 3p)"
tm capture-pane -p -t main:wide | sed -n 2p | grep -q '[^ ]' && fail "wide: row 1 is not blank"
# A click in the middle of eXit as drawn (frame row 21, column 69; window row 23, column 79)
# ends the program: a press and a release as the terminal reports them, ESC [ M and three bytes,
# the button (0 pressed, 3 released), column and row, each counted from 1 and plus 32.
tm send-keys -t main:wide -l $'\e[M p8'
tm send-keys -t main:wide -l $'\e[M#p8'
ended_with wide 0

finish "NO_COLOR draws the monochrome look; a 100 x 30 window has the screen centred and clicks land"
