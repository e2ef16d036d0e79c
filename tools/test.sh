#!/usr/bin/env bash
# Builds everything twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test of both builds under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUMBOLIX_TESTS=ON
cmake --build build -j"$jobs"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DNUMBOLIX_SANITIZE=ON
cmake --build build-asan -j"$jobs"

# One virtual display for the in-process tests; whole-program tests start
# servers of their own.
xvfb() { xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"; }

status=0
xvfb ctest --test-dir build --output-on-failure -j"$jobs" --timeout 600 || status=1
echo "== sanitizer build =="
xvfb ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 900 || status=1
exit $status
