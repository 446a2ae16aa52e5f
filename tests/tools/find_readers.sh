#!/usr/bin/env bash
# roamr-data find as a process on the bundled listings: its exit statuses, and each format it
# writes read back by the tools users open them with, holding the listings --count counted.
# Usage: find_readers.sh ROAMR-DATA ROAMR.RL
set -uo pipefail
tool=${1:?usage: find_readers.sh ROAMR-DATA ROAMR.RL}
data=${2:?usage: find_readers.sh ROAMR-DATA ROAMR.RL}
for reader in ogrinfo gpsbabel jq xmllint; do
  if ! command -v "$reader" >/dev/null 2>&1; then
    echo "$reader is not installed (scripts/setup.sh installs it)"
    [ "${CI:-}" = true ] && exit 1
    exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
expect_same() {
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: expected '$2', got '$3'"
    failures=$((failures + 1))
  fi
}

near=(--near=34.05,-118.24 --radius=30 --sort=distance "--data=$data")
count=$("$tool" find "${near[@]}" --count)
[ "$count" -gt 2 ] || { echo "FAIL: too few listings near Los Angeles: $count"; exit 1; }
for format in csv jsonl geojson gpx kml; do
  "$tool" find "${near[@]}" --format=$format -o "$work/near.$format" ||
    { echo "FAIL: find could not write $format"; failures=$((failures + 1)); }
done

# Exit statuses as a process: selected, none, a fault (one line on standard error).
"$tool" find --in=CA-Los\ Angeles --subject=CAVE --range=10 "--data=$data" --count >/dev/null
expect_same "nothing selected" 1 $?
"$tool" find --in=nowhere "--data=$data" 2>"$work/err" >/dev/null
expect_same "fault" 2 $?
expect_same "one line" 1 "$(wc -l <"$work/err")"
"$tool" find "--data=$data" --count >/dev/full 2>/dev/null
expect_same "standard output full" 2 $?

expect_same "ogrinfo geojson" "Feature Count: $count" \
  "$(ogrinfo -ro -so "$work/near.geojson" -al | grep -E '^Feature Count:')"
expect_same "ogrinfo gpx" "Feature Count: $count" \
  "$(ogrinfo -ro -so "$work/near.gpx" waypoints | grep -E '^Feature Count:')"
expect_same "ogrinfo kml" "Feature Count: $count" \
  "$(ogrinfo -ro -so "$work/near.kml" -al | grep -E '^Feature Count:')"
expect_same "ogrinfo csv" "Feature Count: $count" \
  "$(ogrinfo -ro -so -oo X_POSSIBLE_NAMES=longitude -oo Y_POSSIBLE_NAMES=latitude \
    "$work/near.csv" -al | grep -E '^Feature Count:')"
for format in gpx kml; do
  expect_same "gpsbabel $format" "$count" \
    "$(gpsbabel -i $format -f "$work/near.$format" -o unicsv -F - | tail -n +2 | wc -l)"
done
# Nearest first, each within the radius; the same listings in every format.
expect_same "jq jsonl order" true \
  "$(jq -s 'map(.distance_miles) | . == sort and all(. <= 30)' "$work/near.jsonl")"
expect_same "jq geojson" "$(jq -c '.name' "$work/near.jsonl" | xargs)" \
  "$(jq -c '.features[].properties.name' "$work/near.geojson" | xargs)"
for format in gpx kml; do
  xmllint --noout "$work/near.$format" || failures=$((failures + 1))
done
expect_same "xmllint gpx waypoints" "$count" \
  "$(xmllint --xpath 'count(/*/*[local-name()="wpt"])' "$work/near.gpx")"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "find writes every format as its readers read it ($count listings)"
