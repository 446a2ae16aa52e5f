#!/usr/bin/env bash
# Builds each probe target: a file that includes one header, compiled against one library. A
# probe marked "fails" must stop at that include, not found; one marked "builds" must compile,
# which shows the header is there for the layers allowed to see it.
# Usage: compile_probes.sh BUILD_DIR TARGET:builds|fails:HEADER...
set -euo pipefail
build=${1:?usage: compile_probes.sh BUILD_DIR TARGET:EXPECT:HEADER...}
shift
status=0
for probe in "$@"; do
  IFS=: read -r target expect header <<<"$probe"
  if output=$(cmake --build "$build" --target "$target" 2>&1); then
    if [ "$expect" = fails ]; then
      echo "$target: $header compiled, though its layer is out of reach" >&2
      status=1
    fi
  elif [ "$expect" = builds ]; then
    echo "$target: $header did not compile:" >&2
    echo "$output" >&2
    status=1
  elif ! grep -Eq "$header(: No such file|' file not found)" <<<"$output"; then
    echo "$target: failed, but not for want of $header:" >&2
    echo "$output" >&2
    status=1
  fi
done
if [ "$status" = 0 ]; then echo "layers: every probe compiled or stopped as expected"; fi
exit "$status"
