#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# Kills the trainer's saving code N times at random moments and counts what
# the kills left behind: a Numbolix.ini that is no INI file or lost a
# hand-written line (corrupt), a result saved in part (half-saved: percent
# without grade, record time without holder, a times-played count that does
# not match the protocol, a drill's protocol line without its task lines),
# journal and task lines cut short (torn), runs with only part of their task
# lines (partial), and temporary files still there after the next start's
# cleanup (stray).
#
# Usage: tools/kill-campaign.sh N [build directory, default tools/lib.sh's release build]
# Each round starts on a fresh copy of data/Numbolix.ini, runs save-loop
# (evaluations with their task lines, diary lines, run counts, all through the real code), sends
# SIGKILL 0 to 200 ms after it started saving, then runs the start-up cleanup and the checks.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
rounds=${1:?usage: tools/kill-campaign.sh N [build directory]}
if [ -n "${2:-}" ]; then build=$2; else build_folder release; fi

# Up to date with the sources before the first kill.
cmake --build "$build" --target save-loop >/dev/null
loop=$build/tools/save-loop
shipped=data/Numbolix.ini
work=$(mktemp -d "${TMPDIR:-/tmp}/kill-campaign-XXXXXX")
on_exit rm -rf "$work"

corrupt=0 halfsaved=0 torn=0 stray=0 partial=0 bad_rounds=0
for ((round = 1; round <= rounds; round++)); do
    dir=$work/program
    rm -rf "$dir"
    mkdir -p "$dir/Protocols" "$dir/Diaries"
    cp "$shipped" "$dir/Numbolix.ini"

    # The clock starts when the loop says it begins to save, not at exec:
    # loading the libraries alone can take longer than the whole window.
    exec {ready}< <(exec "$loop" "$dir" loop "$RANDOM$RANDOM")
    pid=$!
    read -r -u "$ready" _
    sleep "0.$(printf '%03d' $((RANDOM % 201)))"
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null || true
    exec {ready}<&-

    read -r _ c _ h _ t _ s _ p < <("$loop" "$dir" check "$shipped")
    corrupt=$((corrupt + c)) halfsaved=$((halfsaved + h)) torn=$((torn + t)) stray=$((stray + s))
    partial=$((partial + p))
    if [ $((c + h + t + s + p)) -gt 0 ]; then
        bad_rounds=$((bad_rounds + 1))
        # Kept for a look: the files of the round that went wrong.
        cp -r "$dir" "${TMPDIR:-/tmp}/kill-campaign-round-$round"
        echo "round $round: corrupt $c halfsaved $h torn $t stray $s partial $p" \
            "(files in ${TMPDIR:-/tmp}/kill-campaign-round-$round)"
    fi
done
echo "kills $rounds: corrupt $corrupt, half-saved $halfsaved, torn lines $torn," \
    "stray temporaries $stray, runs with part of their task lines $partial;" \
    "rounds with a fault $bad_rounds"
[ "$bad_rounds" -eq 0 ]
