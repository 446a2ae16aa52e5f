#!/usr/bin/env bash
# The layer check must fail on an include that goes sideways or upward, and pass on a clean tree.
set -euo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/tools/scripts/check_layers.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src/search" "$tree/src/output" "$tree/src/platform/system" "$tree/tools/roamr-data"
printf '%s\n' '#include "platform/system/runtime_error.h"' '#include <sys/stat.h>' \
  '#include <vector>' >"$tree/src/search/scan.cpp"
bash "$check" "$tree" >/dev/null

fails_with() {
  if bash "$check" "$tree" 2>"$tree/err" >/dev/null; then
    echo "not caught: $1" >&2
    exit 1
  fi
  grep -q "$2" "$tree/err" || { echo "wrong message for $1:" >&2; cat "$tree/err" >&2; exit 1; }
}

echo '#include "output/howview.h"' >>"$tree/src/search/scan.cpp"
fails_with "a module including another" "search may not use output"
echo '#include "platform/system/runtime_error.h"' >"$tree/src/search/scan.cpp"

echo '#include <selection/menu.h>' >>"$tree/src/search/scan.cpp"
fails_with "a module including another in angle brackets" "search may not use selection"
echo '#include "platform/system/runtime_error.h"' >"$tree/src/search/scan.cpp"

echo '#include "app/app.h"' >"$tree/src/platform/system/file.cpp"
fails_with "the platform including the app" "platform/system may not use app"
rm "$tree/src/platform/system/file.cpp"

echo '#include "platform/devices/cups_printer.h"' >>"$tree/src/output/report.cpp"
fails_with "a module reaching a printer backend" "output may not use platform/devices"
rm "$tree/src/output/report.cpp"

echo '#include "platform/forms/form.h"' >"$tree/tools/roamr-data/x.cpp"
fails_with "the data tool including the forms" "roamr-data may not use platform/forms"
mkdir -p "$tree/tools/roamr-data/sources/osm"
echo '#include "roamr-data/sources/imls/imls_import.h"' >"$tree/tools/roamr-data/sources/osm/x.cpp"
fails_with "one source of the data tool including another" \
  "roamr-data/sources/osm may not use roamr-data/sources/imls"
echo '#include "roamr-data/commands/build_command.h"' >"$tree/tools/roamr-data/sources/osm/x.cpp"
fails_with "a source including a command" "roamr-data/sources/osm may not use roamr-data/commands"
rm "$tree/tools/roamr-data/sources/osm/x.cpp"

mkdir -p "$tree/tools/roamr-data/sources/other"
echo '#include <vector>' >"$tree/tools/roamr-data/sources/other/x.cpp"
fails_with "a folder that is no layer" "folder 'roamr-data/sources/other' is not a known layer"
echo "planted violations caught"
