#!/usr/bin/env bash
# The test command: the builds below and every test of them under Xvfb,
# warnings as errors, each step timed.
#   build/       GCC, optimised as users build it (the tests' own code at -O1)
#   build-asan/  GCC with AddressSanitizer and UndefinedBehaviorSanitizer, -O1
#   build-fuzz/  clang, only the libFuzzer targets and their short runs (when
#                the tree has them: NUMBOLIX_FUZZ)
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
# servers of their own.
xvfb() { xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"; }

# Line tables are enough for a failing test's backtrace and take far less
# compile time than full debug information.
step "plain configure" cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
  -DNUMBOLIX_TESTS=ON -DNUMBOLIX_WERROR=ON
step "plain build" cmake --build build -j"$jobs"

# -O1 runs the sanitized tests faster than -O0 and compiles faster than -O2.
step "sanitizer configure" cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug \
  "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" \
  -DNUMBOLIX_TESTS=ON -DNUMBOLIX_WERROR=ON -DNUMBOLIX_SANITIZE=ON
step "sanitizer build" cmake --build build-asan -j"$jobs"

# libFuzzer needs clang; a build of its own compiles only the fuzz targets and
# the libraries they drive, not the whole suite once more.
fuzz=0
if grep -qs 'NUMBOLIX_FUZZ' CMakeLists.txt; then
  fuzz=1
  step "fuzz configure" env CC=clang CXX=clang++ cmake -S . -B build-fuzz \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" \
    -DNUMBOLIX_TESTS=OFF -DNUMBOLIX_WERROR=ON -DNUMBOLIX_FUZZ=ON
  step "fuzz build" cmake --build build-fuzz -j"$jobs" --target fuzz
fi

status=0
step "plain tests" xvfb ctest --test-dir build --output-on-failure -j"$jobs" --timeout 600 ||
  status=1
step "sanitizer tests" xvfb ctest --test-dir build-asan --output-on-failure -j"$jobs" \
  --timeout 900 || status=1
if [ $fuzz -eq 1 ]; then
  step "fuzz runs" ctest --test-dir build-fuzz -L fuzz --output-on-failure -j"$jobs" || status=1
fi
exit $status
