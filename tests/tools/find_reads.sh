#!/usr/bin/env bash
# How often find --near reads the data file, counted with strace: with a matching sidecar each
# row written is read once and no other listing is (the count's reads, the sidecar's own checks,
# are the same in both runs); without one, writing reads no listing the count does not.
# Usage: find_reads.sh ROAMR-DATA
set -uo pipefail
tool=${1:?usage: find_reads.sh ROAMR-DATA}
if ! command -v strace >/dev/null 2>&1 || ! strace -f -o /dev/null true 2>/dev/null; then
  echo "strace is not installed or cannot trace here (scripts/setup.sh installs it)"
  [ "${CI:-}" = true ] && exit 1
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
expect_same() {
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: expected '$2', got '$3'"
    failures=$((failures + 1))
  fi
}

"$tool" generate 20000 -o "$work/ROAMR.RL" -q || { echo "FAIL: generate"; exit 1; }
near=(--near=37.8,-122.27 --radius=25 "--data=$work/ROAMR.RL")

# The reads of the data file itself (not its sidecar) by find with these words. A sanitizer's
# leak check cannot run under a tracer, so it is left out of the traced runs alone.
reads() {
  if ! ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    strace -f -y -qq -e trace=read,pread64,readv,preadv,preadv2 -o "$work/trace" \
    "$tool" find "${near[@]}" "$@" >/dev/null; then
    echo "FAIL: find $*" >&2
    exit 1
  fi
  grep -c 'ROAMR\.RL>' "$work/trace"
}

counted=$(reads --count)
rows=$("$tool" find "${near[@]}" --count)
[ "$rows" -gt 20 ] || { echo "FAIL: too few listings near Oakland: $rows"; exit 1; }
for order in listing distance; do
  written=$(reads --sort=$order -o "$work/near.csv")
  expect_same "rows in the CSV, by $order" "$rows" $(($(wc -l <"$work/near.csv") - 1))
  expect_same "reads beyond the count's, by $order" "$rows" $((written - counted))
done

rm "$work/ROAMR.RLX"
counted=$(reads --count)
written=$(reads -o "$work/near.csv")
expect_same "rows without a sidecar" "$rows" $(($(wc -l <"$work/near.csv") - 1))
expect_same "reads beyond the count's without a sidecar" 0 $((written - counted))

[ "$failures" -eq 0 ] || exit 1
echo "find_reads: ok"
