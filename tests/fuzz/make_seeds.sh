#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU GPL version 3 or later.
# shellcheck disable=SC2016  # the dollars in the password seeds are crypt's
# Remakes the seed corpora of the fuzz targets from the shipped data and a few
# hand-made cases. The font seeds need the fuzz_font_seeds tool of a build.
# usage: tests/fuzz/make_seeds.sh [build folder]
set -euo pipefail
build=$(realpath "${1:-$(dirname "$0")/../../build-fuzz}")
cd "$(dirname "$0")"
data=../../data
c=corpus
rm -rf "$c"
mkdir -p "$c"/{ini,palette,font,password,journal,protocol_line,task_line,report,layout}

# INI: mode byte, section, key, value, other section, other key (NUL-ended),
# then the old file. Mode bits: 0-1 layer, 2 file-size limit, 3 no file.
ini() { { printf '%b' "$1"; printf '%s\0' "$3" "$4" "$5" "$6" "$7"; cat "$8"; } >"$c/ini/$2"; }
ini '\x00' shipped_player GENERAL PLAYER_NAME ANNA TEXT_MODE FONT_NAME "$data/Numbolix.ini"
ini '\x01' shipped_comment GENERAL RUN_COUNT 12 GENERAL PLAYER_NAME "$data/Numbolix.ini"
ini '\x02' shipped_batch RECORDS 'PLUS BIS 100 EINFACH_RECORD_TIME' 42 GENERAL MAX_FPS "$data/Numbolix.ini"
ini '\x54' shipped_full_disk HIGHSCORE_ANNA 'PLUS_PERCENT' 95.0000000000000000 GENERAL RUN_COUNT "$data/Numbolix.ini"
printf '\xef\xbb\xbf[general]\r\nplayer_name = Ben\r\n\r\n[Text_Mode]\r\nCHARS_HORZ=40 #x\r\n' >"$c/ini.tmp"
ini '\x01' bom_crlf GENERAL PLAYER_NAME JOERG TEXT_MODE CHARS_HORZ "$c/ini.tmp"
printf '[A]\nk=1\n[A]\nk=2\n; note\n[B]\nx' >"$c/ini.tmp"
ini '\x00' duplicates A k 3 B x "$c/ini.tmp"
: >"$c/ini.tmp"
ini '\x08' no_file NEW KEY value A k "$c/ini.tmp"
rm "$c/ini.tmp"

# Palettes: the shipped ones, one with CR LF and odd numbers, one cut short.
cp "$data/Data/Palettes/"*.dat "$c/palette/"
sed 's/$/\r/' "$data/Data/Palettes/EGA.dat" >"$c/palette/ega_crlf"
printf ' 255, 85 ,0\n256,0,-1\nrot,gruen,blau\n1,2\n' >"$c/palette/odd_lines"

# Fonts: small .fon files of our own writer.
"$build/fuzz_font_seeds" "$c/font"

# Passwords: typed text, NUL, stored value.
printf 'Geheim 1\0Geheim 1' >"$c/password/plain"
printf 'abc\0$5$rounds=1000$salz$' >"$c/password/sha256_rounds"
printf 'abc\0$6$salz$' >"$c/password/sha512"
printf 'abc\0$2b$04$abcdefghijklmnopqrstuu' >"$c/password/bcrypt"
printf 'abc\0$y$j9T$salz$' >"$c/password/yescrypt"

# Journals: time-stamped lines with LF, CR LF and a last line without an end.
printf '16.12.2026 01:23:45 Plus bis 100 einfach: 95 Prozent\n16.12.2026 01:30:00 Tagebuch\r\nohne Ende' >"$c/journal/mixed"
printf '\n\n\r\n' >"$c/journal/empty_lines"

# Protocol lines: one of each entry, with each line end and none.
p=$c/protocol_line
printf '07.03.2011 16:05:09 "Plus bis 100 einfach" 3.5 Minuten gespielt (Note 2, 85.0%%)\n' >"$p/played"
printf '07.03.2011 16:05:09 "Malnehmen mit 7" nach 1.2 Minuten abgebrochen (15.0%%)\r\n' >"$p/aborted"
printf '29.02.2024 23:59:60 Rekord gebrochen\r' >"$p/record"
printf '16.12.2026 01:23:45 Rekord gebrochen, ANNA wurde geschlagen' >"$p/record_beaten"
printf '16.12.2026 01:23:45 Name auf BEN geaendert\n' >"$p/name"
printf '16.12.2026 01:23:45 In das Tagebuch geschrieben\n' >"$p/diary"
printf '16.12.2026 01:23:45 "Alfabet" 3.5 Minu' >"$p/torn"
printf '17.12.2026 16:05:14 "Meine Fehler ueben" 4.2 Minuten geuebt (20 Aufgaben, 17 richtig)\n' >"$p/practised"
printf '17.12.2026 16:05:14 "Meine Fehler ueben" nach 1.2 Minuten abgebrochen (7 Aufgaben, 5 richtig)\r\n' >"$p/practice_aborted"

# Task lines: a right and a wrong answer, one after the abort question, three
# operands, each line end and none, and one torn in its last field.
t=$c/task_line
printf '17.12.2026 16:05:14 "Malnehmen mit 7" 9x7=63 54 5230\n' >"$t/wrong"
printf '17.12.2026 16:05:15 "Malnehmen mit 7" 8x7=56 56 1830\r\n' >"$t/right"
printf '29.02.2024 23:59:60 "Minus bis 100" 45-20=25 -7 -\r' >"$t/abort_question"
printf '01.01.2027 00:00:00 "Plusminus einfach" 5-7+3=1 0 0' >"$t/three_operands"
printf '17.12.2026 16:05:14 "Malnehmen mit 7" 9x7=63 54 52' >"$t/torn_time"
printf '17.12.2026 16:05:14 "Malneh17.12.2026 16:05:15 "Malnehmen mit 7" 8x7=56 56 1830\n' >"$t/glued"

# Reports: flag byte (bit 0 cut, bit 1 palette), player name, NUL, protocol,
# and after another NUL her task record.
r=$c/report
{ printf '\x02ANNA\0'; cat "$p/played" "$p/aborted" "$p/record" "$p/diary" "$p/name"; } >"$r/every_entry"
{ printf '\x03<B>&CO\0'; printf 'torn line\r\n'; cat "$p/played" "$p/torn"; } >"$r/cut_escaped"
printf '\x00\xef\xbb\xbf01.12.2026 10:00:00 "Z\xc3\xa4hlen; \x22schnell" 1.0 Minuten gespielt (Note 3, 70.0%%)\r\r\n\xe4\n' >"$r/unknown_bom"
{ printf '\x02=ANNA\0'; cat "$p/played"; printf '\0'; cat "$t/wrong" "$t/right" "$t/abort_question" "$t/three_operands"; printf '\n'; cat "$t/glued"; printf '17.12.2026 16:06:00 "Plus mit 10 einfach" 4+3=7 7 1200\n16.12.2026 10:00:00 "Minus mit 10 einfach" 14-6=8 8 -\n'; } >"$r/tasks"

# Layout: width (2 bytes, little-endian), then the text.
printf 'L\0Gespeichert!' >"$c/layout/saved"
printf '\x09\0eins zwei drei' >"$c/layout/eins_zwei_drei"
printf '\x05\0abcdefghijkl' >"$c/layout/hard_cut"
printf '\x08\0a\tb\r\n lang_ohne_blank\n\n' >"$c/layout/tab_crlf"
{ printf 'L\0'; head -c 3000 ../../README.md; } >"$c/layout/readme"
