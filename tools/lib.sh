# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# What every script of tools/ shares; sourced, never run:
#   source "$(dirname "$0")/lib.sh"
# It moves to the checkout's root and gives
#   on_exit COMMAND...     runs at the script's end, after those named before
#   build_folder KIND      configures KIND's build folder, sets $build to it
#   start_xvfb [SCREEN]    a private X server, DISPLAY set, stopped at the end
#   with_xvfb COMMAND...   COMMAND on a private X server of its own

cd "$(dirname "${BASH_SOURCE[0]}")/.."

numbolix_exit_commands=()
numbolix_run_exit_commands() {
  local status=$? i
  for ((i = ${#numbolix_exit_commands[@]} - 1; i >= 0; i--)); do
    eval "${numbolix_exit_commands[$i]}" || true
  done
  return $status
}
trap numbolix_run_exit_commands EXIT
on_exit() { numbolix_exit_commands+=("$*"); }

# One folder per configuration, so that no script reconfigures another's
# build with options of its own (a configure that flips NUMBOLIX_TESTS
# rebuilds everything, and the other script then finds a build it did not
# make):
#   release  build/       RelWithDebInfo: the trainer, its report and tools
#                         (no test packages needed: tools/run.sh on a
#                         machine with only `install-deps.sh run`'s)
#   bench    build-bench/ RelWithDebInfo with the tests' programs: the
#                         benchmarks and their bench programs
#   asan     build-asan/  tools/test.sh's: clang, AddressSanitizer and
#                         UndefinedBehaviorSanitizer at -O1, the fuzz targets,
#                         warnings as errors
#   fuzz     build-fuzz/  tools/fuzz.sh's long runs: clang, the sanitizers
build_folder() {
  local options
  case $1 in
    release)
      build=build
      options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUMBOLIX_TESTS=OFF)
      ;;
    bench)
      build=build-bench
      options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUMBOLIX_TESTS=ON)
      ;;
    asan)
      build=build-asan
      # Line tables are enough for a failing test's backtrace and take far
      # less compile time than full debug information; -O1 runs the
      # sanitized tests faster than -O0 and compiles faster than -O2.
      options=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_C_FLAGS_DEBUG=-O1 -gline-tables-only"
        "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -gline-tables-only" -DNUMBOLIX_TESTS=ON
        -DNUMBOLIX_WERROR=ON -DNUMBOLIX_SANITIZE=ON -DNUMBOLIX_FUZZ=ON)
      ;;
    fuzz)
      build=build-fuzz
      options=(-DNUMBOLIX_FUZZ=ON -DNUMBOLIX_SANITIZE=ON -DNUMBOLIX_TESTS=ON)
      ;;
    *)
      echo "build_folder: no build kind $1" >&2
      return 2
      ;;
  esac
  case $1 in
    asan | fuzz) CC=clang CXX=clang++ cmake -S . -B "$build" "${options[@]}" >/dev/null ;;
    *) cmake -S . -B "$build" "${options[@]}" >/dev/null ;;
  esac
}

# A private X server on a free display: Xvfb names the display once it
# accepts connections (-displayfd), so nothing waits a guessed second or
# scans lock files. -noreset: a lone Xvfb whose last client leaves resets,
# and a program connecting in that moment is refused; a desktop's server
# never does that.
start_xvfb() {
  local screen=${1:-1280x1024x24} ready
  ready=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$ready" 2>/dev/null &
  numbolix_xvfb_pid=$!
  on_exit "kill $numbolix_xvfb_pid 2>/dev/null; wait $numbolix_xvfb_pid 2>/dev/null"
  for _ in $(seq 300); do
    [ -s "$ready" ] && break
    kill -0 "$numbolix_xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [ ! -s "$ready" ]; then
    rm -f "$ready"
    echo "start_xvfb: Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$(tr -d '\n' <"$ready")"
  rm -f "$ready"
}

with_xvfb() (
  numbolix_exit_commands=()
  trap numbolix_run_exit_commands EXIT
  start_xvfb
  "$@"
)
