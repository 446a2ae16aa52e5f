#!/usr/bin/env bash
# Builds the Debian package from a build folder, unpacks it into a temporary root with dpkg -x,
# and checks what a user gets: both programs' version, the installed listings with a sidecar that
# matches them, the installed roamr finding its installed listings when started from another
# folder, man pages that render without a warning, and the bash completion.
# Usage: package_test.sh BUILD_DIR VERSION
set -uo pipefail
build=$(readlink -f "${1:?usage: package_test.sh BUILD_DIR VERSION}")
version=${2:?version}
for tool in cpack dpkg-deb man tmux; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
socket="wfx-package-$$-$RANDOM"
source "$(dirname "$0")/../terminal/tmux_lib.bash"

cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; finish ""; }
deb=$(ls "$work"/out/wayfarlex_"$version"_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { fail "no wayfarlex_${version}_*.deb"; finish ""; }
depends=$(dpkg-deb -f "$deb" Depends)
for library in libcups2 libasound2 libncursesw6; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
root="$work/root"
dpkg -x "$deb" "$root" || fail "dpkg -x"

bin="$root/usr/bin"
[ "$("$bin/roamr" --version)" = "roamr (Wayfarlex) $version" ] || fail "roamr --version"
[ "$("$bin/roamr-data" --version)" = "roamr-data (Wayfarlex) $version" ] ||
  fail "roamr-data --version"
for file in usr/share/wayfarlex/ROAMR.RL usr/share/wayfarlex/ROAMR.RLX \
  usr/share/doc/wayfarlex/README.md.gz usr/share/doc/wayfarlex/changelog.gz \
  usr/share/doc/wayfarlex/copyright usr/share/doc/wayfarlex/listing-sources.md.gz \
  usr/share/bash-completion/completions/roamr usr/share/bash-completion/completions/roamr-data; do
  [ -s "$root/$file" ] || fail "missing $file"
done

# The manual pages: man's own warnings and lexgrog's reading of the NAME section.
for page in roamr roamr-data; do
  file="$root/usr/share/man/man1/$page.1.gz"
  [ -s "$file" ] || { fail "missing $page.1.gz"; continue; }
  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $page: $warnings"
  MANWIDTH=80 man -E UTF-8 -l "$file" 2>/dev/null | grep -q "^SYNOPSIS" || fail "man $page: no SYNOPSIS"
  if command -v lexgrog >/dev/null 2>&1; then
    lexgrog "$file" >/dev/null || fail "lexgrog $page"
  fi
done

# The installed program, started from a folder without listings, with no other copy on its
# search path: a search of all of the U.S.A. must count every installed listing.
checked=$("$bin/roamr-data" check "$root/usr/share/wayfarlex/ROAMR.RL" 2>&1)
expected=$(sed -n 's/.*: \([0-9][0-9]*\) listings\{0,1\}, .*/\1/p' <<<"$checked")
[ -n "$expected" ] || fail "roamr-data check of the installed listings: $checked"
# The sidecar installed beside them still matches them: the package kept both times of change.
grep -q -x -F "roamr-data: $root/usr/share/wayfarlex/ROAMR.RLX: matches, format version 4" <<<"$checked" ||
  fail "the installed sidecar does not match the installed listings: $checked"
mkdir -p "$work/elsewhere" "$work/home"
start_server
screen_has() { tm capture-pane -p -t main:run | grep -q -F -- "$1"; }
tm new-window -d -t main -n run -e "TERM=$term" -e LANG=C.UTF-8 -e LC_ALL= \
  -e "HOME=$work/home" -e "XDG_DATA_DIRS=$work/no-data" -e XDG_DATA_HOME= \
  "cd '$work/elsewhere' && '$bin/roamr' --sound=off; echo \$? > '$work/rc'; exec sleep 60"
wait_for 5 screen_has WAYFARLEX || fail "no title screen"
tm send-keys -t main:run Enter
wait_for 5 screen_has "TYPE OF SEARCH" || fail "no search-type menu"
tm send-keys -t main:run Enter
wait_for 5 screen_has "SELECT WITH GEOGRAPHY AND SUBJECTS" || fail "no criteria form"
tm send-keys -t main:run M-s
wait_for 10 screen_has "Matched points:" || fail "no view choice: $(tm capture-pane -p -t main:run)"
screen_has "Matched points:  $expected " ||
  fail "expected $expected matches: $(tm capture-pane -p -t main:run | grep Matched)"
tm send-keys -t main:run M-x
wait_for 5 test -s "$work/rc" || fail "the program did not end"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "the folder is not empty: $(ls -A "$work/elsewhere")"

finish "package $(basename "$deb"): versions, installed listings ($expected) and their matching" \
  "sidecar found from another folder, man pages, completion"
