#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# The test command: one build and every test of it under Xvfb, warnings as
# errors, each step timed.
#   build-asan/  clang with AddressSanitizer and UndefinedBehaviorSanitizer,
#                -O1: every behaviour test, and the libFuzzer targets with
#                their short runs (NUMBOLIX_FUZZ)
# One instrumented build serves all three; a second, plain build of the same
# tests doubled the time of the command.
# Runs as an ordinary user: only missing packages are installed, through
# sudo. The lint (tools/lint.sh) is a step of its own; CI runs it after this.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

jobs=$(nproc)
timings=()
# step NAME COMMAND...: runs and times one step; its status is the command's.
step() {
  local name=$1 start=$SECONDS result=0
  shift
  echo "== $name"
  "$@" || result=$?
  timings+=("$(printf '%5d s  %s' $((SECONDS - start)) "$name")")
  return $result
}
report() {
  echo "== time per step"
  printf '%s\n' "${timings[@]}"
}
trap report EXIT

# One virtual display for the in-process tests; whole-program tests start
# servers of their own. A server whose last client leaves resets, and a test
# connecting in that moment is refused: -noreset.
xvfb() { xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" "$@"; }

# Line tables are enough for a failing test's backtrace and take far less
# compile time than full debug information; -O1 runs the sanitized tests
# faster than -O0 and compiles faster than -O2.
step "configure" env CC=clang CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug \
  "-DCMAKE_C_FLAGS_DEBUG=-O1 -gline-tables-only" "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -gline-tables-only" \
  -DNUMBOLIX_TESTS=ON -DNUMBOLIX_WERROR=ON -DNUMBOLIX_SANITIZE=ON -DNUMBOLIX_FUZZ=ON
step "build" cmake --build build-asan -j"$jobs" --target all fuzz

status=0
# The fuzz targets' runs are ctest entries too (label fuzz), scheduled
# among the others.
step "tests" xvfb ctest --test-dir build-asan --output-on-failure -j"$jobs" || status=1
exit $status
