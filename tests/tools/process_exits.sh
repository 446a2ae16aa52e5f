#!/usr/bin/env bash
# Runs the real data tool and program as a user's shell would, for the ways out that only a
# whole process shows: a signal or a file-size limit in the middle of writing leaves no
# temporary file behind, a full standard output is a failure, a FIFO where the data file should
# be is refused at once instead of blocking, and a data file cut short while it is read ends
# with a message.
# Usage: process_exits.sh /path/to/roamr-data /path/to/roamr
set -uo pipefail
# Job control: background runs get SIGINT as a foreground program would, not ignored.
set -m

tool=${1:?usage: process_exits.sh /path/to/roamr-data /path/to/roamr}
roamr=${2:?usage: process_exits.sh /path/to/roamr-data /path/to/roamr}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ulimit -c 0

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Polls (every 20 ms, up to $1 seconds) until the command after it succeeds.
wait_for() {
  local tries=$(($1 * 50))
  shift
  while ((tries-- > 0)); do
    "$@" && return 0
    sleep 0.02
  done
  return 1
}
temporary_there() { compgen -G "$1/.x.RL.*" >/dev/null; }
leftovers() { ls -A "$1" | grep -v -x -e x.RL -e ROAMR.RL; }

# ---- A signal while generate writes: the temporary file goes, the status is the signal's ----
for signal in INT TERM HUP XFSZ; do
  dir="$work/signal-$signal"
  mkdir -p "$dir"
  "$tool" generate 3000000 -o "$dir/x.RL" 2>"$work/err-$signal" &
  pid=$!
  if ! wait_for 10 temporary_there "$dir"; then
    fail "SIG$signal: generate made no temporary file"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    continue
  fi
  kill "-$signal" "$pid"
  wait "$pid" 2>/dev/null
  status=$?
  want=$((128 + $(kill -l "$signal")))
  [ "$status" = "$want" ] || fail "SIG$signal: exit status $status, want $want"
  [ -z "$(leftovers "$dir")" ] || fail "SIG$signal: left behind: $(leftovers "$dir")"
  [ ! -e "$dir/x.RL" ] || fail "SIG$signal: an output file was written"
done

# ---- A file-size limit: the write fails, nothing is left, and the status is not 0 ----
dir="$work/ulimit"
mkdir -p "$dir"
{
  (
    ulimit -f 2048
    exec "$tool" generate 20000 -o "$dir/x.RL"
  ) 2>"$work/err-ulimit"
} 2>/dev/null
status=$?
[ "$status" != 0 ] || fail "ulimit -f: exit status 0"
[ -z "$(leftovers "$dir")" ] || fail "ulimit -f: left behind: $(leftovers "$dir")"

# ---- A full standard output is an error, with a message ----
"$tool" generate 12 -o "$work/ROAMR.RL" 2>/dev/null || fail "generate 12 failed"
check_full() {
  local name=$1
  shift
  "$@" >/dev/full 2>"$work/full.err"
  local status=$?
  [ "$status" = 1 ] || fail "$name > /dev/full: exit status $status, want 1"
  grep -q "No space left on device" "$work/full.err" ||
    fail "$name > /dev/full: no message: $(cat "$work/full.err")"
}
check_full "roamr-data check" "$tool" check "$work/ROAMR.RL"
check_full "roamr-data dump" "$tool" dump "$work/ROAMR.RL"
check_full "roamr-data --help" "$tool" --help
check_full "roamr-data --version" "$tool" --version
check_full "roamr --help" "$roamr" --help
check_full "roamr --version" "$roamr" --version
# Output that fills the stream's buffer fails in the middle of the command, long before the end.
"$tool" generate 5000 -o "$work/BIG.RL" 2>/dev/null || fail "generate 5000 failed"
"$tool" find --data="$work/BIG.RL" >/dev/full 2>"$work/full.err"
status=$?
[ "$status" = 2 ] || fail "roamr-data find > /dev/full: exit status $status, want 2"
grep -q "No space left on device" "$work/full.err" ||
  fail "roamr-data find > /dev/full: no message: $(cat "$work/full.err")"

# ---- A FIFO as the data file: refused at once, whether or not a writer comes ----
dir="$work/fifo"
mkdir -p "$dir"
mkfifo "$dir/ROAMR.RL"
for command in check dump; do
  timeout 5 "$tool" "$command" "$dir/ROAMR.RL" >"$dir/out-$command" 2>&1 </dev/null
  status=$?
  [ "$status" = 1 ] || fail "$command on a FIFO: exit status $status, want 1 (124 is a hang)"
  grep -q "it is a FIFO, not a data file" "$dir/out-$command" ||
    fail "$command on a FIFO: no message: $(cat "$dir/out-$command")"
done

# ---- A data file cut short while check or dump reads it: a message and status 1 -------------
# A sparse file of 2^31 - 1 empty listings keeps both busy reporting; it is cut to 100 listings
# a moment after they start.
for command in check dump; do
  dir="$work/shrink-$command"
  mkdir -p "$dir"
  truncate -s $((2147483647 * 1009)) "$dir/ROAMR.RL"
  if [ "$command" = check ]; then
    ("$tool" check "$dir/ROAMR.RL" | tail -n 1 >"$dir/last"; echo "${PIPESTATUS[0]}" >"$dir/rc") &
  else
    ("$tool" dump "$dir/ROAMR.RL" 2>&1 >/dev/null | tail -n 1 >"$dir/last"
     echo "${PIPESTATUS[0]}" >"$dir/rc") &
  fi
  sleep 0.3
  truncate -s $((100 * 1009)) "$dir/ROAMR.RL"
  wait_for 10 test -e "$dir/rc" || fail "$command of a shrinking file: did not end"
  wait
  [ "$(cat "$dir/rc" 2>/dev/null)" = 1 ] ||
    fail "$command of a shrinking file: exit status '$(cat "$dir/rc" 2>/dev/null)', want 1"
  grep -q "cannot read: Bad record number" "$dir/last" ||
    fail "$command of a shrinking file: last line '$(cat "$dir/last")'"
done

# ---- "-" is standard input for the commands that read a data file: a file or a pipe ----------
"$tool" dump "$work/ROAMR.RL" >"$work/dumped.csv" 2>/dev/null
for how in redirect pipe; do
  if [ "$how" = redirect ]; then
    "$tool" dump - <"$work/ROAMR.RL" >"$work/stdin.csv" 2>"$work/stdin.err"
  else
    cat "$work/ROAMR.RL" | "$tool" dump - >"$work/stdin.csv" 2>"$work/stdin.err"
  fi
  cmp -s "$work/dumped.csv" "$work/stdin.csv" || fail "dump - by $how: $(cat "$work/stdin.err")"
  out=$(cat "$work/ROAMR.RL" | "$tool" check - 2>&1)
  [ "$out" = "roamr-data: -: 12 listings, no problems" ] || fail "check - by $how: $out"
  out=$("$tool" find --count - <"$work/ROAMR.RL" 2>&1)
  [ "$out" = 12 ] || fail "find - by $how: $out"
done

# ---- A reader gone: every command ends at once and quietly, by SIGPIPE, as GNU tools do -----
# Even when the caller ignores SIGPIPE; what the reader took is what it asked for.
"$tool" generate 200000 -q -o "$work/BIG.RL" || fail "generate 200000 failed"
for ignored in no yes; do
  for command in "dump $work/BIG.RL" "find --data=$work/BIG.RL" "find --format=geojson -o - $work/BIG.RL"; do
    if [ "$ignored" = yes ]; then
      (trap '' PIPE; $tool $command 2>"$work/pipe.err" | head -n 1 >"$work/pipe.out"; echo "${PIPESTATUS[0]}" >"$work/pipe.rc")
    else
      ($tool $command 2>"$work/pipe.err" | head -n 1 >"$work/pipe.out"; echo "${PIPESTATUS[0]}" >"$work/pipe.rc")
    fi
    [ "$(cat "$work/pipe.rc")" = 141 ] ||
      fail "$command | head (SIGPIPE ignored: $ignored): status $(cat "$work/pipe.rc"), want 141"
    [ ! -s "$work/pipe.err" ] || fail "$command | head: a message: $(cat "$work/pipe.err")"
    [ "$(wc -l <"$work/pipe.out")" = 1 ] || fail "$command | head: the reader got no line"
  done
done

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "PASS: temporary files removed on SIGINT, SIGTERM, SIGHUP, SIGXFSZ and ulimit -f; full" \
  "standard output fails; a FIFO data file is refused; a file cut short in check or dump;" \
  "- is standard input; a reader gone ends every command by SIGPIPE"
