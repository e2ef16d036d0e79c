#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# Builds the trainer and starts it on its run-time tree (build/runtime,
# tools/lib.sh's release build).
# Arguments are handed on: a single name starts the trainer for that child.
# Run it as an ordinary user; only missing packages need root (through sudo).
set -euo pipefail
source "$(dirname "$0")/lib.sh"

# A child's program never runs with every right on the machine.
if [ "$(id -u)" -eq 0 ] && [ "${NUMBOLIX_ALLOW_ROOT:-0}" != 1 ]; then
  echo "run.sh: not starting the trainer as root." >&2
  echo "run.sh: run it as an ordinary user (missing packages are installed through sudo)," >&2
  echo "run.sh: or set NUMBOLIX_ALLOW_ROOT=1 to start it as root all the same." >&2
  exit 1
fi

tools/install-deps.sh run
build_folder release
cmake --build "$build" -j"$(nproc)" --target numbolix numbolix-passwd runtime_data
exec "$build/runtime/numbolix" "$@"
