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
source "$(dirname "$0")/lib.sh"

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
on_exit report

step "configure" build_folder asan
step "build" cmake --build "$build" -j"$jobs" --target all fuzz

status=0
# One virtual display for the in-process tests; whole-program tests start
# servers of their own. The fuzz targets' runs are ctest entries too (label
# fuzz), scheduled among the others.
step "tests" with_xvfb ctest --test-dir "$build" --output-on-failure -j"$jobs" || status=1
exit $status
