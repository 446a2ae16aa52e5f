#!/usr/bin/env bash
# Opens the export writers' files with a tool users open them with and checks it reads the same
# listings: the count, the names (quotes, ampersand, angle brackets and accented letters intact)
# and the coordinates, longitude and latitude each in their place.
# Usage: export_readers.sh READER /path/to/export_fixture_writer
#   READER: ogrinfo (GeoJSON, GPX, KML, CSV), gpsbabel (GPX, KML), jq (JSON lines, GeoJSON) or
#   xmllint (GPX, KML and the SVG map well formed, GPX children in schema order, a dot a
#   listing on the map).
set -uo pipefail
reader=${1:?usage: export_readers.sh READER WRITER}
writer=${2:?usage: export_readers.sh READER WRITER}

if ! command -v "$reader" >/dev/null 2>&1; then
  echo "$reader is not installed (scripts/setup.sh installs it)"
  # CI must run every check; a developer's machine without the tool skips it.
  [ "${CI:-}" = true ] && exit 1
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for format in csv jsonl geojson gpx kml svg; do
  "$writer" "$format" "$work/listings.$format" --distance || {
    echo "FAIL: the writer could not write $format"
    exit 1
  }
done

failures=0
# $1: what is checked; $2: what was expected; $3: what the reader gave.
expect_same() {
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1"
    diff <(printf '%s\n' "$2") <(printf '%s\n' "$3")
    failures=$((failures + 1))
  fi
}

nasty_name="TOM'S \"BIG\" <ZOO> & CAFÉ"

case $reader in
  ogrinfo)
    points="ALASKA AVIATION MUSEUM
POINT (-149.9725 61.1793)
$nasty_name
POINT (-118.2437 34.05123)
NULL ISLAND
POINT (-0.000001 0.00001)
FAIRBANKS
POINT (-147.7164 64.8378)"
    for format in geojson gpx kml csv; do
      # The CSV driver finds the point in the columns these options name.
      options=(-ro)
      [ "$format" = csv ] && options+=(-oo X_POSSIBLE_NAMES=longitude -oo Y_POSSIBLE_NAMES=latitude)
      # A GPX file's waypoints are a layer of their own; the other formats have one layer.
      layer=(-al)
      [ "$format" = gpx ] && layer=(waypoints)
      file=$work/listings.$format
      expect_same "$format: feature count" "Feature Count: 4" \
        "$(ogrinfo "${options[@]}" -so "$file" "${layer[@]}" 2>&1 | grep -E '^Feature Count:')"
      expect_same "$format: names and points" "$points" \
        "$(ogrinfo "${options[@]}" -q "$file" "${layer[@]}" 2>&1 |
          sed -n -E 's/^  [Nn]ame \(String\) = //p; s/^  (POINT .*)/\1/p')"
    done
    ;;
  gpsbabel)
    for format in gpx kml; do
      read_back=$(gpsbabel -i "$format" -f "$work/listings.$format" -o unicsv -F - 2>&1 |
        awk -F, 'NR > 1 { print $2 "," $3 "," $4 }')
      expect_same "$format: waypoints" "61.179300,-149.972500,\"ALASKA AVIATION MUSEUM\"
34.051230,-118.243700,\"TOM'S \"\"BIG\"\" <ZOO> & CAFÉ\"
0.000010,-0.000001,\"NULL ISLAND\"
64.837800,-147.716400,\"FAIRBANKS\"" "$read_back"
    done
    ;;
  jq)
    expect_same "jsonl: one object a line" 4 "$(jq -c . "$work/listings.jsonl" | wc -l)"
    # Every field comes back as it went in, the control bytes included; numbers stay numbers.
    expect_same "jsonl: values" true "$(jq -s '
      map([.listing, .latitude, .longitude, .distance_miles]) ==
        [[1, 61.1793, -149.9725, 3.14], [7, 34.05123, -118.2437, 1234.5],
         [12, 0.00001, -0.000001, 0], [13, 64.8378, -147.7164, null]]
      and .[1].name == "TOM'"'"'S \"BIG\" <ZOO> & CAF\u00c9"
      and .[1].street == "1 A&B \\ Rd\u0001"
      and .[1].desc1 == "Tab\there, DEL\u007f, <b>bold</b> & \"quoted\""
      and .[1].city == "Los \u00c1ngeles"
      and (.[0] | keys_unsorted | length) == 26' "$work/listings.jsonl" 2>&1)"
    expect_same "geojson: a FeatureCollection of points, longitude first, no crs" true \
      "$(jq '.type == "FeatureCollection" and (has("crs") | not)
        and (.features | map(.geometry.coordinates)) ==
          [[-149.9725, 61.1793], [-118.2437, 34.05123], [-0.000001, 0.00001],
           [-147.7164, 64.8378]]
        and (.features | map(.geometry.type) | unique) == ["Point"]
        and .features[1].properties.name == "TOM'"'"'S \"BIG\" <ZOO> & CAF\u00c9"' \
        "$work/listings.geojson" 2>&1)"
    ;;
  xmllint)
    for format in gpx kml svg; do
      xmllint --noout "$work/listings.$format" || {
        echo "FAIL: $format is not well formed"
        failures=$((failures + 1))
      }
    done
    # The map: a dot a listing, the nasty name's text intact in no attribute or element.
    expect_same "svg: dots" 4 \
      "$(xmllint --xpath 'count(//*[local-name()="circle"][@class="dot"])' "$work/listings.svg")"
    expect_same "svg: title" "4 listings" \
      "$(xmllint --xpath 'string(/*/*[local-name()="title"])' "$work/listings.svg")"
    gpx=$work/listings.gpx
    xpath() { xmllint --xpath "$1" "$gpx" 2>&1; }
    expect_same "gpx: namespace" "http://www.topografix.com/GPX/1/1" "$(xpath 'namespace-uri(/*)')"
    expect_same "gpx: waypoints" 4 "$(xpath 'count(/*/*[local-name()="wpt"])')"
    children=$(for i in 1 2 3 4; do xpath "local-name(/*/*[2]/*[$i])"; done)
    expect_same "gpx: children in schema order" "name
cmt
desc
type" "$children"
    # The control byte, which XML cannot carry, is replaced; the text around it kept.
    expect_same "gpx: control byte replaced" "1 A&B \\ Rd�" \
      "$(xpath 'string(/*/*[2]/*[local-name()="desc"])' | grep -F 'Rd')"
    ;;
  *)
    echo "unknown reader $reader"
    exit 2
    ;;
esac

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "$reader reads every export"
