#!/usr/bin/env bash
# Opens find's HTML map of the bundled museums in headless Chromium, from a file as a user
# would: no console message (a script error or a request the page's policy refused would show
# as one), one dot in the page for each listing found, a click on a dot shows that listing's
# name, a click on a heading sorts the table by it, and a screenshot shows the map's colours
# where the states are. xmllint reads the SVG.
# Usage: map_in_browser.sh /path/to/roamr-data /path/to/ROAMR.RL /path/to/png_colours
set -uo pipefail
tool=${1:?usage: map_in_browser.sh ROAMR-DATA ROAMR.RL PNG_COLOURS}
data=${2:?usage: map_in_browser.sh ROAMR-DATA ROAMR.RL PNG_COLOURS}
colours=${3:?usage: map_in_browser.sh ROAMR-DATA ROAMR.RL PNG_COLOURS}

for needed in chromium xmllint; do
  if ! command -v "$needed" >/dev/null 2>&1; then
    echo "$needed is not installed (scripts/setup.sh installs it)"
    # CI must run every check; a developer's machine without it skips.
    [ "${CI:-}" = true ] && exit 1
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $1"
  failures=$((failures + 1))
}

"$tool" find --subject=museum --format=html -o "$work/map.html" "$data" || fail "find --format=html"
"$tool" find --subject=museum --format=svg -o "$work/map.svg" "$data" || fail "find --format=svg"
found=$("$tool" find --subject=museum --count "$data")
xmllint --noout "$work/map.svg" || fail "xmllint cannot read the SVG"
[ "$(xmllint --xpath 'count(//*[local-name()="circle"][@class="dot"])' "$work/map.svg")" = "$found" ] ||
  fail "the SVG has not one dot a listing"

profile=0
# $1: the page; the rest: what Chromium is to do with it.
browse() {
  local page=$1
  shift
  profile=$((profile + 1))
  local run=(chromium --headless --disable-gpu --no-first-run --disable-background-networking
    --disable-component-update --disable-sync --user-data-dir="$work/profile-$profile"
    --virtual-time-budget=5000 "$@")
  # Chromium's sandbox cannot start as root.
  [ "$(id -u)" = 0 ] && run+=(--no-sandbox)
  timeout 120 "${run[@]}" "file://$page"
}

# The page as written: its script runs (it marks the page with the dots it found), and nothing
# reaches the console.
browse "$work/map.html" --enable-logging=stderr --v=0 --dump-dom >"$work/dom.html" 2>"$work/log.txt"
grep -q "data-ready=\"$found\"" "$work/dom.html" ||
  fail "the page's script did not run over $found dots: $(grep -o 'data-ready="[^"]*"' "$work/dom.html")"
dots=$(grep -o 'class="dot"' "$work/dom.html" | wc -l)
[ "$dots" = "$found" ] || fail "$dots dots in the page for $found listings"
if grep -E 'CONSOLE|Refused to|Uncaught' "$work/log.txt"; then
  fail "the page wrote to the console"
fi

# A click on the first dot, then on the table's City heading, by a script of the test's own
# after the page's, let in by its hash beside the page's own.
click="(function () { var dot = document.querySelector('.dot'); \
dot.dispatchEvent(new MouseEvent('click', {bubbles: true})); \
var card = document.getElementById('card'); \
document.documentElement.setAttribute('data-clicked', \
card.hidden ? 'nothing' : card.querySelector('h2').textContent); \
document.querySelectorAll('#listings th')[2].click(); })();"
hash=$(printf '%s' "$click" | sha256sum | cut -c1-64)
hash=$(printf "$(sed 's/../\\x&/g' <<<"$hash")" | base64)
{
  sed "s|script-src 'sha256-\([^']*\)'|script-src 'sha256-\1' 'sha256-$hash'|" "$work/map.html" |
    head -n -2
  printf '<script>%s</script>\n</body>\n</html>\n' "$click"
} >"$work/click.html"
browse "$work/click.html" --dump-dom >"$work/clicked.html" 2>/dev/null
first=$(sed -n 's|^<tr data-i="0"><td>\([^<]*\)</td>.*|\1|p' "$work/map.html")
clicked=$(sed -n 's|.*data-clicked="\([^"]*\)".*|\1|p' "$work/clicked.html")
[ -n "$first" ] && [ "$clicked" = "$first" ] ||
  fail "a click on the first dot showed '$clicked', not '$first'"
# The rows' cities in page order, in small letters: listing order at first, by city once sorted.
cities() {
  grep -o '<tr data-i="[0-9]*"[^>]*><td>[^<]*</td><td>[^<]*</td><td>[^<]*</td>' "$1" |
    sed 's|.*<td>\([^<]*\)</td>$|\1|' | tr '[:upper:]' '[:lower:]'
}
cities "$work/map.html" | LC_ALL=C sort -c 2>/dev/null && fail "the listings were in city order already"
[ "$(cities "$work/clicked.html" | wc -l)" = "$found" ] || fail "the sorted table lost rows"
cities "$work/clicked.html" | LC_ALL=C sort -c || fail "a click on City did not sort the table by it"

# The screenshot: the states' colour over much of the map, the colour round them, and the first
# dot's colour.
land=$(sed -n 's|^<g fill="\(#[0-9a-f]*\)" stroke=.*|\1|p' "$work/map.html" | head -1)
outside=$(sed -n 's|^<rect width="960" height="600" fill="\(#[0-9a-f]*\)".*|\1|p' "$work/map.html")
dot=$(sed -n 's|^<circle class="dot" data-i="0" .* fill="\(#[0-9a-f]*\)".*|\1|p' "$work/map.html")
browse "$work/map.html" --screenshot="$work/map.png" --window-size=960,700 >/dev/null 2>&1
if ! counts=$("$colours" "$work/map.png" "$land" "$outside" "$dot"); then
  fail "the screenshot cannot be read"
else
  read -r width height land_count outside_count dot_count <<<"$(tr '\n' ' ' <<<"$counts")"
  map_pixels=$((960 * 600))
  echo "screenshot ${width}x$height: states $land_count, round them $outside_count, first dot's colour $dot_count pixels"
  [ "$land_count" -gt $((map_pixels / 3)) ] || fail "the states' colour $land is on $land_count pixels"
  [ "$outside_count" -gt $((map_pixels / 10)) ] || fail "the colour $outside is on $outside_count pixels"
  [ "$dot_count" -gt 10 ] || fail "the first dot's colour $dot is on $dot_count pixels"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "the map of $found listings opens offline with a dot each, shows a clicked listing and its colours"
