#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# The learning report's speed for a school class: 30 children with 10,000
# protocol lines and a task record of 1 MiB each, every child in a data
# folder of her own (tools/report-sample.sh), one report with its CSV and
# facts CSV per run. Prints each run's wall time, processor time and peak
# memory, their medians and the processor. Builds numbolix-report into
# build/ (tools/lib.sh's release build).
# Usage: tools/bench-report.sh [RUNS, default 5] [CHILDREN, default 30] [LINES, default 10000]
#                              [TASK_BYTES, default 1048576]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
runs=${1:-5} children=${2:-30} lines=${3:-10000} task_bytes=${4:-1048576}

build_folder release
cmake --build "$build" --target numbolix-report -j2 >/dev/null

work=$(mktemp -d)
on_exit rm -rf "$work"
tools/report-sample.sh "$work/children" "$children" "$lines" 7 "$task_bytes"
echo "processor: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n1)," \
  "$(nproc) cores; load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "input: $children data folders, $(cat "$work"/children/*/.local/share/numbolix/Protocols/*.txt | wc -l) lines," \
  "$(du -cb "$work"/children/*/.local/share/numbolix/Protocols/*.txt | tail -n1 | cut -f1) bytes;" \
  "task records: $(cat "$work"/children/*/.local/share/numbolix/Tasks/*.txt | wc -l) lines," \
  "$(du -cb "$work"/children/*/.local/share/numbolix/Tasks/*.txt | tail -n1 | cut -f1) bytes"

times=() peaks=() cpus=()
for i in $(seq "$runs"); do
  /usr/bin/time -o "$work/time" -f "%e %M %U %S" "$build/runtime/numbolix-report" \
    -o "$work/Lernbericht.html" --csv "$work/Lernbericht.csv" --facts-csv "$work/Fakten.csv" \
    "$work"/children/*/.local/share/numbolix >/dev/null
  read -r seconds kib user system <"$work/time"
  # Processor time: on a machine busy with other work the wall time is
  # mostly waiting for a core.
  cpu=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }')
  times+=("$seconds") peaks+=("$kib") cpus+=("$cpu")
  echo "run $i: $seconds s wall, $cpu s processor, $((kib / 1024)) MiB peak"
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
echo "output: $(stat -c %s "$work/Lernbericht.html") bytes of HTML," \
  "$(($(wc -l <"$work/Lernbericht.csv") - 1)) CSV rows, $(($(wc -l <"$work/Fakten.csv") - 1)) facts CSV rows"
echo "median: $(median "${times[@]}") s wall, $(median "${cpus[@]}") s processor," \
  "$(($(median "${peaks[@]}") / 1024)) MiB peak" \
  "(targets: 1 s, 50 MB)"
