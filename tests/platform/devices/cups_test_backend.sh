#!/bin/sh
# A CUPS backend for the printer tests: it copies the job to the file its device URI names
# (faulty:/DIR/out.txt) and, while DIR/fault holds a fault word, reports that fault the way a real
# backend does, until the test clears it.
#   media-empty  STATE: +media-empty-error while it waits
#   offline      STATE: +offline-report while it waits
#   stall        waits without a word
#   stop         fails the job and stops the queue (exit 4)
if [ $# -eq 0 ]; then
  echo 'direct faulty "Unknown" "Wayfarlex test backend"'
  exit 0
fi
out=${DEVICE_URI#faulty:}
control=${out%/*}/fault
fault() { cat "$control" 2>/dev/null; }
wait_cleared() {
  # Bounded, so that a test that dies cannot leave a job hanging in the scheduler.
  i=0
  while [ "$(fault)" = "$1" ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i + 1)); done
}
case "$(fault)" in
  media-empty)
    echo "STATE: +media-empty-error" >&2
    wait_cleared media-empty
    echo "STATE: -media-empty-error" >&2 ;;
  offline)
    echo "STATE: +offline-report" >&2
    wait_cleared offline
    echo "STATE: -offline-report" >&2 ;;
  stall)
    wait_cleared stall ;;
  stop)
    echo "ERROR: the test printer is stopped" >&2
    exit 4 ;;
esac
if [ $# -ge 6 ]; then cat "$6" >> "$out"; else cat >> "$out"; fi
