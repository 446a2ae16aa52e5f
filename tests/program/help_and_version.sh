#!/usr/bin/env bash
# Both programs give one version, CMake's; roamr's help and version report a failed write.
# Usage: help_and_version.sh ROAMR ROAMR-DATA VERSION
set -uo pipefail
roamr=$1 data_tool=$2 version=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

[ "$("$roamr" --version)" = "roamr (Wayfarlex) $version" ] || fail "roamr --version"
[ "$("$roamr" -V)" = "roamr (Wayfarlex) $version" ] || fail "roamr -V"
[ "$("$data_tool" --version)" = "roamr-data (Wayfarlex) $version" ] || fail "roamr-data --version"
"$roamr" -h | grep -q -- "--printer=DEST" || fail "roamr -h"
for option in --help --version; do
  message=$("$roamr" $option 2>&1 >/dev/full)
  status=$?
  [ $status -eq 1 ] || fail "roamr $option to a full device: status $status"
  [[ $message == *"cannot write standard output"* ]] || fail "roamr $option: '$message'"
done
[ $failures -eq 0 ] && echo "help and version: all checks passed"
exit $((failures > 0))
