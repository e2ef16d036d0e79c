#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# The lint's layer check on a small tree of its own: quiet while every arrow
# points down; failing, and naming the arrow, on an include, a link or a call
# up the module order, on two libraries of one module that need each other and
# on two source files of one library that call each other; failing too on an
# include of another module's private header (*_state.h, *_parts.h).
# usage: check_layers_test.sh <tools/check-layers.sh>
set -euo pipefail
checker=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

mkdir tools low high
cp "$checker" tools/check-layers.sh
echo 'foreach(module low high)' >CMakeLists.txt
printf 'add_library(low STATIC low.cpp)\nadd_library(low_extra STATIC extra.cpp)\n' >low/CMakeLists.txt
echo 'int Low();' >low/low.h
printf '#include "low.h"\nint Low() { return 1; }\n' >low/low.cpp
echo 'int Extra() { return 2; }' >low/extra.cpp
printf 'add_library(high STATIC high.cpp)\ntarget_link_libraries(high PUBLIC low)\n' >high/CMakeLists.txt
echo 'int High();' >high/high.h
printf '#include "high.h"\n#include "low.h"\nint High() { return Low() + 1; }\n' >high/high.cpp
git init -q .
git add -A
git -c user.name=test -c user.email=test@localhost commit -qm tree

# The libraries as a build directory holds them.
build() {
  rm -rf build
  local target source
  for target in low:low/low.cpp low:low/extra.cpp high:high/high.cpp; do
    source=${target#*:}
    mkdir -p "build/${source%%/*}"
    c++ -Ilow -Ihigh -c "$source" -o "build/${source%.cpp}.o"
  done
  ar rcs build/low/liblow.a build/low/low.o
  ar rcs build/low/liblow_extra.a build/low/extra.o
  ar rcs build/high/libhigh.a build/high/high.o
}

failures=0
# expect STATUS TEXT [BUILD]: the check's exit status and a line of its output.
expect() {
  local status=0 output
  git add -A
  output=$(tools/check-layers.sh ${3:-} 2>&1) || status=$?
  if [[ $status != "$1" ]] || ! grep -qF -- "$2" <<<"$output"; then
    echo "FAILED: expected status $1 and \"$2\"; got $status:"
    echo "$output"
    failures=$((failures + 1))
  fi
  git reset -q --hard
  rm -rf build
}

build
expect 0 "up the order: 0 includes, 0 links, 0 calls; 0 cycles" build

echo '#include "high.h"' >>low/low.cpp
expect 1 "points up the module order: low/low.cpp includes high.h of high"

echo 'target_link_libraries(low PRIVATE high)' >>low/CMakeLists.txt
expect 1 "points up the module order: low/CMakeLists.txt: low links high of high"
echo 'target_link_libraries(low PRIVATE high)' >>low/CMakeLists.txt
expect 1 "cycle of modules: "

# A function of the module above, declared by hand: no include shows it.
printf 'int High();\nint Low() { return High(); }\n' >low/low.cpp
build
expect 1 "points up the module order: liblow.a calls High() of high (high)" build

# Two libraries of one module, each linking the other: no arrow points up.
printf 'target_link_libraries(low PRIVATE low_extra)\ntarget_link_libraries(low_extra PRIVATE\n    low)\n' >>low/CMakeLists.txt
expect 1 "cycle of libraries: "

# Another module's state, though below: private to it.
echo 'extern int lowState;' >low/low_state.h
printf '#include "low_state.h"\n' >>high/high.cpp
expect 1 "reaches into another module: high/high.cpp includes low_state.h, private to low"
# Its own module's is fine.
echo 'extern int lowState;' >low/low_state.h
printf '#include "low_state.h"\n' >>low/low.cpp
expect 0 "0 private headers of another module"

# Two source files of one library, each calling the other.
printf 'int Twin();\nint Low() { return Twin(); }\n' >low/low.cpp
printf 'int Low();\nint Twin() { return Low() - 1; }\n' >low/twin.cpp
build
c++ -c low/twin.cpp -o build/low/twin.o
ar rcs build/low/liblow.a build/low/low.o build/low/twin.o
expect 1 "cycle of source files: " build

[[ $failures == 0 ]] && echo "check-layers: every case as expected"
exit $((failures > 0))
