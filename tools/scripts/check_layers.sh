#!/usr/bin/env bash
# Fails when an #include in src/ or tools/ reaches a layer it may not use: upward, or sideways
# (between the forms and modules, between the data tool's sources). The layers and what each may
# use are those of cmake/layers.txt, the file CMake makes the libraries from.
# Usage: check_layers.sh [SOURCE_ROOT [LAYERS_FILE]]
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
root="${1:-$here}"
rules="${2:-$here/cmake/layers.txt}"
cd "$root"

declare -A public_of=() private_of=()
layers=()
while read -r folder kind rest; do
  [[ -z "$folder" || "$folder" == \#* ]] && continue
  public="${rest%%|*}"
  private=""
  [[ "$rest" == *"|"* ]] && private="${rest#*|}"
  layers+=("$folder")
  public_of[$folder]="$(echo $public)"
  private_of[$folder]="$(echo $private)"
done <"$rules"

# What a layer's headers hand on: the layers it names PUBLIC, and what those hand on.
declare -A handed=()
hands_on() {
  local layer="$1" result="" dep
  if [[ -n "${handed[$layer]+set}" ]]; then
    echo "${handed[$layer]}"
    return
  fi
  for dep in ${public_of[$layer]}; do
    result+=" $dep $(hands_on "$dep")"
  done
  handed[$layer]="$(echo $result)"
  echo "${handed[$layer]}"
}

# The layers a layer may include from: those it names, and what they hand on.
allowed() {
  local layer="$1" result="" dep
  for dep in ${public_of[$layer]} ${private_of[$layer]}; do
    result+=" $dep $(hands_on "$dep")"
  done
  echo $result
}

# The layer of a path under src/ or tools/: the longest layer folder it lies in, or nothing.
layer_of() {
  local path="$1" best="" layer
  for layer in "${layers[@]}"; do
    if [[ "$path" == "$layer"/* && ${#layer} -gt ${#best} ]]; then best="$layer"; fi
  done
  echo "$best"
}

status=0
while IFS= read -r file; do
  case "$file" in
    src/*) layer=$(layer_of "${file#src/}") ;;
    tools/*) layer=$(layer_of "${file#tools/}") ;;
    *) continue ;;
  esac
  # A file lies in its layer's own folder, not in one below it that no layer names.
  folder=$(dirname "${file#*/}")
  if [ -z "$layer" ] || [ "$folder" != "$layer" ]; then
    echo "$file: folder '$folder' is not a known layer" >&2
    status=1
    continue
  fi
  permitted=$(allowed "$layer")
  while IFS= read -r include; do
    included=${include:1}
    target=$(layer_of "$included")
    # A path in no layer's folder is the system's or a library's (<sys/stat.h>, <osmium/...>),
    # or a header beside the file.
    [ -z "$target" ] && continue
    [ "$target" = "$layer" ] && continue
    # A word match in bash itself: a pipe into grep -q could fail on SIGPIPE under pipefail.
    if [[ " $permitted " != *" $target "* ]]; then
      closing='"'
      [ "${include:0:1}" = "<" ] && closing='>'
      echo "$file: includes $include$closing: $layer may not use $target" >&2
      status=1
    fi
  done < <(sed -n -e 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/"\1/p' \
    -e 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/<\1/p' "$file")
done < <(find src tools/roamr-data -name '*.h' -o -name '*.cpp' 2>/dev/null | sort)

if [ "$status" = 0 ]; then echo "layers: every include goes downward"; fi
exit "$status"
