#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# The power-cut check's longer run: every write torn at every byte (up to
# 256 places in a long one) and the real program started on 50 distinct
# crash states of each play instead of 2 (NUMBOLIX_POWER_CUT_STARTS=N for
# another number, =all for every one: about 3700 starts, hours). The test
# command runs the short one.
#   tools/power-cut.sh [build directory]     (default: the test build, build-asan/)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
if [ -n "${1:-}" ]; then build=$1; else build_folder asan; fi
cmake --build "$build" --target power_cut_test power_cut_recorder numbolix >/dev/null
NUMBOLIX_POWER_CUT=full with_xvfb "$build/tests/power_cut_test"
