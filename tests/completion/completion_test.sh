#!/usr/bin/env bash
# The bash completion of roamr and roamr-data, driven as bash drives it on Tab.
# Usage: completion_test.sh COMPLETION_FILE ROAMR-DATA
set -uo pipefail
framework=/usr/share/bash-completion/bash_completion
if [ ! -r "$framework" ]; then
  echo "SKIP: bash-completion is not installed"
  exit 77
fi
# shellcheck disable=SC1090
source "$framework"
# shellcheck disable=SC1090
source "${1:?completion file}"
# find's geography entries come from the tool itself.
PATH=$(dirname "${2:?roamr-data}"):$PATH
# Outside a real Tab press bash refuses compopt; what it would set is not under test here.
compopt() { :; }
cd "$(mktemp -d)" || exit 1
touch listings.csv other.txt ROAMR.RL region.osm.pbf
failures=0

# $1: the line as typed (the cursor at its end); $2: the expected completions, sorted.
expect() {
  local line=$1 expected=$2
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  local function
  function=$(complete -p "${COMP_WORDS[0]}" | sed 's/.*-F \([^ ]*\).*/\1/')
  "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]:-}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | xargs)
  if [ "$got" != "$expected" ]; then
    echo "FAIL: '$line': got '$got', expected '$expected'"
    failures=$((failures + 1))
  fi
}

expect "roamr --s" "--sound="
expect "roamr --sound=" "alsa bell off wav:"
expect "roamr --sound b" "bell"
expect "roamr --printer=d" "device:"
expect "roamr --printer " "cups cups: device: file:"
expect "roamr --data=l" "listings.csv"
expect "roamr -" "--data= --help --printer= --sound= --version -V -h"
expect "roamr-data " "--help --version build check dump find generate import-imls import-osm index"
expect "roamr-data build " "listings.csv region.osm.pbf"
expect "roamr-data build listings.csv -" "--encoding= --help --output= --quiet -h -o -q"
expect "roamr-data build listings.csv --encoding=w" "windows-1252"
expect "roamr-data build listings.csv --encoding " "latin1 utf-8 windows-1252"
expect "roamr-data check R" "ROAMR.RL"
expect "roamr-data check ROAMR.RL R" "ROAMR.RL"
expect "roamr-data check --s" "--sidecar"
expect "roamr-data generate 10 --" "--help --output= --quiet --seed="
expect "roamr-data import-osm " "region.osm.pbf"
expect "roamr-data import-osm region.osm.pbf -" "--help --output= --quiet -h -o -q"
expect "roamr-data index R" "ROAMR.RL"
expect "roamr-data index ROAMR.RL --q" "--quiet"
# (xargs takes the quoting back off.)
expect "roamr-data find --in=ca-los" "CA-Los Angeles CA-Los Banos"
expect "roamr-data find --in=tx-a" "TX-Amarillo TX-Arlington TX-Austin"
expect "roamr-data find --in=all" "all of U.S.A."
expect "roamr-data find --subject=bot" "BOTANIC GARDEN"
expect "roamr-data find --range=1" "10 100"
expect "roamr-data find --format=g" "geojson gpx"
expect "roamr-data find --format=h" "html"
expect "roamr-data find --ra" "--radius= --range="
expect "roamr-data find --in=CA-Anaheim R" "ROAMR.RL"
expect "roamr-data find --sort " "distance listing"
expect "roamr-data find --count -o ROAMR.RL --c" "--count"
expect "roamr-data check -" "--help --quiet --sidecar -h -q"
expect "roamr-data dump --q" "--quiet"
[ $failures -eq 0 ] && echo "completion: all checks passed"
exit $((failures > 0))
