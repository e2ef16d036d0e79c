#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks our own code: every dependency points down the module order, and
# clang-format, clang-tidy and cppcheck must find nothing.
# Usage: tools/lint.sh <build directory with compile_commands.json>
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
[ ${#sources[@]} -gt 0 ] || exit 0

echo "layers"
tools/check-layers.sh "$build"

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
