// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// A journal line and the protocol's entries, made and read back as text. No
// files and no state: the journals write what this makes, and a program
// without the trainer's window (a report) can link it alone to read them.
//
// A line: the local time "%d.%m.%Y %H:%M:%S", one blank, the entry.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

// The time stamp of `moment` in local time, e.g. "07.03.2011 16:05:09".
std::string JournalTimeStamp(std::time_t moment);
// The same of the day, month, year, hour, minute and second of `time`.
std::string JournalTimeStamp(const std::tm& time);
// Reads exactly a time stamp as JournalTimeStamp writes it, of a day that
// exists (second 60 for a leap second); the rest of `time` is 0.
bool ParseJournalTimeStamp(std::string_view text, std::tm& time);
// A journal line without its line end.
std::string JournalLine(std::time_t moment, std::string_view entry);
// Drops `line`'s line end (LF, CR LF or CR), if any; false when a line
// break is still inside, which makes it more than one line.
bool TakeOneLine(std::string_view& line);

enum class ProtocolKind {
    Run,         // a drill or game run, finished or aborted
    Record,      // a broken record, after the run's line
    NameChange,  // the player's name changed
    Diary,       // a diary entry was written
    Practice,    // a practice round, finished or aborted: no grade, no share
};

struct ProtocolEntry {
    ProtocolKind kind = ProtocolKind::Run;
    std::string activity;  // Run: the menu text, e.g. "Plus bis 100 einfach"
    double minutes = 0;    // Run: written to a tenth
    int grade = 0;         // Run: 1 to 6; 0 when aborted
    double percent = 0;    // Run: written to a tenth
    bool aborted = false;  // Run: the child ended it early
    std::string name;      // Record: the holder beaten ("" for one's own record);
                           // NameChange: the new name
    int tasks = 0;         // Practice: tasks answered
    int right = 0;         // Practice: of them answered right
};

// The entry as the protocol holds it, e.g.
//   "Plus bis 100 einfach" 3.5 Minuten gespielt (Note 2, 85.0%)
//   "Plus bis 100 einfach" nach 1.2 Minuten abgebrochen (15.0%)
//   Rekord gebrochen, ANNA wurde geschlagen
//   Name auf BEN geaendert
//   In das Tagebuch geschrieben
//   "Meine Fehler ueben" 4.2 Minuten geuebt (20 Aufgaben, 17 richtig)
//   "Meine Fehler ueben" nach 1.2 Minuten abgebrochen (7 Aufgaben, 5 richtig)
// (Run and Practice use `activity`, `minutes` and `aborted`.)
std::string ProtocolEntryText(const ProtocolEntry& entry);

struct ProtocolLine {
    std::tm time{};  // day, month, year, hour, minute and second; the rest 0
    ProtocolEntry entry;
};

// Reads one protocol line, with its line end (LF, CR LF or CR) or without.
// False for anything else: a torn line, a line edited by hand, another
// encoding. What it accepts, the functions above write again byte for byte.
bool ParseProtocolLine(std::string_view line, ProtocolLine& parsed);
