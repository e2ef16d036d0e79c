#!/usr/bin/env bash
# What a changed frame costs us beside libtcod's OpenGL 2 renderer, on the same
# private X server in one run: 80 x 50 cells of 16 x 20 in a 1280 x 1024
# window, 400 random cells changed per frame, no vsync, our pacing at 1000
# frames a second. The two programs take turns, each round starting with the
# other one; each reports milliseconds of wall time and of CPU time (all its
# threads, the software renderer's included) per frame. Prints a markdown table.
# Without libtcod (Debian's libtcod-dev) only our figures are shown.
# Usage: tools/bench-frame.sh [rounds, default 3] [frames per run, default 300]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
rounds=${1:-3}
frames=${2:-300}

# The bench programs live with the tests.
if [ ! -f "$build/CMakeCache.txt" ] || ! grep -q '^NUMBOLIX_TESTS:BOOL=ON' "$build/CMakeCache.txt"; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUMBOLIX_TESTS=ON >/dev/null
fi
targets=(frame_bench)
if pkg-config --exists libtcod sdl2; then
  targets+=(tcod_frame_bench)
fi
cmake --build "$build" --target "${targets[@]}" -j2 >/dev/null

ours=$(realpath "$build/tests/frame_bench")
tcod=""
if [ -x "$build/tests/tcod_frame_bench" ] && pkg-config --exists libtcod sdl2; then
  tcod=$(realpath "$build/tests/tcod_frame_bench")
fi

results=$(mktemp)
trap 'rm -f "$results"' EXIT
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash -c '
  set -e
  for round in $(seq 1 "$1"); do
    if [ -z "$4" ] || [ $((round % 2)) -eq 1 ]; then
      echo "$round ours $("$3" "$2")"
      [ -z "$4" ] || echo "$round tcod $("$4" "$2")"
    else
      echo "$round tcod $("$4" "$2")"
      echo "$round ours $("$3" "$2")"
    fi
  done' bench "$rounds" "$frames" "$ours" "$tcod" >"$results"

awk -v tcod="$tcod" '
  { wall[$1, $2] = $3; cpu[$1, $2] = $4; if ($1 > n) n = $1 }
  END {
    if (tcod == "") {
      print "| round | ours ms wall | ours ms CPU |"
      print "|---|---|---|"
      for (r = 1; r <= n; ++r) printf "| %d | %.2f | %.2f |\n", r, wall[r, "ours"], cpu[r, "ours"]
      exit
    }
    print "| round | ours ms wall | ours ms CPU | libtcod ms wall | libtcod ms CPU | wall ratio | CPU ratio |"
    print "|---|---|---|---|---|---|---|"
    for (r = 1; r <= n; ++r) {
      printf "| %d | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", r, wall[r, "ours"], cpu[r, "ours"],
             wall[r, "tcod"], cpu[r, "tcod"], wall[r, "ours"] / wall[r, "tcod"], cpu[r, "ours"] / cpu[r, "tcod"]
      ow += wall[r, "ours"]; oc += cpu[r, "ours"]; tw += wall[r, "tcod"]; tc += cpu[r, "tcod"]
    }
    printf "| all | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", ow / n, oc / n, tw / n, tc / n, ow / tw, oc / tc
  }' "$results"
