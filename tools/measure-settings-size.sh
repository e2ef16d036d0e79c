#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# Measures how long the trainer takes to refuse an oversized Numbolix.ini
# (a copy of the run-time tree with a settings file of SIZE_MB megabytes of
# real keys), and its peak memory meanwhile, on a private X server. Builds
# the trainer into tools/lib.sh's release build.
# Usage: tools/measure-settings-size.sh [SIZE_MB] [RUNS]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_xvfb
size_mb=${1:-50}
runs=${2:-5}
build_folder release
cmake --build "$build" --target numbolix runtime_data -j2 >/dev/null
runtime=$build/runtime

work=$(mktemp -d)
on_exit rm -rf "$work"
cp -r "$runtime/." "$work/"
# Score keys as the trainer writes them, until the file has the wanted size.
python3 - "$work/Numbolix.ini" "$size_mb" <<'PY'
import sys
path, megabytes = sys.argv[1], int(sys.argv[2])
target = megabytes * 1000 * 1000
with open(path, "a") as out:
    size = out.tell()
    player = 0
    while size < target:
        block = "\n[HIGHSCORE_KIND%06d]\n" % player
        for drill in range(40):
            base = "PLUS BIS %d EINFACH" % drill
            block += base + "_PERCENT=90\n" + base + "_GRADE=1\n" + base + "_DURATION=41\n"
        out.write(block)
        size += len(block)
        player += 1
PY
echo "settings file: $(stat -c %s "$work/Numbolix.ini") bytes"

for i in $(seq "$runs"); do
    NUMBOLIX_NO_MESSAGE_BOX=1 /usr/bin/time -f "run $i: %e s wall, %M KiB peak, exit status %x" \
        "$work/numbolix" 2>"$work/stderr" || true
    tail -n 1 "$work/stderr"
done
echo "message:"
head -n 3 "$work/stderr"
