#!/usr/bin/env bash
# Builds the Debian package from a build folder and has Debian's own checker read it at every
# level it has (errors, warnings, information, pedantic): it must report nothing. What it reports
# wrongly is overridden in packaging/lintian-overrides, each with its reason; an override that no
# longer matches is reported too, so the list cannot go stale.
# Usage: lintian_test.sh BUILD_DIR VERSION
set -uo pipefail
build=$(readlink -f "${1:?usage: lintian_test.sh BUILD_DIR VERSION}")
version=${2:?version}
for tool in cpack lintian; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (scripts/setup.sh installs it)"
    # CI must run every check; a developer's machine without the tool skips it.
    [ "${CI:-}" = true ] && exit 1
    exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$(ls "$work"/out/wayfarlex_"$version"_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { echo "FAIL: no wayfarlex_${version}_*.deb"; exit 1; }

# lintian notes on standard error that it runs as root; its findings go to standard output.
lintian -I -E --pedantic "$deb" >"$work/lintian.out" 2>"$work/lintian.err"
findings=$(grep -E '^[A-Z]: ' "$work/lintian.out")
if [ -n "$findings" ]; then
  echo "FAIL: lintian -I -E --pedantic $(basename "$deb"):"
  echo "$findings"
  exit 1
fi
if grep -v -F 'running with root privileges' "$work/lintian.err" | grep -q .; then
  echo "FAIL: lintian did not finish:"
  cat "$work/lintian.err"
  exit 1
fi
echo "lintian -I -E --pedantic $(basename "$deb"): nothing to report"
