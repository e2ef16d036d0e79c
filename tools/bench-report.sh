#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# The learning report's speed for a school class: 30 children with 10,000
# protocol lines each, every child in a data folder of her own
# (tools/report-sample.sh), one report and its CSV per run. Prints each
# run's wall time and peak memory, their medians and the processor.
# Builds numbolix-report into build/ (tools/lib.sh's release build).
# Usage: tools/bench-report.sh [RUNS, default 5] [CHILDREN, default 30] [LINES, default 10000]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
runs=${1:-5} children=${2:-30} lines=${3:-10000}

build_folder release
cmake --build "$build" --target numbolix-report -j2 >/dev/null

work=$(mktemp -d)
on_exit rm -rf "$work"
tools/report-sample.sh "$work/children" "$children" "$lines"
echo "processor: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n1)," \
  "$(nproc) cores; load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "input: $children data folders, $(cat "$work"/children/*/.local/share/numbolix/Protocols/*.txt | wc -l) lines," \
  "$(du -cb "$work"/children/*/.local/share/numbolix/Protocols/*.txt | tail -n1 | cut -f1) bytes"

times=() peaks=()
for i in $(seq "$runs"); do
  /usr/bin/time -o "$work/time" -f "%e %M" "$build/runtime/numbolix-report" \
    -o "$work/Lernbericht.html" --csv "$work/Lernbericht.csv" "$work"/children/*/.local/share/numbolix >/dev/null
  read -r seconds kib <"$work/time"
  times+=("$seconds") peaks+=("$kib")
  echo "run $i: $seconds s wall, $((kib / 1024)) MiB peak"
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
echo "output: $(stat -c %s "$work/Lernbericht.html") bytes of HTML," \
  "$(($(wc -l <"$work/Lernbericht.csv") - 1)) CSV rows"
echo "median: $(median "${times[@]}") s wall, $(($(median "${peaks[@]}") / 1024)) MiB peak" \
  "(targets: 1 s, 50 MB)"
