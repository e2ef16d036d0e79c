#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# The practice round against random drilling on simulated learners (the model
# is in the README, "How the practice round is measured"): builds the
# simulated learner optimised and runs it with fixed seeds, so that every run
# prints the same figures. One line per learner, then the figures.
# Usage: tools/learner.sh [learners, default 200] [first seed, default 1]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
learners=${1:-200}
seed=${2:-1}

build_folder release
cmake --build "$build" --target simulated-learner -j2 >/dev/null
"$build/tools/simulated-learner" "$learners" "$seed"
