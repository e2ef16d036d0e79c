#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# A drill's saves (tests/bench/save_bench.cpp) in this tree and in an older
# one, on one folder, in turns: ROUNDS rounds, each running SAVES saves of
# the older tree, of this tree without the task lines and of this tree with
# them, so that the machine's load falls on all three alike. Prints the
# median, 95th percentile and max of the wall and processor time per save.
# The older tree (REV, default 788eba3: before the syncs that make new names
# durable) is built once into build-bench-REV/ with this save_bench added.
# A benchmark, not a test: it reports figures and judges nothing.
#   tools/bench-saves.sh FOLDER [REV]     (BENCH_ROUNDS=20 BENCH_SAVES=50)
# FOLDER: tmpfs (/dev/shm) or a disk; as root, an ext4 image mounted with
# `mount -o loop` is one.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
folder=${1:?usage: tools/bench-saves.sh FOLDER [REV]}
rev=${2:-788eba3}
rounds=${BENCH_ROUNDS:-20}
saves=${BENCH_SAVES:-50}
root=$(pwd)

build_folder bench
cmake --build "$build" --target save_bench >/dev/null
new=$root/$build/tests/save_bench

old=$root/build-bench-$rev
if [ ! -x "$old/build/tests/save_bench" ]; then
  rm -rf "$old"
  git clone --quiet --no-checkout "$root" "$old/source"
  git -C "$old/source" checkout --quiet "$rev"
  cp tests/bench/save_bench.cpp "$old/source/tests/bench/"
  sed -n '/^# A drill.s saves at the end of its run/,$p' tests/bench/CMakeLists.txt \
    >>"$old/source/tests/bench/CMakeLists.txt"
  cmake -S "$old/source" -B "$old/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNUMBOLIX_TESTS=ON >/dev/null
  cmake --build "$old/build" --target save_bench >/dev/null
fi

samples=$(mktemp -d)
on_exit rm -rf "$samples"
settings=$root/data/Numbolix.ini
for ((round = 1; round <= rounds; round++)); do
  "$old/build/tests/save_bench" "$folder" "$settings" "$saves" >>"$samples/old"
  "$new" "$folder" "$settings" "$saves" evaluation >>"$samples/new-evaluation"
  "$new" "$folder" "$settings" "$saves" >>"$samples/new-drill"
done

# column 1: wall, 2: processor
figures() {
  sort -n -k"$2" "$1" | awk -v c="$2" '{ v[NR] = $c }
    END { printf "median %6.2f  p95 %6.2f  max %7.2f", v[int(NR * 0.5) + 1], v[int(NR * 0.95) + 1], v[NR] }'
}
echo "A drill's saves on $folder ($(df --output=fstype "$folder" | tail -n 1)), $rounds rounds of $saves saves in turns;" \
  "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end; milliseconds per save"
for kind in old new-evaluation new-drill; do
  case $kind in
    old) what="$rev: protocol line, results" ;;
    new-evaluation) what="now: protocol line, results" ;;
    new-drill) what="now: task lines, protocol line, results" ;;
  esac
  printf '%-42s wall %s | processor %s\n' "$what" "$(figures "$samples/$kind" 1)" \
    "$(figures "$samples/$kind" 2)"
done
