#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# One fuzz target as a ctest test: the kept inputs of earlier findings must
# pass, then it fuzzes for a bounded time over a copy of its seed corpus.
# usage: run_fuzzer.sh <binary> <tests/fuzz folder> <name> <seconds> <max_len> [artifact folder]
set -euo pipefail
binary=$1 source=$2 name=$3 seconds=$4 max_len=$5
artifacts=${6:-$(dirname "$binary")/artifacts}

# Writes sync their files: on tmpfs that costs nothing.
base=/dev/shm
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
work=$(mktemp -d -p "$base" numbolix-fuzz.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/tmp" "$artifacts"
cp -r "$source/corpus/$name/." "$work/corpus/"
regressions=$source/regressions/$name

export TMPDIR=$work/tmp
export SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS=suppressions=$source/../lsan.supp:print_suppressions=0
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Only the first folder takes new entries; the kept ones stay as they are.
"$binary" -max_total_time="$seconds" -max_len="$max_len" -timeout=30 \
    -dict="$source/$name.dict" -artifact_prefix="$artifacts/$name-" -print_final_stats=1 \
    "$work/corpus" "$regressions"
