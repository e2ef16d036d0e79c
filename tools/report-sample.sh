#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# Makes data folders of children who have played a while, for the learning
# report's picture and benchmark: DIR/<name>/.local/share/numbolix, one per
# child as in home folders on a school server, each with Numbolix.ini and
# Protocols/NAME.txt of LINES lines ending today, two or three runs a day.
# Every child gets better in the activities it practises; a few runs are
# aborted, a few lines are records and diary notes, one is torn. With
# TASK_BYTES each child also gets a task record Tasks/NAME.txt of about that
# many bytes ending today: times-table facts, plus and minus within 20 and a
# few tasks that are no facts, each fact with a skill of its own; one line
# is torn.
# usage: tools/report-sample.sh DIR CHILDREN LINES [SEED] [TASK_BYTES]
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: $0 DIR CHILDREN LINES [SEED] [TASK_BYTES]" >&2; exit 2; }
dir=$1 children=$2 lines=$3 seed=${4:-7} task_bytes=${5:-0}
names=(ANNA BEN CLARA DAVID EMMA FINN GRETA HANNES IDA JONAS KARLA LEON MIA NOAH
  OLE PAULA QUIRIN ROSA SAMI TILDA UWE VERA WILLI XENIA YUSUF ZOE ALMA BRUNO CARLO DORA)
mkdir -p "$dir"
for ((k = 1; k <= children; k++)); do
  name=${names[$(((k - 1) % ${#names[@]}))]}
  [ "$k" -gt ${#names[@]} ] && name=$name$k
  folder=$dir/${name,,}/.local/share/numbolix
  mkdir -p "$folder/Protocols" "$folder/Diaries"
  printf '[GENERAL]\nPLAYER_NAME=%s\n[TEXT_MODE]\nPALETTE=EGA.dat\n' "$name" >"$folder/Numbolix.ini"
  awk -v lines="$lines" -v seed="$((seed * 1000 + k))" -v now="$(date +%s)" '
    function grade(p) {
      return p >= 90 ? 1 : p >= 80 ? 2 : p >= 64 ? 3 : p >= 51 ? 4 : p >= 30 ? 5 : 6
    }
    BEGIN {
      srand(seed)
      n = split("Alfabet|Plus bis 100 einfach|Minus bis 100 einfach|Plus bis 100 mittelschwer|" \
                "Minus bis 100 mittelschwer|Plus mit 10 einfach|Minus mit 10 einfach|" \
                "Plus mit 10 und 5 einfach|Minus mit 10 und 5 einfach|Plusminus einfach|" \
                "Plusminus mittelschwer|Malnehmen einfach|Malnehmen mittelschwer|Malnehmen schwer|" \
                "Malnehmen mit 2|Malnehmen mit 3|Malnehmen mit 4|Malnehmen mit 5|Malnehmen mit 6|" \
                "Malnehmen mit 7|Malnehmen mit 8|Malnehmen mit 9", activity, "|")
      # Each child practises some activities, a few of them often.
      tried = 4 + int(rand() * 12)
      for (i = 1; i <= tried; i++) {
        pick[i] = 1 + int(rand() * n)
        skill[i] = 20 + rand() * 40
      }
      # Two or three runs a day, in the afternoon, the newest today.
      span = int(lines / 2.5 + 1) * 86400
      for (l = 1; l <= lines; l++) {
        t = now - span + int(l * span / lines)
        t = t - t % 86400 + 12 * 3600 + int(rand() * 6 * 3600)
        if (t > now) t = now - int(rand() * 600)
        stamp = strftime("%d.%m.%Y %H:%M:%S", t)
        r = rand()
        if (l == int(lines / 2)) { print stamp " \"Plus bis 100 ein"; continue }
        if (r < 0.03) { print stamp " In das Tagebuch geschrieben"; continue }
        if (r < 0.05) { print stamp " Rekord gebrochen"; continue }
        i = 1 + int(rand() * rand() * tried)
        total = activity[pick[i]] == "Alfabet" ? 25 : 20
        skill[i] += (100 - skill[i]) * 0.02
        right = int(total * (skill[i] + (rand() - 0.5) * 30) / 100 + 0.5)
        right = right < 0 ? 0 : right > total ? total : right
        percent = right * 100 / total
        minutes = (20 + int(rand() * 50)) / 10
        if (r < 0.11) {
          printf "%s \"%s\" nach %.1f Minuten abgebrochen (%.1f%%)\n", stamp, activity[pick[i]], minutes / 3, percent / 3
        } else {
          printf "%s \"%s\" %.1f Minuten gespielt (Note %d, %.1f%%)\n", stamp, activity[pick[i]], minutes, grade(percent), percent
        }
      }
    }' | sed 's/$/\r/' >"$folder/Protocols/$name.txt"
  [ "$task_bytes" -gt 0 ] || continue
  mkdir -p "$folder/Tasks"
  awk -v bytes="$task_bytes" -v seed="$((seed * 1000 + k + 500))" -v now="$(date +%s)" '
    BEGIN {
      srand(seed)
      # About 48 bytes a line, forty tasks a day.
      count = int(bytes / 48) + 1
      span = int(count / 40 + 1) * 86400
      written = 0
      for (l = 1; written < bytes; l++) {
        t = now - span + int(l * span / count)
        t = t - t % 86400 + 12 * 3600 + (l % 40) * 60
        if (t > now) t = now - 60
        stamp = strftime("%d.%m.%Y %H:%M:%S", t)
        r = rand()
        if (r < 0.6) {
          a = int(rand() * 11); b = int(rand() * 11)
          expr = a "x" b; answer = a * b; name = "Malnehmen mit " (b < 2 ? 2 : b > 9 ? 9 : b)
        } else if (r < 0.8) {
          a = int(rand() * 11); b = int(rand() * (21 - a))
          expr = a "+" b; answer = a + b; name = "Plus mit 10 einfach"
        } else if (r < 0.95) {
          a = int(rand() * 21); b = int(rand() * (a + 1))
          expr = a "-" b; answer = a - b; name = "Minus mit 10 einfach"
        } else {
          a = 10 * (1 + int(rand() * 5)); b = 10 * (1 + int(rand() * 4))
          expr = a "+" b; answer = a + b; name = "Plus bis 100 einfach"
        }
        # Each fact has its own skill: some are hard for her.
        key = expr
        if (!(key in skill)) skill[key] = 0.55 + rand() * 0.4
        skill[key] += (1 - skill[key]) * 0.01
        typed = rand() < skill[key] ? answer : answer + (rand() < 0.5 ? -1 : 1) * (1 + int(rand() * 3))
        if (typed < 0) typed = answer + 1
        ms = int(900 + rand() * 4000 + (1 - skill[key]) * 6000)
        line = stamp " \"" name "\" " expr "=" answer " " typed " " (rand() < 0.01 ? "-" : ms)
        if (l == int(count / 2)) line = substr(line, 1, 30)
        print line
        written += length(line) + 1
      }
    }' >"$folder/Tasks/$name.txt"
done