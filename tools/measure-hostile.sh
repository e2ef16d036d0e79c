#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# Times the answers to hostile settings and data files on the built program:
# no display, /dev/zero as palettes, a FIFO as font, and one password check per
# kind of stored hash.
# Usage: tools/measure-hostile.sh [build directory, default tools/lib.sh's bench build]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
if [ -n "${1:-}" ]; then build=$1; else build_folder bench; fi
build=$(realpath "$build")
work=$(mktemp -d)
on_exit rm -rf "$work"
start_xvfb

now() { date +%s%N; }
ms() { echo $((($(now) - $1) / 1000000)); }

# A fresh program folder with a windowed start for ANNA.
fresh() {
    rm -rf "$work/p" && cp -a "$build/runtime" "$work/p"
    rm "$work/p/numbolix" && cp "$build/runtime/numbolix" "$work/p/"
    printf '[GENERAL]\nFULLSCREEN=0\nRESOLUTION_X=640\nRESOLUTION_Y=400\nPLAYER_NAME=ANNA\n%s' \
        "${1:-}" >"$work/p/Numbolix.ini"
}

# Runs the program until it ends; prints status and milliseconds.
until_exit() {
    local start status
    start=$(now)
    set +e
    (cd "$work/p" && env "$@" NUMBOLIX_NO_MESSAGE_BOX=1 SDL_AUDIODRIVER=dummy \
        timeout 60 ./numbolix 2>"$work/err")
    status=$?
    set -e
    echo "status $status after $(ms "$start") ms"
}

fresh
cp "$work/p/Numbolix.ini" "$work/before"
printf 'DISPLAY unset:           '
until_exit -u DISPLAY -u WAYLAND_DISPLAY
cmp -s "$work/p/Numbolix.ini" "$work/before" && echo "                         Numbolix.ini unchanged"

fresh
rm "$work/p/Data/Palettes/EGA.dat" && ln -s /dev/zero "$work/p/Data/Palettes/EGA.dat"
printf '/dev/zero as EGA.dat:    '
until_exit DISPLAY=:97

fresh $'[TEXT_MODE]\nFONT_NAME=Pipe.fon\n'
mkfifo "$work/p/Data/Fonts/Pipe.fon"
printf 'FIFO as font:            '
until_exit DISPLAY=:97

fresh $'[TEXT_MODE]\nPALETTE=Null.dat\n'
ln -s /dev/zero "$work/p/Data/Palettes/Null.dat"
printf '/dev/zero as PALETTE:    '
start=$(now)
(cd "$work/p" && exec env DISPLAY=:97 SDL_AUDIODRIVER=dummy NUMBOLIX_SCREEN_DUMP="$work/dump" \
    ./numbolix 2>/dev/null) &
program=$!
for _ in $(seq 3000); do
    grep -q 'HALLO ANNA' "$work/dump" 2>/dev/null && break
    kill -0 "$program" 2>/dev/null || break
    sleep 0.02
done
echo "menu after $(ms "$start") ms, resident $(ps -o rss= -p "$program" || echo '?') kB"
kill "$program" 2>/dev/null || true
sleep 2
kill -9 "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true

echo "Password checks (one check each):"
cmake --build "$build" --target password_bench >/dev/null
"$build/tests/password_bench" --benchmark_min_time=0.2 2>/dev/null | grep CheckPassword
