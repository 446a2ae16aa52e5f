# Shared by the tmux end-to-end scripts (sourced, not run): a private tmux server, failures
# counted, and polling.
# Needs: $socket (the server's name) and $work (a temporary folder, removed at the end).

term=tmux-256color
infocmp "$term" >/dev/null 2>&1 || term=screen-256color

tm() { tmux -L "$socket" -f /dev/null "$@"; }
socket_path=
cleanup() {
  tm kill-server >/dev/null 2>&1
  [ -n "$socket_path" ] && rm -f "$socket_path"
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Polls (every 50 ms, up to $1 seconds) until the command after it succeeds.
wait_for() {
  local tries=$(($1 * 20))
  shift
  while ((tries-- > 0)); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# Starts the server with a placeholder session "main", or skips the whole script.
start_server() {
  if ! command -v tmux >/dev/null 2>&1; then
    echo "SKIP: tmux is not installed"
    exit 77
  fi
  tm new-session -d -s main -x 80 -y 25 "sleep 600" \; set -s escape-time 10 \; \
    set -g default-terminal "$term" \; set -g default-size 80x25 || {
    echo "SKIP: tmux cannot start a server here"
    exit 77
  }
  socket_path=$(tm display -p '#{socket_path}')
}

# True when window $1 shows the text $2 anywhere.
screen_has() { tm capture-pane -p -t "main:$1" | grep -q -F -- "$2"; }

# Types the keys after the window's name into it, one at a time, as a user would.
keys() {
  local name=$1
  shift
  for key in "$@"; do
    tm send-keys -t "main:$name" "$key"
    sleep 0.03
  done
}

# Ends the script: status 1 after any failure.
finish() {
  if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "PASS: $*"
}
