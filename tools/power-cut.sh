#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# The power-cut check's longer run: every write torn at every byte (up to
# 256 places in a long one) and the real program started on every distinct
# crash state, not on a sample. The test command runs the short one.
#   tools/power-cut.sh [build directory]     (default build-asan)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-asan}
cmake --build "$build" --target power_cut_test power_cut_recorder numbolix >/dev/null
NUMBOLIX_POWER_CUT=full xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" \
    "$build/tests/power_cut_test"
