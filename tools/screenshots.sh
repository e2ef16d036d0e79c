#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# Takes the pictures shown in README.md (docs/*.png) from the real program:
# builds it if needed, starts it on a temporary copy of the run-time tree on a
# private X server the size of its window, types through XTEST and waits for
# each screen in the program's screen text view before it takes a picture.
# The learning report's picture is numbolix-report's page of three sample
# children (tools/report-sample.sh) in headless Chromium.
# Usage: tools/screenshots.sh [output folder, default docs]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
out=$(realpath -m "${1:-docs}")
width=640
height=800

build_folder release
cmake --build "$build" --target numbolix numbolix-report -j2 >/dev/null

work=$(mktemp -d)
program=""
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null
  wait "$program" 2>/dev/null
  rm -rf "$work"
}
on_exit cleanup

# A fresh tree: the shipped data, never a child's settings from build/runtime.
mkdir "$work/program"
cp -r data/. "$work/program/"
cp "$build/runtime/numbolix" "$work/program/"
# A player who has played a little, so the menu and the table show grades.
cat >"$work/program/Numbolix.ini" <<EOF
[GENERAL]
FULLSCREEN=0
RESOLUTION_X=$width
RESOLUTION_Y=$height
PLAYER_NAME=ANNA
RUN_COUNT=12
[TEXT_MODE]
CHAR_RESIZING_METHOD=1
[HIGHSCORE_ANNA]
ALFABET_PERCENT=96.0
ALFABET_GRADE=1
ALFABET_DURATION=74
ALFABET_TIMES_PLAYED=5
ALFABET_LAST_PLAYED=04.05.2026 16:20
MINUS BIS 100 EINFACH_PERCENT=72.5
MINUS BIS 100 EINFACH_GRADE=3
MINUS BIS 100 EINFACH_DURATION=212
MINUS BIS 100 EINFACH_TIMES_PLAYED=3
MINUS BIS 100 EINFACH_LAST_PLAYED=05.05.2026 17:02
MALNEHMEN MIT 2_PERCENT=90.0
MALNEHMEN MIT 2_GRADE=2
MALNEHMEN MIT 2_DURATION=98
MALNEHMEN MIT 2_TIMES_PLAYED=7
MALNEHMEN MIT 2_LAST_PLAYED=06.05.2026 15:45
MALNEHMEN MIT 7_PERCENT=40.0
MALNEHMEN MIT 7_GRADE=5
MALNEHMEN MIT 7_DURATION=260
MALNEHMEN MIT 7_TIMES_PLAYED=1
MALNEHMEN MIT 7_LAST_PLAYED=06.05.2026 15:52
EOF

# Her task record: yesterday the 7 times table, all quick but 7 x 8, so that
# "Meine Fehler ueben" brings 7 x 8 back among easy ones.
mkdir -p "$work/program/Tasks"
yesterday=$(date -d yesterday '+%d.%m.%Y')
for a in 0 1 2 3 4 5 6 7 8 9 10; do
  typed=$((a * 7))
  [ "$a" = 8 ] && typed=54
  echo "$yesterday 16:05:$((10 + a)) \"Malnehmen mit 7\" ${a}x7=$((a * 7)) $typed 1900"
done >"$work/program/Tasks/ANNA.txt"

start_xvfb "${width}x${height}x24"

dump="$work/screen.txt"
NUMBOLIX_SCREEN_DUMP="$dump" SDL_AUDIODRIVER=dummy "$work/program/numbolix" \
  2>"$work/stderr" &
program=$!

fail() {
  echo "screenshots: $1" >&2
  [ -f "$dump" ] && cat "$dump" >&2
  cat "$work/stderr" >&2
  exit 1
}

# Waits until the screen shows (or, with -n, no longer shows) a text.
wait_for() {
  local absent=false
  if [ "$1" = -n ]; then
    absent=true
    shift
  fi
  for _ in $(seq 200); do
    if grep -qF -- "$1" "$dump" 2>/dev/null; then
      $absent || return 0
    elif $absent; then
      return 0
    fi
    sleep 0.1
  done
  fail "waited in vain for the screen $($absent && echo without) \"$1\""
}

window=$(xdotool search --sync --name '^Numbolix $' | head -n1)
keys() {
  xdotool windowfocus --sync "$window" key --delay 40 "$@"
}

mkdir -p "$out"
shot() {
  # The screen text view is written right after the frame is handed to X;
  # give the server a moment to show it.
  sleep 0.5
  import -window root -strip -define png:exclude-chunks=date,time "png:$out/$1.png"
  echo "$out/$1.png"
}

wait_for "HALLO ANNA"
shot main-menu

# "Plus bis 100 einfach", every task answered right.
keys Home Down Return
for n in $(seq 20); do
  wait_for "Aufgabe $n von 20"
  task=$(grep -oE '[0-9]+ \+ [0-9]+ =' "$dump" | head -n1)
  [ -n "$task" ] || fail "no task on the screen"
  [ "$n" = 3 ] && shot drill
  read -r a _ b _ <<<"$task"
  sum=$((a + b))
  digits=()
  for ((i = 0; i < ${#sum}; i++)); do digits+=("${sum:i:1}"); done
  keys "${digits[@]}" Return
done
wait_for "Deine Note"
shot result
# The result box and whatever follows it, until the menu is back.
for _ in $(seq 10); do
  grep -qF "HALLO ANNA" "$dump" && break
  keys Return
  sleep 0.5
done
wait_for "HALLO ANNA"

keys Home l Return
wait_for "LERNSTAND"
shot progress-table
keys Return
wait_for -n "LERNSTAND"

# The display test: the code table, then the characters and colours.
keys Home t t Return
wait_for "255"
shot display-test
keys Return
wait_for -n "255"
shot display-test-colours
keys Return

# "Meine Fehler ueben", entry 22: every task answered right, then the end
# box and the times table's grid.
wait_for "HALLO ANNA"
keys End Up Up Up Up Up Up Up Up Up Up Up Return
wait_for "MEINE FEHLER UEBEN"
n=1
while :; do
  wait_for "Aufgabe $n von"
  total=$(grep -oE 'Aufgabe [0-9]+ von [0-9]+' "$dump" | head -n1 | awk '{print $4}')
  task=$(grep -oE '[0-9]+ [^ 0-9]+ [0-9]+ =' "$dump" | head -n1)
  [ -n "$task" ] || fail "no task on the screen"
  [ "$n" = 2 ] && shot practice
  read -r a op b _ <<<"$task"
  case $op in
    +) result=$((a + b)) ;;
    -) result=$((a - b)) ;;
    *) result=$((a * b)) ;;
  esac
  digits=()
  for ((i = 0; i < ${#result}; i++)); do digits+=("${result:i:1}"); done
  keys "${digits[@]}" Return
  [ "$n" -ge "$total" ] && break
  n=$((n + 1))
done
wait_for "GESCHAFFT"
shot practice-done
keys Return
wait_for "MEIN EINMALEINS"
shot fact-grid
# Escape leaves the grids, whatever pages follow.
keys Escape

wait_for "HALLO ANNA"
keys End Return
wait_for "Bist du sicher?"
keys Left Return
wait "$program" || fail "the program ended with status $?"
program=""

# The learning report of three children, each in a data folder of her own,
# as a teacher sees it.
tools/report-sample.sh "$work/home" 3 250
report=$(realpath "$build/runtime/numbolix-report")
(cd "$work" && "$report" -o Lernbericht.html home/*/.local/share/numbolix >/dev/null)
# Without network use: the closed network would hold the browser up.
chromium --headless --no-sandbox --disable-gpu --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --disable-quic --hide-scrollbars \
  --user-data-dir="$work/chromium" --window-size=1000,2100 --screenshot="$work/report.png" \
  "file://$work/Lernbericht.html" >/dev/null 2>&1
convert "$work/report.png" -strip -define png:exclude-chunks=date,time "png:$out/report.png"
echo "$out/report.png"
