#!/usr/bin/env bash
# Where the start-up's milliseconds go: uprobes (perf probe) on the steps from
# exec to the first presented main-menu frame, read as times since the exec,
# medians over RUNS starts on a private Xvfb at 1280 × 1000 (as the
# benchmark's start-up). A measuring tool for developers: it needs root (or
# perf_event_paranoid -1 and access to tracefs) and perf, and a build in
# build/ (tools/benchmark.sh makes one). A probe costs a few microseconds.
#   tools/startup-marks.sh [RUNS]   (9 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-9}
command -v perf >/dev/null || { echo "startup-marks: perf is not installed" >&2; exit 1; }
[ -x build/runtime/numbolix ] || { echo "startup-marks: build/runtime/numbolix is missing" >&2; exit 1; }

work=$(mktemp -d /tmp/numbolix-marks.XXXXXX)
xvfb_pid=
cleanup() {
    perf probe -q -d 'probe_numbolix:*' -d 'probe_libSDL:*' -d 'probe_libSDL_mixer:*' 2>/dev/null || true
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

prog="$work/prog"
cp -r build/runtime "$prog"
set_key() { sed -i "s/^$1=[^#]*/$1=$2 /" "$prog/Numbolix.ini"; }
set_key RESOLUTION_X 1280
set_key RESOLUTION_Y 1000
set_key FULLSCREEN 0
set_key MAX_FPS 60

display=90
while [ -e "/tmp/.X${display}-lock" ] || [ -e "/tmp/.X11-unix/X${display}" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X${display}" ] && break
    sleep 0.1
done
export DISPLAY=":$display" SDL_AUDIODRIVER=dummy NUMBOLIX_NO_MESSAGE_BOX=1

# The marks, in the order a start passes them: "function" marks its entry,
# "function%return" its end.
sdl=$(readlink -f /usr/lib/x86_64-linux-gnu/libSDL-1.2.so.0)
mixer=$(readlink -f /usr/lib/x86_64-linux-gnu/libSDL_mixer-1.2.so.0)
probe() { perf probe -q -x "$1" -a "$2" >/dev/null; }
for mark in main Vidl_Init 'DetectChangesOnly%return' \
    'Vidl_Init%return' Glyphbox_Init 'Glyphbox_Init%return' InitPlayerProfile \
    'InitPlayerProfile%return' RunMainLoop Glyphbox_Render 'Glyphbox_Render%return' \
    'Vidl_PresentFrame%return'; do
    probe "$prog/numbolix" "$mark"
done
probe "$sdl" SDL_Init
probe "$sdl" SDL_SetVideoMode
probe "$sdl" 'SDL_SetVideoMode%return'
probe "$mixer" Mix_OpenAudio
probe "$mixer" 'Mix_OpenAudio%return'

# One start: the marks as "name milliseconds" since the exec, the first hit
# of each name (a second render or frame gets a "#2").
one_run() {
    local data="$work/perf.data"
    perf record -q -o "$data" -e sched:sched_process_exec -e 'probe_numbolix:*' \
        -e 'probe_libSDL:*' -e 'probe_libSDL_mixer:*' -- \
        timeout -s TERM 3 "$prog/numbolix" NEWKID >/dev/null 2>&1 || true
    perf script -i "$data" -F time,event 2>/dev/null | awk '
        { t = $1; sub(/:$/, "", t); e = $2; sub(/^[^:]*:/, "", e); sub(/:$/, "", e) }
        e == "sched_process_exec" { t0 = t; next }
        t0 == "" { next }
        { seen[e]++; name = seen[e] == 1 ? e : e "#" seen[e]
          if (seen[e] <= 3) printf "%s %.2f\n", name, (t - t0) * 1000 }'
}

for run in $(seq "$runs"); do one_run >"$work/run$run.txt"; done
cat "$work"/run*.txt | awk '{ v[$1] = v[$1] " " $2; if (!($1 in order)) { order[$1] = n++; names[n] = $1 } }
    END { for (i = 1; i <= n; i++) print names[i], v[names[i]] }' | while read -r name values; do
    median=$(tr ' ' '\n' <<<"$values" | grep . | sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }')
    printf '%-32s %8.2f ms\n' "$name" "$median"
done
echo "(medians of $runs starts, milliseconds since the exec; NEWKID's main menu, 1280 × 1000)"
