#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# Checks our own code: every dependency points down the module order, every
# writable variable of static storage has its row in the architecture page's
# state table, Debian's licensecheck finds GPL-3.0-or-later in every source,
# script, CMake file and manual page, and clang-format, clang-tidy and
# cppcheck must find nothing.
# Usage: tools/lint.sh [build directory with compile_commands.json, default
# build-asan: tools/test.sh's, which knows the tests and the fuzz targets]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build=${1:-build-asan}
work=$(mktemp -d)
on_exit rm -rf "$work"

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
[ ${#sources[@]} -gt 0 ] || exit 0

echo "layers"
tools/check-layers.sh "$build"

echo "state table"
tools/check-state-table.sh "$build"

# licensecheck reads the SPDX line's "-or-later" as version 3 only; the
# line below it says "or later" in words it knows.
mapfile -t licensed < <(git ls-files -s | awk '$1 == "100755" {print $4}'
  git ls-files '*.c' '*.cpp' '*.h' '*.sh' '*.cmake' '*CMakeLists.txt' '*.1' debian/rules)
mapfile -t licensed < <(printf '%s\n' "${licensed[@]}" | sort -u)
echo "licences: ${#licensed[@]} files"
unlicensed=$(licensecheck --shortname-scheme=spdx --check . "${licensed[@]}" |
  grep -Ev ': (\*No copyright\* )?GPL-3\.0-or-later$' || true)
if [ -n "$unlicensed" ]; then
  echo "$unlicensed"
  echo "lint: these files need, below their first line, the lines" >&2
  echo "  SPDX-License-Identifier: GPL-3.0-or-later" >&2
  echo "  Licensed under the GNU GPL version 3 or later." >&2
  exit 1
fi

echo "clang-format: ${#sources[@]} files"
clang-format --dry-run -Werror "${sources[@]}"

mapfile -t units < <(git ls-files '*.cpp')
echo "clang-tidy: ${#units[@]} files"
# Its findings go to standard output; standard error holds what stopped it
# (a unit that does not compile, a missing compile command) among counts of
# the warnings it filtered: the counts are dropped, the rest is shown.
tidy=0
printf '%s\n' "${units[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet \
    2>"$work/clang-tidy.stderr" || tidy=1
grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' "$work/clang-tidy.stderr" >&2 ||
    true
[ "$tidy" -eq 0 ] || { echo "lint: clang-tidy failed" >&2; exit 1; }

echo "cppcheck"
# cppcheck 2.17 notes each file where it limits its branch analysis: no finding.
cppcheck --quiet --error-exitcode=1 --enable=warning,performance,portability \
    --inline-suppr --std=c++20 --language=c++ --library=googletest \
    --suppress=missingIncludeSystem --suppress=unmatchedSuppression \
    --suppress=normalCheckLevelMaxBranches \
    "${units[@]}"
echo "lint: clean"
