#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# What a changed frame costs us beside libtcod's OpenGL 2 renderer and beside
# the floor, a bare SDL 1.2 + OpenGL window that only clears and swaps, on the
# same private X server in one run: 80 x 50 cells of 16 x 20 in a 1280 x 1024
# window, CELLS random cells changed per frame (400 by default), no vsync and
# no pacing. The programs take turns, each round starting
# with another one; each reports milliseconds of wall time and of CPU time
# (all its threads, the software renderer's included) per frame. Prints a
# markdown table. Without libtcod (Debian's libtcod-dev) its columns stay empty.
# The floor's window is set up as ours is: without the compat layer's OpenGL
# scaling, which copies the whole window once more at each swap.
# Usage: tools/bench-frame.sh [rounds, default 3] [frames per run, default 300] [cells, default 400]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
rounds=${1:-3}
frames=${2:-300}
cells=${3:-400}

# The bench programs live with the tests.
build_folder bench
targets=(frame_bench bare_window)
if pkg-config --exists libtcod sdl2; then
  targets+=(tcod_frame_bench)
fi
cmake --build "$build" --target "${targets[@]}" -j2 >/dev/null

ours=$(realpath "$build/tests/frame_bench")
floor=$(realpath "$build/tests/bench/bare_window")
tcod=""
if [ -x "$build/tests/tcod_frame_bench" ] && pkg-config --exists libtcod sdl2; then
  tcod=$(realpath "$build/tests/tcod_frame_bench")
fi

results=$(mktemp)
on_exit rm -f "$results"
with_xvfb bash -c '
  set -e
  rounds=$1 frames=$2 cells=$3 ours=$4 floor=$5 tcod=$6
  run() {
    case $1 in
      ours) echo "$round ours $("$ours" "$frames" "$cells")" ;;
      tcod) [ -z "$tcod" ] || echo "$round tcod $("$tcod" "$frames" "$cells")" ;;
      floor) echo "$round floor $(SDL12COMPAT_OPENGL_SCALING=0 "$floor" --frames "$frames" 1280 1024)" ;;
    esac
  }
  for round in $(seq 1 "$rounds"); do
    case $((round % 3)) in
      1) run ours; run tcod; run floor ;;
      2) run tcod; run floor; run ours ;;
      0) run floor; run ours; run tcod ;;
    esac
  done' bench "$rounds" "$frames" "$cells" "$ours" "$floor" "$tcod" >"$results"

awk -v tcod="$tcod" '
  function ratio(a, b) { return b > 0 ? sprintf("%.2f", a / b) : "-" }
  function ms(name, r, what) { return (r, name) in wall ? sprintf("%.2f", what == "wall" ? wall[r, name] : cpu[r, name]) : "-" }
  { wall[$1, $2] = $3; cpu[$1, $2] = $4; if ($1 > n) n = $1 }
  END {
    print "| round | ours ms wall / CPU | libtcod ms wall / CPU | floor ms wall / CPU | ours ÷ libtcod wall / CPU | ours ÷ floor wall / CPU |"
    print "|---|---:|---:|---:|---:|---:|"
    for (r = 1; r <= n; ++r) {
      printf "| %d | %s / %s | %s / %s | %s / %s | %s / %s | %s / %s |\n", r,
             ms("ours", r, "wall"), ms("ours", r, "cpu"), ms("tcod", r, "wall"), ms("tcod", r, "cpu"),
             ms("floor", r, "wall"), ms("floor", r, "cpu"),
             ratio(wall[r, "ours"], wall[r, "tcod"]), ratio(cpu[r, "ours"], cpu[r, "tcod"]),
             ratio(wall[r, "ours"], wall[r, "floor"]), ratio(cpu[r, "ours"], cpu[r, "floor"])
      ow += wall[r, "ours"]; oc += cpu[r, "ours"]; tw += wall[r, "tcod"]; tc += cpu[r, "tcod"]
      fw += wall[r, "floor"]; fc += cpu[r, "floor"]
    }
    printf "| all | %.2f / %.2f | %s / %s | %.2f / %.2f | %s / %s | %s / %s |\n", ow / n, oc / n,
           tcod == "" ? "-" : sprintf("%.2f", tw / n), tcod == "" ? "-" : sprintf("%.2f", tc / n),
           fw / n, fc / n, ratio(ow, tw), ratio(oc, tc), ratio(ow, fw), ratio(oc, fc)
  }' "$results"
