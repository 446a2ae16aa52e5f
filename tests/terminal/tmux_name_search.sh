#!/usr/bin/env bash
# Runs name searches of the real program in a private tmux server. On the bundled data, "  zoo "
# typed in small letters with blanks round it must show ZOO and the count that a reading of
# ROAMR.RL straight from its record layout gives. "musée", typed as UTF-8 (with a euro sign in
# the middle that the box refuses), must find the one MUSÉE of a file built from the bundled
# listings and one more. Both reach the name entry form by another way: the search-type menu,
# and the criteria form's Name button. "zo", a byte that is not UTF-8, and "o", pasted, must
# leave "zoo" in the box.
# Usage: tmux_name_search.sh /path/to/roamr   (ROAMR.RL and roamr-data lie beside it)
set -uo pipefail

roamr=$(readlink -f "${1:?usage: tmux_name_search.sh /path/to/roamr}")
bin_dir=$(dirname "$roamr")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
if [ ! -f "$bin_dir/ROAMR.RL" ] || [ ! -x "$bin_dir/roamr-data" ]; then
  echo "SKIP: no bundled ROAMR.RL or roamr-data beside $roamr"
  exit 77
fi
work=$(mktemp -d)
socket="wfx-name-$$-$RANDOM"
source "$(dirname "$0")/tmux_lib.bash"
start_server

# The listings of FILE whose 40 stored name bytes hold TEXT (code page 850 bytes), read from
# the record layout itself: 1009-byte records, the name at byte 45, every byte 5 above its code.
count_names() {
  perl -e 'open(F, "<", $ARGV[0]) or die; binmode F; my $n = 0;
    while (read(F, my $r, 1009) == 1009) {
      my $name = join "", map { chr(ord($_) - 5) } split //, substr($r, 45, 40);
      $n++ if index($name, $ARGV[1]) >= 0;
    }
    print "$n\n"' "$1" "$2"
}

# $1: name, $2: the folder to run in. Ends on the search-type menu.
start_run() {
  tm new-window -d -t main -n "$1" -e "TERM=$term" -e LANG=C.UTF-8 -e LC_ALL= \
    "cd '$2' && '$roamr' --sound=off; echo \$? > '$work/$1.rc'; exec sleep 60"
  wait_for 5 screen_has "$1" WAYFARLEX || fail "$1: no title screen"
  keys "$1" Enter
  wait_for 5 screen_has "$1" "TYPE OF SEARCH" || fail "$1: no search-type menu"
}

# The bundled listings: from the search-type menu; Tab to Search and Enter, as the form says.
expected=$(count_names "$bin_dir/ROAMR.RL" ZOO)
[ "$expected" -gt 0 ] || fail "zoo: the bundled file has no ZOO to find"
start_run zoo "$bin_dir"
keys zoo M-n
wait_for 5 screen_has zoo "SELECT WITH NAME OF A POINT OF INTEREST" || fail "zoo: no name entry"
tm send-keys -t main:zoo -l "  zoo "
keys zoo Enter  # Enter in the box starts nothing
sleep 0.2
screen_has zoo "SELECT WITH NAME OF A POINT OF INTEREST" || fail "zoo: Enter in the box started"
keys zoo Tab Enter
wait_for 10 screen_has zoo "Matched points" || fail "zoo: no view choice screen"
screen_has zoo "     Name: ZOO " || fail "zoo: name line: $(tm capture-pane -p -t main:zoo | grep Name)"
screen_has zoo "       Matched points:  $expected " ||
  fail "zoo: expected $expected; screen: $(tm capture-pane -p -t main:zoo | grep Matched)"
keys zoo M-x
wait_for 5 test -e "$work/zoo.rc" || fail "zoo: eXit did not end the program"

# A paste with a byte that is not UTF-8 in it: that byte is refused, and what follows is kept.
start_run paste "$bin_dir"
keys paste M-n
wait_for 5 screen_has paste "SELECT WITH NAME OF A POINT OF INTEREST" || fail "paste: no name entry"
printf 'zo\377o' >"$work/paste.bytes"
tm load-buffer -b stray "$work/paste.bytes"
tm paste-buffer -b stray -t main:paste
wait_for 2 screen_has paste "│zoo " ||
  fail "paste: the box: $(tm capture-pane -p -t main:paste | sed -n 5p)"
keys paste M-s
wait_for 10 screen_has paste "       Matched points:  $expected " ||
  fail "paste: expected $expected; screen: $(tm capture-pane -p -t main:paste | grep Matched)"
keys paste M-x
wait_for 5 test -e "$work/paste.rc" || fail "paste: eXit did not end the program"

# A place with an accented name, added to the bundled listings.
mkdir -p "$work/accented"
{
  cat "$source_dir/data/listings.csv"
  echo 'MUSEUM,AMUSEMENT PARK,,Musée Mécanique,"Pier 45, Shed A",San Francisco,CA,94133,415,346-2000,Antique coin-operated arcade machines on Fisherman'"'"'s Wharf.,,,,,,,,,,,,37.8094,-122.4159'
} >"$work/listings.csv"
built=$("$bin_dir/roamr-data" build "$work/listings.csv" -o "$work/accented/ROAMR.RL" 2>&1) ||
  fail "accented: roamr-data build: $built"
expected=$(count_names "$work/accented/ROAMR.RL" "$(printf 'MUS\x90E')")
[ "$expected" = 1 ] || fail "accented: expected one MUSÉE in the file, found $expected"
start_run accented "$work/accented"
# To the criteria form, then its Name button.
keys accented Enter
wait_for 5 screen_has accented "SELECT WITH GEOGRAPHY AND SUBJECTS" || fail "accented: no criteria"
keys accented M-n
wait_for 5 screen_has accented "SELECT WITH NAME OF A POINT OF INTEREST" ||
  fail "accented: no name entry"
tm send-keys -t main:accented -l "mus€ée"
wait_for 2 screen_has accented "│musée " ||
  fail "accented: the box: $(tm capture-pane -p -t main:accented | sed -n 5p)"
keys accented M-s
wait_for 10 screen_has accented "Matched points" || fail "accented: no view choice screen"
screen_has accented "     Name: MUSÉE " || fail "accented: name line"
screen_has accented "       Matched points:  1 " || fail "accented: expected one match"
# Screen shows the place found, in the viewer.
keys accented M-s
wait_for 5 screen_has accented "MUSÉE MÉCANIQUE" || fail "accented: the viewer does not show it"
keys accented M-x
wait_for 5 test -e "$work/accented.rc" || fail "accented: eXit did not end the program"
[ "$(cat "$work/accented.rc" 2>/dev/null)" = 0 ] || fail "accented: exit status is not 0"

finish "zoo in the bundled file, zoo pasted with a stray byte, musée typed as UTF-8"
