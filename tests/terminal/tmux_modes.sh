#!/usr/bin/env bash
# Runs the real program in a private, detached tmux server and checks that every way out gives
# the terminal back as it was: line modes (stty -g), alternate screen, mouse reporting, cursor.
# Usage: tmux_modes.sh /path/to/roamr
set -uo pipefail

roamr=${1:?usage: tmux_modes.sh /path/to/roamr}
# The SIGSEGV run must not leave a core file behind.
ulimit -c 0
work=$(mktemp -d)
socket="wfx-modes-$$-$RANDOM"
source "$(dirname "$0")/tmux_lib.bash"
start_server

# Each run gets its own window. The wrapper waits for the output pipe to be in place, records
# the tty modes, runs the program with its stdout on the tty, then records them again.
# $1: name, $2: environment assignments (or -u TERM), rest: program arguments.
start_run() {
  local name=$1 envs=$2
  shift 2
  local dir="$work/$name"
  mkdir -p "$dir"
  cat >"$dir/run.sh" <<EOF
while [ ! -e "$dir/go" ]; do sleep 0.01; done
stty -g >"$dir/before"
sh -c 'echo \$\$ >"$dir/pid"; exec env $envs "\$0" "\$@" 2>"$dir/err"' "$roamr" $*
echo \$? >"$dir/rc.tmp"
stty -g >"$dir/after"
mv "$dir/rc.tmp" "$dir/rc"
# A dead pane reports tmux's own modes, not the program's: stay until the server ends.
exec sleep 60
EOF
  tm new-window -d -t main -n "$name" -e "TERM=$term" -e LANG=C.UTF-8 -e LC_ALL= \
    "sh $dir/run.sh"
  tm pipe-pane -t "main:$name" -O "cat >'$dir/output'"
  touch "$dir/go"
  if ! tm has-session -t main 2>/dev/null; then
    echo "FAIL: the tmux server died while starting run '$name'"
    exit 1
  fi
}

screen_has() { tm capture-pane -p -t "main:$1" | grep -q -- "$2"; }
ended() { [ -e "$work/$1/rc" ]; }

# The modes, the alternate screen, every mouse mode and the cursor, as tmux saw them last.
check_restored() {
  local name=$1 dir="$work/$1"
  if ! wait_for 5 ended "$name"; then
    fail "$name: the program did not end"
    return
  fi
  cmp -s "$dir/before" "$dir/after" ||
    fail "$name: stty -g was '$(cat "$dir/before")', is '$(cat "$dir/after")'"
  local flags
  flags=$(tm display -p -t "main:$name" \
    'alt=#{alternate_on} any=#{mouse_any_flag} std=#{mouse_standard_flag} btn=#{mouse_button_flag} sgr=#{mouse_sgr_flag} utf8=#{mouse_utf8_flag} cursor=#{cursor_flag} keypad=#{keypad_cursor_flag}')
  [ "$flags" = "alt=0 any=0 std=0 btn=0 sgr=0 utf8=0 cursor=1 keypad=0" ] ||
    fail "$name: terminal left as $flags"
}

check_status() {
  local name=$1 want=$2 got
  got=$(cat "$work/$name/rc" 2>/dev/null)
  [ "$got" = "$want" ] || fail "$name: exit status '$got', want $want"
}

# A refusal: status 2, a message on stderr ($2 lines at most), nothing at all on the terminal.
check_refused() {
  local name=$1 max_lines=$2 dir="$work/$1"
  check_restored "$name"
  check_status "$name" 2
  local lines
  lines=$(wc -l <"$dir/err")
  ((lines >= 1 && lines <= max_lines)) || fail "$name: stderr has $lines lines: $(cat "$dir/err")"
  if [ -s "$dir/output" ]; then
    fail "$name: wrote $(wc -c <"$dir/output") bytes to the terminal"
  fi
}

# ---- Ways out of a running program ------------------------------------------------------------
# Every other signal whose default action ends the process, sent by another program.
ending_signals="USR1 USR2 ALRM PIPE VTALRM PROF XCPU XFSZ SYS TRAP PWR STKFLT IO RTMIN RTMAX"
ways="esc altx sigterm sighup sigsegv"
for signal in $ending_signals; do ways="$ways sig$signal"; done
for way in $ways; do
  start_run "$way" ""
done
for way in $ways; do
  wait_for 5 screen_has "$way" WAYFARLEX || fail "$way: no title screen"
done

# The title in 16 colours: bright foregrounds as SGR 90-97, not as bold, on a coloured ground.
title=$(tm capture-pane -e -p -t main:esc | grep WAYFARLEX)
grep -q $'\e\\[9[0-7]m' <<<"$title" || fail "esc: no bright foreground on the title line"
grep -qE $'\e\\[(4[1-7]|10[0-7])m' <<<"$title" || fail "esc: no coloured background on the title"

# Too small: the notice, then the screen again once there is room.
tm resize-window -t main:esc -x 60 -y 20
wait_for 5 screen_has esc "needs 80x25, have 60x20" || fail "esc: no notice on a 60x20 window"
tm resize-window -t main:esc -x 80 -y 25
wait_for 5 screen_has esc WAYFARLEX || fail "esc: no title screen after growing back"

tm send-keys -t main:esc Escape
tm send-keys -t main:altx M-x
kill -TERM "$(cat "$work/sigterm/pid")"
kill -HUP "$(cat "$work/sighup/pid")"
kill -SEGV "$(cat "$work/sigsegv/pid")"
for signal in $ending_signals; do
  kill "-$signal" "$(cat "$work/sig$signal/pid")"
done
for way in esc altx sigterm sighup sigsegv; do
  check_restored "$way"
done
check_status esc 0
check_status altx 0
for signal in $ending_signals; do
  check_restored "sig$signal"
  check_status "sig$signal" $((128 + $(kill -l "$signal")))
done

# ---- Stopped and continued, as from a shell with job control ---------------------------------
# Stopped, the terminal is the shell's again; brought back with fg, the program takes it back and
# redraws its screen.
dir="$work/tstp"
mkdir -p "$dir"
cat >"$dir/run.sh" <<EOF
set -m
cd "$dir"
"$roamr" --sound=off 2>err &
echo \$! >pid
fg
echo \$? >first-stop
while [ ! -e resume ]; do sleep 0.01; done
fg
echo \$? >rc
exec sleep 60
EOF
tm new-window -d -t main -n tstp -e "TERM=$term" -e LANG=C.UTF-8 -e LC_ALL= "bash $dir/run.sh"
wait_for 5 screen_has tstp WAYFARLEX || fail "tstp: no title screen"
kill -TSTP "$(cat "$dir/pid")"
wait_for 5 test -e "$dir/first-stop" || fail "tstp: the program did not stop"
[ "$(cat "$dir/first-stop" 2>/dev/null)" = 148 ] || fail "tstp: fg gave '$(cat "$dir/first-stop")'"
flags=$(tm display -p -t main:tstp 'alt=#{alternate_on} any=#{mouse_any_flag} cursor=#{cursor_flag}')
[ "$flags" = "alt=0 any=0 cursor=1" ] || fail "tstp: stopped, the terminal is left as $flags"
touch "$dir/resume"
wait_for 5 screen_has tstp WAYFARLEX || fail "tstp: no title screen after fg"
flags=$(tm display -p -t main:tstp 'alt=#{alternate_on} any=#{mouse_any_flag}')
[ "$flags" = "alt=1 any=1" ] || fail "tstp: continued, the terminal is $flags"
tm send-keys -t main:tstp Escape
wait_for 5 test -e "$dir/rc" || fail "tstp: the program did not end after Esc"
[ "$(cat "$dir/rc" 2>/dev/null)" = 0 ] || fail "tstp: exit status '$(cat "$dir/rc")', want 0"

# ---- Refusals before the terminal is touched --------------------------------------------------
start_run dumb "TERM=dumb"
start_run noterm "-u TERM"
start_run unknownterm "TERM=wfx-no-such-terminal"
start_run badoption "" --no-such-option
for name in dumb noterm unknownterm; do
  check_refused "$name" 1
done
check_refused badoption 2

finish "title screen, resize notice and terminal restore after Esc, Alt+X, SIGTERM, SIGHUP," \
  "SIGSEGV, $ending_signals; a stop and fg; refusals of dumb, unset and unknown TERM and of a bad option"
