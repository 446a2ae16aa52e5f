#!/usr/bin/env bash
# A private CUPS scheduler for the printer tests, kept wholly inside one folder: nothing in /etc
# or the system's spool is read or changed, and it listens only on a socket in that folder.
#   private_cupsd.sh start DIR    start it; queues "q" (file device DIR/out.txt, the default) and
#                                 "faulty" (the test backend, writing DIR/faulty.txt, its faults
#                                 set by writing a word into DIR/fault)
#   private_cupsd.sh stop DIR     stop it and wait until it is gone
# Commands against it need CUPS_SERVER=DIR/cups.sock.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cmd=${1:?start or stop}
dir=${2:?folder}

find_cupsd() {
  command -v cupsd 2>/dev/null || { [ -x /usr/sbin/cupsd ] && echo /usr/sbin/cupsd; }
}

stop() {
  [ -f "$dir/cupsd.pid" ] || return 0
  local pid
  pid=$(cat "$dir/cupsd.pid")
  kill -TERM "$pid" 2>/dev/null || true
  # Gone, or only a zombie waiting for whoever adopted it.
  for _ in $(seq 250); do
    [ -r "/proc/$pid/stat" ] || break
    [ "$(cut -d' ' -f3 "/proc/$pid/stat" 2>/dev/null)" = Z ] && break
    sleep 0.01
  done
  [ "$(cut -d' ' -f3 "/proc/$pid/stat" 2>/dev/null)" = S ] && kill -KILL "$pid" 2>/dev/null
  rm -f "$dir/cupsd.pid"
  return 0
}

start() {
  local cupsd
  cupsd=$(find_cupsd) || { echo "cupsd is not installed" >&2; exit 77; }
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  mkdir -p "$dir/bin/backend" "$dir/spool" "$dir/tmp" "$dir/cache" "$dir/state" "$dir/log"
  local sys=/usr/lib/cups
  for sub in daemon driver filter notifier monitor cgi-bin; do
    [ -e "$sys/$sub" ] && ln -sfn "$sys/$sub" "$dir/bin/$sub"
  done
  install -m 755 "$here/cups_test_backend.sh" "$dir/bin/backend/faulty"
  # The scheduler runs filters and backends as lp: they must reach the folder and the outputs.
  chmod 755 "$dir"
  touch "$dir/out.txt" "$dir/faulty.txt" "$dir/fault"
  chmod 666 "$dir/out.txt" "$dir/faulty.txt" "$dir/fault"
  if [ "$(id -u)" -eq 0 ]; then chown lp:lp "$dir/spool" "$dir/tmp" "$dir/cache"; fi
  cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir
ServerBin $dir/bin
DataDir /usr/share/cups
RequestRoot $dir/spool
TempDir $dir/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
FileDevice Yes
User lp
Group lp
SystemGroup root
CONF
  cat >"$dir/cupsd.conf" <<CONF
Listen $dir/cups.sock
Browsing No
WebInterface No
LogLevel info
JobRetryLimit 0
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
CONF
  # Plain text passes through to the device unchanged.
  cat >"$dir/text.ppd" <<'PPD'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "TEXT.PPD"
*Manufacturer: "Wayfarlex"
*Product: "(Text)"
*ModelName: "Text pass-through"
*ShortNickName: "Text pass-through"
*NickName: "Text pass-through"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "text/plain 0 gziptoany"
*OpenUI *PageSize: PickOne
*DefaultPageSize: Letter
*PageSize Letter: ""
*CloseUI: *PageSize
*DefaultImageableArea: Letter
*ImageableArea Letter: "0 0 612 792"
*DefaultPaperDimension: Letter
*PaperDimension Letter: "612 792"
PPD
  export CUPS_SERVER="$dir/cups.sock"
  "$cupsd" -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
  echo $! >"$dir/cupsd.pid"
  for _ in $(seq 250); do
    lpstat -r 2>/dev/null | grep -q "is running" && break
    sleep 0.02
  done
  if ! lpstat -r 2>/dev/null | grep -q "is running"; then
    echo "the private cupsd did not start:" >&2
    cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
    stop
    exit 1
  fi
  lpadmin -p q -E -v "file://$dir/out.txt" -P "$dir/text.ppd" 2>/dev/null
  lpadmin -p faulty -E -v "faulty:$dir/faulty.txt" -P "$dir/text.ppd" 2>/dev/null
  lpadmin -d q
}

case "$cmd" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
