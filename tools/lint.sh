#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# Checks our own code: every dependency points down the module order, Debian's
# licensecheck finds GPL-3.0-or-later in every source, script, CMake file and
# manual page, and clang-format, clang-tidy and cppcheck must find nothing.
# Usage: tools/lint.sh <build directory with compile_commands.json>
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
[ ${#sources[@]} -gt 0 ] || exit 0

echo "layers"
tools/check-layers.sh "$build"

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
printf '%s\n' "${units[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null

echo "cppcheck"
cppcheck --quiet --error-exitcode=1 --enable=warning,performance,portability \
    --inline-suppr --std=c++20 --language=c++ --library=googletest \
    --suppress=missingIncludeSystem --suppress=unmatchedSuppression \
    "${units[@]}"
echo "lint: clean"
