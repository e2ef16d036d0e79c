#!/usr/bin/env bash
# Builds the trainer and starts it on its run-time tree (build/runtime).
# Arguments are handed on: a single name starts the trainer for that child.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUMBOLIX_TESTS=OFF
cmake --build build -j"$(nproc)"
exec build/runtime/numbolix "$@"
