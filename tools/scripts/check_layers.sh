#!/usr/bin/env bash
# Fails when an #include in src/ or tools/ reaches a layer it may not use: upward, or sideways
# between the forms and modules. Usage: check_layers.sh [SOURCE_ROOT]
set -euo pipefail
root="${1:-$(dirname "$0")/../..}"
cd "$root"

# The folders each layer may include from (its own folder is always allowed).
allowed() {
  local platform="platform/system platform/screen platform/forms"
  case "$1" in
    platform/system) echo "" ;;
    platform/screen) echo "platform/system" ;;
    platform/forms) echo "platform/system platform/screen" ;;
    # The printers and speakers: only program and main choose them.
    platform/devices) echo "platform/system" ;;
    platform/terminal) echo "$platform" ;;
    testing) echo "$platform" ;;
    listing) echo "$platform" ;;
    query) echo "$platform listing" ;;
    app) echo "$platform listing query" ;;
    shell | selection | search | output) echo "$platform listing query app" ;;
    program) echo "$platform platform/devices listing query app shell selection search output" ;;
    main) echo "$platform platform/devices platform/terminal listing query app program" ;;
    roamr-data) echo "platform/system listing query" ;;
    *) echo "UNKNOWN" ;;
  esac
}

# The layer of an included path or a source file: the first one or two folders.
layer_of() {
  case "$1" in
    platform/*) echo "$1" | cut -d/ -f1-2 ;;
    */*) echo "${1%%/*}" ;;
    *) echo "" ;;
  esac
}

status=0
while IFS= read -r file; do
  case "$file" in
    src/*) layer=$(layer_of "${file#src/}") ;;
    tools/roamr-data/*) layer=roamr-data ;;
    *) continue ;;
  esac
  permitted=$(allowed "$layer")
  if [ "$permitted" = UNKNOWN ]; then
    echo "$file: folder '$layer' is not a known layer" >&2
    status=1
    continue
  fi
  while IFS= read -r include; do
    included=${include:1}
    target=$(layer_of "$included")
    [ -z "$target" ] && continue
    # <...> names a project header too when its first folder is a layer's; any other is the
    # system's or a library's (<sys/stat.h>, <gtest/gtest.h>).
    [ "${include:0:1}" = "<" ] && [ "$(allowed "$target")" = UNKNOWN ] && continue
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
done < <(find src tools/roamr-data -name '*.h' -o -name '*.cpp' | sort)

if [ "$status" = 0 ]; then echo "layers: every include goes downward"; fi
exit "$status"
