#!/usr/bin/env bash
# Runs every fuzz target for SECONDS each, one after the other, starting from the seeds in
# fuzz/corpus/NAME and keeping what it finds in BUILD/corpus/NAME. Stops at the first target
# that finds a fault (the input is left in BUILD/artifacts) and prints the executions of each.
# Usage: fuzz/run.sh BUILD SECONDS [TARGET...]
set -euo pipefail
build=${1:?usage: fuzz/run.sh BUILD SECONDS [TARGET...]}
seconds=${2:?usage: fuzz/run.sh BUILD SECONDS [TARGET...]}
shift 2
targets=("$@")
[ ${#targets[@]} -gt 0 ] ||
  targets=(input_parser_fuzz listing_file_fuzz csv_build_fuzz imls_import_fuzz json_build_fuzz
    search_fuzz sidecar_search_fuzz)
seeds=$(cd "$(dirname "$0")" && pwd)/corpus

# The longest input each target gets: a key stream, or a few listings of 1009 bytes.
max_len() {
  case "$1" in
    input_parser_fuzz) echo 4096 ;;
    csv_build_fuzz | imls_import_fuzz | json_build_fuzz) echo 8192 ;;
    *) echo 16384 ;;
  esac
}

mkdir -p "$build/artifacts"
total=0
for target in "${targets[@]}"; do
  if [ ! -x "$build/$target" ]; then
    echo "$target: not built in $build (configure with -DWAYFARLEX_FUZZ=ON)" >&2
    exit 2
  fi
  mkdir -p "$build/corpus/$target"
  log="$build/$target.log"
  if ! "$build/$target" -max_total_time="$seconds" -max_len="$(max_len "$target")" -timeout=30 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
    "$build/corpus/$target" "$seeds/$target" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "$target: FOUND A FAULT; the input is in $build/artifacts (log: $log)"
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  total=$((total + ${runs:-0}))
  printf '%-20s %12s executions in %ss, nothing found\n' "$target" "${runs:-?}" "$seconds"
done
printf '%-20s %12s executions\n' "all targets" "$total"
