#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# Builds the fuzz targets (build-fuzz, clang, sanitizers) and runs every one
# for the given time, as many at once as there are processors. New corpus
# entries and crash inputs stay outside the repository in a work folder
# (NUMBOLIX_FUZZ_WORK, default /dev/shm/numbolix-fuzz or /tmp/numbolix-fuzz),
# which later runs go on from. A target that crashes is started again until its
# time is up. Prints per target: runs, execs/s, crashes.
# usage: tools/fuzz.sh [seconds per target, default 600] [target...]
# An input counts as hung after NUMBOLIX_FUZZ_TIMEOUT seconds (default 60:
# under nice -n 19 on a busy machine a default-cost password hash alone can
# take seconds).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source=$PWD/tests/fuzz
seconds=${1:-600}
shift || true
only=" $* "
timeout=${NUMBOLIX_FUZZ_TIMEOUT:-60}
default_work=/dev/shm/numbolix-fuzz
[ -d /dev/shm ] && [ -w /dev/shm ] || default_work=/tmp/numbolix-fuzz
work=${NUMBOLIX_FUZZ_WORK:-$default_work}

build_folder fuzz
cmake --build "$build" -j"$(nproc)" --target fuzz
build=$(realpath "$build")

export SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# One target for its whole time; the last line of its report is the summary.
run_target() {
    local name=$1 max_len=$2
    local dir=$work/$name
    mkdir -p "$dir/corpus" "$dir/artifacts" "$dir/tmp" "$dir/logs"
    cp -rn "$source/corpus/$name/." "$dir/corpus/"
    local start end now runs=0 crashes=0 session=0 status executed
    start=$(date +%s)
    end=$((start + seconds))
    now=$start
    # A target that crashes on start would else be restarted without end.
    while [ "$now" -lt "$end" ] && [ "$session" -lt 100 ]; do
        session=$((session + 1))
        status=0
        TMPDIR=$dir/tmp "$build/fuzz/fuzz_$name" -max_total_time=$((end - now)) \
            -max_len="$max_len" -timeout="$timeout" -dict="$source/$name.dict" \
            -artifact_prefix="$dir/artifacts/" -print_final_stats=1 \
            "$dir/corpus" "$source/regressions/$name" >"$dir/logs/$session.log" 2>&1 || status=$?
        executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/logs/$session.log" | tail -1)
        runs=$((runs + ${executed:-0}))
        [ "$status" -eq 0 ] || crashes=$((crashes + 1))
        now=$(date +%s)
    done
    local elapsed=$((now - start))
    [ "$elapsed" -gt 0 ] || elapsed=1
    printf '%-10s runs %10d  execs/s %7d  crashes %3d  (%d s, %s)\n' "$name" "$runs" \
        $((runs / elapsed)) "$crashes" "$elapsed" "$dir"
}

mkdir -p "$work"
summary=$work/summary.txt
: >"$summary"
jobs=$(nproc)
while read -r name max_len; do
    [ "$only" = "  " ] || [[ $only == *" $name "* ]] || continue
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    run_target "$name" "$max_len" >>"$summary" &
done <"$build/fuzz/targets.txt"
wait
echo "== fuzzing, $seconds s per target =="
sort "$summary"
! grep -q 'crashes *[1-9]' "$summary"
