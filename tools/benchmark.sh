#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# Speed figures of the trainer on this machine, as markdown tables, each
# beside libtcod's and beside its floor, a bare SDL 1.2 + OpenGL window that
# only clears and swaps, measured in the same run:
#   a) a changed frame (400 random cells) and a frame that changes one cell
#      (tools/bench-frame.sh, when present),
#   b) processor share of the main menu while it waits, for a new player
#      (every scored entry blinks) and for one with a grade everywhere,
#   c) processor share of the noise maker while it waits for a key, beside
#      a bare window that only polls its events with a sound device open,
#   d) key to screen: keys sent through XTest to the waiting main menu
#      (asleep: pauses of 1.2 to 1.8 s; awake: 0.3 s) and to a drill's answer
#      box until X DAMAGE reports the window changed, beside a bare window
#      that waits with SDL_WaitEvent and redraws on a key, in turns,
#   e) the first sound after ten silent seconds against one with the device
#      open, on a PulseAudio of its own (a null sink, a private
#      XDG_RUNTIME_DIR),
#   d) exec to the first main-menu frame beside a bare window's first frame,
#   e) the same for the installed trainer (cmake --install into a temporary
#      prefix, started through bin/numbolix with its own data folder) beside
#      the build tree's program folder,
#   f) only when named ("marks"; root and perf): where the start-up's
#      milliseconds go, by uprobes on each step from exec to the menu frame.
# Builds what it needs (build-bench/, tools/lib.sh's bench build) and runs
# everything on a private Xvfb (1280x1024x24) with SDL's dummy sound device,
# in a copy of the program directory, so the user's Numbolix.ini is never
# touched. A benchmark,
# not a test: it reports figures and their targets, and judges nothing.
#
#   tools/benchmark.sh [PART...]  (BENCH_SECONDS=20 BENCH_PAIRS=9 BENCH_ROUNDS=3
#                                  BENCH_KEYS=100 BENCH_SOUNDS=40 by default)
# PART is frame, waiting, keys, sound, startup, installed or marks; without
# one, all but marks.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
root=$(pwd)

parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(frame waiting keys sound startup installed)
wanted() { [[ " ${parts[*]} " == *" $1 "* ]]; }

seconds=${BENCH_SECONDS:-20}
pairs=${BENCH_PAIRS:-9}
rounds=${BENCH_ROUNDS:-3}
key_count=${BENCH_KEYS:-100}
sound_count=${BENCH_SOUNDS:-40}
width=1280
height=1000

tools/install-deps.sh
build_folder bench
# Everything the installed part installs, and the bench programs.
cmake --build "$build" -j"$(nproc)" --target numbolix numbolix-passwd numbolix-report runtime_data \
    bare_window first_frame_timer frame_bench key_latency first_sound >/dev/null

work=$(mktemp -d /tmp/numbolix-bench.XXXXXX)
program_pid=
bare_pid=
pulse_pid=
cleanup() {
    if wanted marks; then
        perf probe -q -d 'probe_numbolix:*' -d 'probe_libSDL:*' -d 'probe_libSDL_mixer:*' \
            2>/dev/null || true
    fi
    if [ -n "$program_pid" ]; then kill -9 "$program_pid" 2>/dev/null || true; fi
    if [ -n "$bare_pid" ]; then kill "$bare_pid" 2>/dev/null || true; fi
    if [ -n "$pulse_pid" ]; then kill "$pulse_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$work"
}
on_exit cleanup

# A private X server (the processor shares count its time too).
start_xvfb
xvfb_pid=$numbolix_xvfb_pid

# The program directory copy with the run's settings.
prog="$work/prog"
cp -r "$build"/runtime "$prog"
set_key() { sed -i "s/^$1=[^#]*/$1=$2 /" "$prog/Numbolix.ini"; }
set_key RESOLUTION_X "$width"
set_key RESOLUTION_Y "$height"
set_key FULLSCREEN 0
set_key MAX_FPS 60
screen="$work/screen.txt"
export SDL_AUDIODRIVER=dummy NUMBOLIX_NO_MESSAGE_BOX=1 NUMBOLIX_SCREEN_DUMP="$screen"
menu_text="Plus bis 100 einfach"

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Processor share in % of one core of the process $1 over $seconds.
cpu_share() {
    local before after xbefore xafter hz
    hz=$(getconf CLK_TCK)
    before=$(cpu_ticks "$1")
    xbefore=$(cpu_ticks "$xvfb_pid")
    sleep "$seconds"
    after=$(cpu_ticks "$1")
    xafter=$(cpu_ticks "$xvfb_pid")
    awk -v a="$before" -v b="$after" -v xa="$xbefore" -v xb="$xafter" -v hz="$hz" -v s="$seconds" \
        'BEGIN { printf "%.1f %.1f\n", (b - a) * 100 / hz / s, (xb - xa) * 100 / hz / s }'
}
wait_for_screen() {
    for _ in $(seq 600); do
        grep -qF "$1" "$screen" 2>/dev/null && return 0
        kill -0 "$program_pid" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}
start_program() {
    rm -f "$screen"
    "$prog/numbolix" "$1" >/dev/null 2>&1 &
    program_pid=$!
    wait_for_screen "$menu_text"
}
# SDL turns SIGTERM into a close request; one that is not heeded gets SIGKILL.
stop_program() {
    kill "$program_pid" 2>/dev/null || true
    for _ in $(seq 50); do
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    program_pid=
}
# The given percentile of the numbers on standard input (nearest rank).
percentile() { sort -n | awk -v p="$1" '{ v[NR] = $1 } END { if (NR == 0) { print "-"; exit } r = int(NR * p / 100 + 0.999999); if (r < 1) r = 1; print v[r] }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The summary's columns: what, ours, libtcod's, the floor's, the target.
summary=()
row() { summary+=("| $1 | $2 | $3 | $4 | $5 |"); }
# A over B with the given decimals, "-" when B is no figure.
ratio_of() { awk -v o="$1" -v b="$2" -v d="$3" 'BEGIN { if (b > 0) printf "%.*f", d, o / b; else print "-" }'; }
# The "all" line of a bench-frame.sh table: ours, libtcod's and the floor's
# wall / CPU and the four ratios, as words.
frame_figures() { awk -F'|' '$2 ~ /all/ { gsub(/ /, ""); print $3, $4, $5, $6, $7 }' "$1" | tr '/' ' '; }

echo "# Numbolix speed figures"
echo
# Other work on the machine shows in every figure: the load goes beside them.
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), $(uname -r), Xvfb 1280x1024x24"
echo

timer=$build/tests/bench/first_frame_timer
bare=$build/tests/bench/bare_window

# a) changed frames
if wanted frame; then
for cells in 400 1; do
    if [ "$cells" = 400 ]; then
        echo "## Changed frame: 400 random cells of 80 × 50"
    else
        echo "## One changed cell"
    fi
    echo
    if [ -x tools/bench-frame.sh ]; then
        table="$work/frame-$cells.md"
        tools/bench-frame.sh "$rounds" 300 "$cells" | tee "$table"
        read -r ow oc tw tc fw fc otw otc ofw ofc < <(frame_figures "$table")
        what="changed frame, 400 cells"
        target="≤ 0.5 × libtcod, wall and CPU"
        if [ "$cells" = 1 ]; then
            what="one changed cell"
            target="wall ≤ 1.5 × the floor"
        fi
        row "$what, ms wall / CPU" "$ow / $oc ($otw / $otc × libtcod; $ofw / $ofc × floor)" \
            "$tw / $tc" "$fw / $fc" "$target"
    else
        echo "(tools/bench-frame.sh is not there: no frame figure)"
    fi
    echo
done
fi

# A player with a grade for every scored activity, whose menu has nothing
# that blinks: the scored entries are those above the menu's first gap of a
# new player's menu.
scored_entries() {
    awk -F'█' 'NF >= 3 { t = $2; gsub(/^ +| +$/, "", t); if (t != "") { seen = 1; print t } else if (seen) exit }' "$1"
}
make_graded_player() {
    grep -q '^\[HIGHSCORE_GRADED\]' "$prog/Numbolix.ini" && return 0
    if [ ! -s "$work/menu.txt" ]; then
        start_program NEWKID || { echo "benchmark: the main menu did not appear" >&2; exit 1; }
        sleep 1
        cp "$screen" "$work/menu.txt"
        stop_program
    fi
    {
        echo "[HIGHSCORE_GRADED]"
        scored_entries "$work/menu.txt" | tr '[:lower:]' '[:upper:]' | sed 's/$/_GRADE=1/'
    } >>"$prog/Numbolix.ini"
}

# b) main menu waiting, c) the noise maker waiting
if wanted waiting; then
echo "## Waiting"
echo
start_program NEWKID || { echo "benchmark: the main menu did not appear" >&2; exit 1; }
# Ten silent seconds close the sound device; the menus are measured after.
sleep 12
cp "$screen" "$work/menu.txt"
read -r blink_cpu blink_x < <(cpu_share "$program_pid")

# "k" picks "Krach machen" in the menu, Return opens it.
timeout 10 xdotool search --sync --name '^Numbolix $' windowfocus --sync >/dev/null 2>&1 || true
xdotool key --delay 150 k Return
noise_cpu="(did not open)"
noise_x="-"
if wait_for_screen "KRACH MACHEN"; then
    sleep 2
    read -r noise_cpu noise_x < <(cpu_share "$program_pid")
fi
stop_program

make_graded_player
start_program GRADED || { echo "benchmark: the main menu did not appear" >&2; exit 1; }
sleep 12
read -r menu_cpu menu_x < <(cpu_share "$program_pid")
stop_program

# The floor: clear and swap an empty window of the same size 60 times a
# second, set up as ours is (without the compat layer's OpenGL scaling).
floor_cpu=$(SDL12COMPAT_OPENGL_SCALING=0 "$build"/tests/bench/bare_window --paced "$seconds" "$width" \
    "$height" 2>/dev/null || echo "-")
# What no waiting program leaves out: a window that only polls its events 60
# times a second, with a sound device open, as the trainer's is.
wait_cpu=$(SDL12COMPAT_OPENGL_SCALING=0 "$build"/tests/bench/bare_window --waiting "$seconds" "$width" \
    "$height" 2>/dev/null || echo "-")

echo "Processor time over ${seconds} s in % of one core, window ${width}×${height}, MAX_FPS 60;"
echo "the menus from 12 s after they appeared, once ten silent seconds have closed the sound device"
echo "(the noise maker keeps it open)."
echo
echo "| screen, waiting | program | X server | target (program) |"
echo "|---|---:|---:|---:|"
echo "| main menu, new player (every scored entry blinks), device closed | $blink_cpu % | $blink_x % | ≤ 0.5 % |"
echo "| main menu, a grade everywhere (nothing blinks), device closed | $menu_cpu % | $menu_x % | |"
echo "| noise maker, device open | $noise_cpu % | $noise_x % | ≤ 0.5 % |"
echo "| floor: clear + swap of an empty window, 60 a second | $floor_cpu % | | |"
echo "| floor: a bare window that only polls events 60 times a second, sound device open | $wait_cpu % | | |"
echo
floors="$floor_cpu % (only polling: $wait_cpu %)"
row "main menu waiting, new player (blinking), device closed, CPU" "$blink_cpu %" "-" "$floors" \
    "≤ 0.5 % of one core"
row "main menu waiting, a grade everywhere, device closed, CPU" "$menu_cpu %" "-" "$floors" ""
row "noise maker waiting, CPU" "$noise_cpu %" "-" "$floors" "≤ 0.5 % of one core"
fi

# d) key to screen, ours and the bare window's in turns (tests/bench/key_latency.cpp)
if wanted keys; then
echo "## Key to screen"
echo
make_graded_player
frames="$work/frames.log"
rm -f "$frames"
# The graded menu: nothing blinks, so every change is the key's.
NUMBOLIX_FRAME_LOG="$frames" start_program GRADED ||
    { echo "benchmark: the main menu did not appear" >&2; exit 1; }
SDL12COMPAT_OPENGL_SCALING=0 "$bare" --keys "$width" "$height" >/dev/null 2>&1 &
bare_pid=$!
timeout 10 xdotool search --sync --name '^bare window$' >/dev/null 2>&1 ||
    { echo "benchmark: the bare window did not appear" >&2; exit 1; }
# NAME GAP_MIN GAP_MAX AREA KEYSYM...: a run of $key_count keys to each window.
key_run() {
    "$build"/tests/bench/key_latency "Numbolix " "bare window" "$key_count" "$2" "$3" "$4" "${@:5}" \
        --log "$frames" >"$work/keys-$1.txt"
}
key_run asleep 1200 1800 1 Down Up
key_run awake 300 300 1 Down Up
# "p" picks the first drill of the menu ("Plus bis 100 einfach"), Return
# opens it. Its cursor blinks every 500 ms and a typed digit changes less
# than a cell's pixels (only its ink is shown), so any change counts: a
# blink within the few milliseconds after a key is rare.
timeout 10 xdotool search --sync --name '^Numbolix $' windowraise windowfocus --sync >/dev/null 2>&1 || true
xdotool key --delay 300 p Return
wait_for_screen "Aufgabe" || { echo "benchmark: the drill did not open" >&2; exit 1; }
sleep 1
key_run drill 300 600 1 1 BackSpace
kill "$bare_pid" 2>/dev/null || true
wait "$bare_pid" 2>/dev/null || true
bare_pid=
stop_program

# FILE WHO STATE: milliseconds of the matching keys ("" state: any).
key_times() { awk -v w="$2" -v s="$3" '$1 == w && $2 != "miss" && (s == "" || $3 == s) { print $2 }' "$1"; }
echo "Milliseconds from the key sent (XTest) to the window's change (X DAMAGE), ${width}×${height},"
echo "$key_count keys to each window per run, in blocks of 10 in turns; a key of ours counts as"
echo "asleep when it ended the trainer's sleep (NUMBOLIX_FRAME_LOG). Misses: no change within 2 s."
echo
echo "Where ours went, medians from the trainer's marks (NUMBOLIX_FRAME_LOG): key sent → the pass"
echo "took it (X server, SDL, the wait's wake), → its render ended (the loop's work and the render),"
echo "→ its copy returned, → the damage seen."
echo
echo "| run | Numbolix keys (state) | median | p90 | bare window median | p90 | median ratio | p90 ratio | target | key → pass → rendered → copied → damage |"
echo "|---|---|---:|---:|---:|---:|---:|---:|---:|---|"
# FILE STATE: the median of each mark column of our matching keys.
mark_medians() {
    local column out=()
    for column in 4 5 6 7; do
        out+=("$(awk -v s="$2" -v c="$column" '$1 == "ours" && $2 != "miss" && (s == "" || $3 == s) && $c != "-" { print $c }' "$1" | median)")
    done
    echo "${out[0]} / ${out[1]} / ${out[2]} / ${out[3]} ms"
}
key_row() {
    local file="$work/keys-$1.txt" what=$2 state=$3 om o9 bm b9 n misses
    om=$(key_times "$file" ours "$state" | median)
    o9=$(key_times "$file" ours "$state" | percentile 90)
    bm=$(key_times "$file" bare "" | median)
    b9=$(key_times "$file" bare "" | percentile 90)
    n=$(key_times "$file" ours "$state" | wc -l)
    misses=$(awk '$2 == "miss"' "$file" | wc -l)
    echo "| $what | $n ${state:-all} (asleep $(awk '$1 == "ours" && $3 == "asleep"' "$file" | wc -l), misses $misses) | $om | $o9 | $bm | $b9 | $(ratio_of "$om" "$bm" 2) | $(ratio_of "$o9" "$b9" 2) | ≤ 1.3 / ≤ 1.5 | $(mark_medians "$file" "$state") |"
    row "key to screen, $what, median / p90" "$om / $o9 ms ($(ratio_of "$om" "$bm" 2) / $(ratio_of "$o9" "$b9" 2) × bare)" "-" \
        "bare window, SDL_WaitEvent: $bm / $b9 ms" "≤ 1.3 × / ≤ 1.5 × bare"
}
key_row asleep "waiting menu asleep (pauses 1.2–1.8 s)" asleep
key_row awake "waiting menu awake (pauses 0.3 s)" awake
key_row drill "drill's answer box (pauses 0.3–0.6 s)" ""
echo
fi

# e) the first sound after a long silence, on a PulseAudio of its own
if wanted sound; then
echo "## First sound after a silence"
echo
command -v pulseaudio >/dev/null || { echo "benchmark: sound needs pulseaudio" >&2; exit 1; }
runtime="$work/pulse-runtime"
mkdir -p "$runtime" "$work/pulse-home"
chmod 700 "$runtime"
XDG_RUNTIME_DIR="$runtime" HOME="$work/pulse-home" pulseaudio -n --daemonize=no --exit-idle-time=-1 \
    --disallow-exit -L module-null-sink -L module-native-protocol-unix >"$work/pulse.log" 2>&1 &
pulse_pid=$!
for _ in $(seq 100); do
    [ -S "$runtime/pulse/native" ] && break
    sleep 0.1
done
[ -S "$runtime/pulse/native" ] || { echo "benchmark: PulseAudio did not start" >&2; cat "$work/pulse.log" >&2; exit 1; }
XDG_RUNTIME_DIR="$runtime" HOME="$work/pulse-home" PULSE_SERVER="unix:$runtime/pulse/native" \
    SDL_AUDIODRIVER=pulseaudio "$build"/tests/bench/first_sound "$sound_count" >"$work/sound.txt" ||
    { echo "benchmark: first_sound failed" >&2; exit 1; }
kill "$pulse_pid" 2>/dev/null || true
wait "$pulse_pid" 2>/dev/null || true
pulse_pid=
sound_times() { awk -v w="$1" '$1 == w && $2 >= 0 { print $2 }' "$work/sound.txt"; }
call_times() { awk -v w="$1" '$1 == w && NF >= 3 { print $3 }' "$work/sound.txt"; }
om=$(sound_times open | median)
o95=$(sound_times open | percentile 95)
cm=$(sound_times closed | median)
c95=$(sound_times closed | percentile 95)
later=$(awk -v c="$c95" -v o="$o95" 'BEGIN { if (c != "-" && o != "-") printf "%.1f", c - o; else print "-" }')
echo "Milliseconds from playing an effect to its first mixed samples, PulseAudio with a null sink,"
echo "$sound_count of each in turns; closed: after ten silent seconds (a driven clock) closed the device."
echo
echo "| device | median | p95 | the play call itself, median / p95 |"
echo "|---|---:|---:|---:|"
echo "| open | $om | $o95 | $(call_times open | median) / $(call_times open | percentile 95) |"
echo "| closed, opened by the sound | $cm | $c95 | $(call_times closed | median) / $(call_times closed | percentile 95) |"
echo
echo "The play call opens the device again (and loads the effect); the rest until the first mixed"
echo "samples is the sound server's: its first request for the new stream's samples."
echo
echo "The first sound after a silence starts $later ms later at the 95th percentile (target ≤ 60 ms)."
echo
row "first sound after 10 s of silence, p95" "$c95 ms (+$later ms)" "-" "device open: $o95 ms" \
    "≤ 60 ms later than open"
fi

# d) start-up, interleaved: ours, the bare window as SDL 1.2 sets it up, and
# the bare window without the compat layer's OpenGL scaling (as ours runs).
if wanted startup; then
echo "## Start-up"
echo
ours_list=()
bare_list=()
plain_list=()
ours_cpu=()
bare_cpu=()
for i in $(seq "$pairs"); do
    read -r o oc < <("$timer" "$screen" "$menu_text" 30000 "$prog/numbolix" NEWKID 2>/dev/null ||
        echo "- -")
    read -r b bc < <("$timer" "$work/bare.txt" "first frame" 30000 "$root/$bare" "$width" \
        "$height" "$work/bare.txt" 2>/dev/null || echo "- -")
    read -r p _ < <(SDL12COMPAT_OPENGL_SCALING=0 "$timer" "$work/bare.txt" "first frame" 30000 \
        "$root/$bare" "$width" "$height" "$work/bare.txt" 2>/dev/null || echo "- -")
    if [ "$o" != "-" ]; then ours_list+=("$o"); ours_cpu+=("$oc"); fi
    if [ "$b" != "-" ]; then bare_list+=("$b"); bare_cpu+=("$bc"); fi
    if [ "$p" != "-" ]; then plain_list+=("$p"); fi
    echo "pair $i: numbolix $o ms (CPU $oc ms), bare window $b ms (CPU $bc ms), unscaled bare window $p ms"
done
echo
if [ ${#ours_list[@]} -gt 0 ] && [ ${#bare_list[@]} -gt 0 ]; then
    ours_median=$(printf '%s\n' "${ours_list[@]}" | median)
    bare_median=$(printf '%s\n' "${bare_list[@]}" | median)
    plain_median=$(printf '%s\n' "${plain_list[@]:-0}" | median)
    ours_cpu_median=$(printf '%s\n' "${ours_cpu[@]}" | median)
    bare_cpu_median=$(printf '%s\n' "${bare_cpu[@]}" | median)
    ratio=$(ratio_of "$ours_median" "$bare_median" 2)
    plain_ratio=$(ratio_of "$ours_median" "$plain_median" 2)
    cpu_ratio=$(ratio_of "$ours_cpu_median" "$bare_cpu_median" 2)
    echo "Exec to the first frame, ${width}×${height} window, medians of ${#ours_list[@]} / ${#bare_list[@]} interleaved runs;"
    echo "CPU is the processor time the program had used by then (all threads)."
    echo
    echo "| program | wall | ratio | CPU | ratio | target |"
    echo "|---|---:|---:|---:|---:|---:|"
    echo "| numbolix, first main-menu frame | $ours_median ms | $ratio | $ours_cpu_median ms | $cpu_ratio | wall ≤ 1.1 × bare |"
    echo "| bare SDL 1.2 + OpenGL window, first frame | $bare_median ms | 1 | $bare_cpu_median ms | 1 | |"
    echo "| the same without the compat layer's OpenGL scaling | $plain_median ms | $plain_ratio | | | |"
    echo
    row "exec → first menu frame, median of ${#ours_list[@]} pairs" \
        "$ours_median ms ($ratio × bare; $plain_ratio × unscaled bare)" "-" \
        "$bare_median ms (unscaled $plain_median ms)" "≤ 1.1 × the bare window"
else
    echo "(no start-up figure: a run failed)"
    echo
fi
fi

# e) the installed trainer beside the build tree's program folder, same
# settings: the installed one finds them in the account's data folder (made
# by a first, untimed start from the administrator's file below the prefix).
if wanted installed; then
echo
echo "## Installed start-up"
echo
cmake --install "$build" --prefix "$work/prefix" >/dev/null
mkdir -p "$work/prefix/etc/numbolix" "$work/home"
cp "$prog/Numbolix.ini" "$work/prefix/etc/numbolix/Numbolix.ini"
export HOME="$work/home"
unset XDG_DATA_HOME
installed=$work/prefix/bin/numbolix
"$timer" "$screen" "$menu_text" 30000 "$installed" anna >/dev/null 2>&1 ||
    { echo "benchmark: the installed trainer did not start" >&2; exit 1; }
[ -f "$HOME/.local/share/numbolix/Numbolix.ini" ] ||
    { echo "benchmark: no data folder was made" >&2; exit 1; }
"$timer" "$screen" "$menu_text" 30000 "$prog/numbolix" anna >/dev/null 2>&1 || true
inst_list=()
tree_list=()
inst_cpu=()
tree_cpu=()
# The timer prints before it ends the program; two copies of the trainer in
# a row must wait for that end, or the second finds the first's window and
# ends at once (the single-instance guard).
timed() {
    "$timer" "$screen" "$menu_text" 30000 "$1" anna >"$work/timed.txt" 2>/dev/null ||
        echo "- -" >"$work/timed.txt"
}
for i in $(seq "$pairs"); do
    timed "$prog/numbolix"
    read -r t tc <"$work/timed.txt"
    timed "$installed"
    read -r n nc <"$work/timed.txt"
    if [ "$t" != "-" ]; then tree_list+=("$t"); tree_cpu+=("$tc"); fi
    if [ "$n" != "-" ]; then inst_list+=("$n"); inst_cpu+=("$nc"); fi
    echo "pair $i: build tree $t ms (CPU $tc ms), installed $n ms (CPU $nc ms)"
done
echo
if [ ${#inst_list[@]} -gt 0 ] && [ ${#tree_list[@]} -gt 0 ]; then
    tree_median=$(printf '%s\n' "${tree_list[@]}" | median)
    inst_median=$(printf '%s\n' "${inst_list[@]}" | median)
    inst_cpu_median=$(printf '%s\n' "${inst_cpu[@]}" | median)
    tree_cpu_median=$(printf '%s\n' "${tree_cpu[@]}" | median)
    ratio=$(ratio_of "$inst_median" "$tree_median" 3)
    cpu_ratio=$(ratio_of "$inst_cpu_median" "$tree_cpu_median" 3)
    echo "Exec to the first main-menu frame, ${width}×${height} window, medians of ${#inst_list[@]} / ${#tree_list[@]} interleaved runs;"
    echo "CPU is the processor time the program had used by then (all threads)."
    echo
    echo "| program | wall | ratio | CPU | ratio | target |"
    echo "|---|---:|---:|---:|---:|---:|"
    echo "| installed, bin/numbolix, settings in the data folder | $inst_median ms | $ratio | $inst_cpu_median ms | $cpu_ratio | wall ≤ 1.05 × the build tree |"
    echo "| build tree's program folder | $tree_median ms | 1 | $tree_cpu_median ms | 1 | |"
else
    echo "(no installed start-up figure: a run failed)"
fi
fi

# f) the start-up step by step: uprobes on our steps and SDL's, read as
# milliseconds since the exec, medians of $pairs starts. A probe costs a few
# microseconds.
if wanted marks; then
echo
echo "## Start-up, step by step"
echo
command -v perf >/dev/null || { echo "benchmark: marks need perf" >&2; exit 1; }
sdl=$(readlink -f /usr/lib/x86_64-linux-gnu/libSDL-1.2.so.0)
mixer=$(readlink -f /usr/lib/x86_64-linux-gnu/libSDL_mixer-1.2.so.0)
probe() { perf probe -q -x "$1" -a "$2" >/dev/null; }
# In the order a start passes them: "function" marks its entry,
# "function%return" its end.
for mark in main Vidl_Init 'DetectChangesOnly%return' 'Vidl_Init%return' Glyphbox_Init \
    'Glyphbox_Init%return' InitPlayerProfile 'InitPlayerProfile%return' RunMainLoop \
    Glyphbox_Render 'Glyphbox_Render%return' 'Vidl_PresentFrame%return'; do
    probe "$prog/numbolix" "$mark"
done
probe "$sdl" SDL_Init
probe "$sdl" SDL_SetVideoMode
probe "$sdl" 'SDL_SetVideoMode%return'
probe "$mixer" Mix_OpenAudio
probe "$mixer" 'Mix_OpenAudio%return'
# One start: "name milliseconds" for the first three hits of each mark (a
# second render or frame is "name#2").
one_start() {
    perf record -q -o "$work/perf.data" -e sched:sched_process_exec -e 'probe_numbolix:*' \
        -e 'probe_libSDL:*' -e 'probe_libSDL_mixer:*' -- \
        timeout -s TERM 3 "$prog/numbolix" NEWKID >/dev/null 2>&1 || true
    perf script -i "$work/perf.data" -F time,event 2>/dev/null | awk '
        { t = $1; sub(/:$/, "", t); e = $2; sub(/^[^:]*:/, "", e); sub(/:$/, "", e) }
        e == "sched_process_exec" { t0 = t; next }
        t0 == "" { next }
        { seen[e]++; name = seen[e] == 1 ? e : e "#" seen[e]
          if (seen[e] <= 3) printf "%s %.2f\n", name, (t - t0) * 1000 }'
}
for i in $(seq "$pairs"); do one_start; done >"$work/marks.txt"
echo "| step | ms since exec, median of $pairs starts |"
echo "|---|---:|"
awk '!($1 in seen) { seen[$1] = 1; print $1 }' "$work/marks.txt" | while read -r mark; do
    echo "| $mark | $(awk -v m="$mark" '$1 == m { print $2 }' "$work/marks.txt" | median) |"
done
fi

echo
echo "## Summary"
echo
echo "| figure | Numbolix | libtcod 1.18, OpenGL 2 | floor: clear + swap of an empty window | target |"
echo "|---|---:|---:|---:|---:|"
printf '%s\n' "${summary[@]}"
