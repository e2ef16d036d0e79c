#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# Every mutable variable of static storage in the product's code (a global,
# a namespace's or a class's static, a function's local static) has a row in
# the state table of docs/architecture.md that names it, its file, its owner
# and the threads that touch it. The variables are read from the built
# objects of the modules CMakeLists.txt lists (their symbols in .data and
# .bss), not from the source's text, so that no way of spelling one hides it.
# Usage: tools/check-state-table.sh [build directory, default build-asan]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-asan}
page=docs/architecture.md

read -r -a modules < <(sed -n 's/^foreach(module \(.*\))$/\1/p' CMakeLists.txt)
[ ${#modules[@]} -gt 0 ] || { echo "check-state-table: no module order in CMakeLists.txt"; exit 1; }

# The table's rows: "| state | owner (file) | threads | what |".
rows=$(awk '/^## Global state/ {on = 1; next} /^## / {on = 0} on && /^\| /' "$page")
[ -n "$rows" ] || { echo "check-state-table: no state table in $page"; exit 1; }

# "source file<TAB>variable" for each writable variable of each object file;
# what the compiler and the sanitizers add (guards, their own records, the
# personality reference, iostream's initialiser) is no state of ours.
variables() {
  local object source
  for m in "${modules[@]}"; do
    [ -d "$build/$m" ] || continue
    find "$build/$m" -name '*.o'
  done | sort -u | while read -r object; do
    source=$(basename "$object" .o)
    nm -f sysv "$object" 2>/dev/null |
      awk -F'|' '$7 ~ /^ *\.(data|bss|tdata|tbss)(\.| |$)/ && $7 !~ /rel\.ro/ {gsub(/ /, "", $1); print $1}' |
      { grep -Ev '^(__asan|___asan|__odr_asan|__sancov|__llvm|_ZGV|\.L|__unnamed_|DW\.ref\.|_ZStL8__ioinit)' || true; } |
      sed 's/\.[0-9]*$//' | c++filt | sed 's/\[abi:cxx11\]//g; s/.*:://' |
      sed "s|^|$source\t|"
  done | sort -u
}

count=0
missing=()
while IFS=$'\t' read -r source name; do
  count=$((count + 1))
  # Its row: the name in backticks, the file, and someone in the threads column.
  if ! awk -F'|' -v name="\`$name\`" -v file="$source" \
      'index($2, name) && index($3, file) && $4 ~ /[a-z]/ {found = 1} END {exit !found}' <<<"$rows"; then
    missing+=("$source: $name")
  fi
done < <(variables)

[ "$count" -gt 0 ] || { echo "check-state-table: no objects in $build"; exit 1; }
for entry in "${missing[@]}"; do
  echo "not in the state table of $page (name, owner's file, threads): $entry"
done
echo "check-state-table: $count variables, ${#missing[@]} missing"
[ ${#missing[@]} -eq 0 ]
