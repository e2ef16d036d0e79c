#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# The lint's state-table check on a small tree of its own: quiet while the
# architecture page names every writable variable of static storage with its
# file and threads; failing, and naming the variable, on a global, a file's
# own and a function's local static that no row names, or a row without
# threads. Constants are no state.
# usage: state_table_test.sh <tools/check-state-table.sh>
set -euo pipefail
checker=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

mkdir tools low docs
cp "$checker" tools/check-state-table.sh
echo 'foreach(module low)' >CMakeLists.txt
cat >low/low.cpp <<'EOF'
int counter = 0;
const int kLimit = 3;
namespace {
int hidden;
}
int Next() {
    static int calls = 0;
    return ++calls + ++hidden + counter + kLimit;
}
EOF
mkdir -p build/low/CMakeFiles/low.dir
c++ -c low/low.cpp -o build/low/CMakeFiles/low.dir/low.cpp.o

# page ROWS...: the architecture page with these rows in its state table.
page() {
  {
    echo '## Global state and who owns it'
    echo
    echo '| state | owner (file) | threads | what |'
    echo '|---|---|---|---|'
    printf '%s\n' "$@"
    echo
    echo '## Next'
  } >docs/architecture.md
}
counter='| `counter` | low (`low.cpp`) | main | a count |'
hidden='| `hidden` | low (`low.cpp`) | main | a count of its own |'
calls='| `calls` | low (`low.cpp`) | main | calls so far |'

failures=0
# expect STATUS TEXT: the check's exit status and a line of its output.
expect() {
  local status=0 output
  output=$(tools/check-state-table.sh build 2>&1) || status=$?
  if [[ $status != "$1" ]] || ! grep -qF -- "$2" <<<"$output"; then
    echo "FAILED: expected status $1 and \"$2\"; got $status:"
    echo "$output"
    failures=$((failures + 1))
  fi
}

page "$counter" "$hidden" "$calls"
expect 0 "3 variables, 0 missing"
page "$hidden" "$calls"
expect 1 "low.cpp: counter"
page "$counter" "$calls"
expect 1 "low.cpp: hidden"
page "$counter" "$hidden"
expect 1 "low.cpp: calls"
# Named, but in another file's row, or with nobody in the threads column.
page "${counter/low.cpp/high.cpp}" "$hidden" "$calls"
expect 1 "low.cpp: counter"
page "${counter/main/}" "$hidden" "$calls"
expect 1 "low.cpp: counter"

[[ $failures == 0 ]] && echo "check-state-table: every case as expected"
exit $((failures > 0))
