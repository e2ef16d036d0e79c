// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The learning report: each child's protocol counted per activity, then
// written as one HTML page for adults and as CSV for spreadsheets. Strings in,
// strings out; numbolix-report reads the data folders and writes the files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "facts.h"
#include "palette_text.h"

// A protocol line's moment as it was written, in local time: seconds from
// 01.01.1970 00:00 on the calendar, no time zone. Its day: ReportDay.
using ReportTime = int64_t;
int64_t ReportDay(ReportTime time);
// The day of a calendar date (1970-01-01 is day 0).
int64_t ReportDayOf(int year, int month, int day);

// A finished run, a point on its activity's chart.
struct ChartPoint {
    ReportTime time;
    int16_t percentTenths;
    int8_t grade;
};

// One activity of one player; only activities with a run are kept.
struct ActivityTally {
    std::string activity;            // as the protocol names it
    bool practice = false;           // practice rounds: no grade, no share, no chart
    int finished = 0;                // runs played to the end
    int aborted = 0;                 // runs the child ended early
    int bestPercentTenths = -1;      // of a finished run; -1 when there is none
    int bestGrade = 0;               // the lowest grade of a finished run; 0 when none
    int64_t minuteTenths = 0;        // of finished and aborted runs
    ReportTime last = 0;             // the latest run, finished or aborted
    int recordSeconds = 0;           // the folder's record when this player holds it
    std::vector<ChartPoint> points;  // every finished run, oldest first
};

// Weeks of the practice chart, Monday to Sunday; the last one holds today.
constexpr int kReportWeeks = 12;
// Days of the minutes chart; the last one is today.
constexpr int kReportDays = 30;

// "Name auf NEW geaendert" in a protocol: the trainer writes it into the old
// name's protocol and into the new one's.
struct NameChange {
    ReportTime time;
    std::string to;
};

// One fact of a child, as the grids and the facts CSV show it.
struct FactTally {
    FactState state = FactState::kNochNie;
    int32_t asked = 0;
    int32_t right = 0;
    int32_t medianMs = -1;  // -1 when no answer had a time
    int64_t lastDay = 0;    // a ReportDay; valid when asked > 0
};

// A wrong answer she gave, and how often.
struct FrequentWrong {
    Fact fact;
    int32_t typed = 0;
    int32_t count = 0;
};

// The most frequent wrong answers the page names.
constexpr size_t kShownWrongAnswers = 5;

// What her task record (Tasks/NAME.txt.1, then Tasks/NAME.txt) says.
struct PlayerFacts {
    bool recorded = false;         // some of it was read
    std::string problem;           // a file there but not read, and why
    bool cut = false;              // too long: only the newest part was read
    int unreadableLines = 0;       // torn, edited by hand, another encoding
    std::vector<FactTally> facts;  // kFactCount of them once recorded
    std::array<bool, kFactFamilyCount> practised{};
    std::vector<FrequentWrong> wrong;  // most frequent first
};

struct PlayerReport {
    std::string folder;                     // the data folder, as given
    std::string name;                       // of Protocols/<name>.txt
    bool readable = true;                   // false: not read, `problem` says why
    std::string problem;                    // e.g. "keine normale Datei"
    bool cut = false;                       // too long: only its newest part was read
    int unreadableLines = 0;                // torn, edited by hand, another encoding
    std::vector<ActivityTally> activities;  // scored ones in menu order, then others by name
    int runs = 0;                           // finished and aborted, all activities
    ReportTime lastRun = 0;                 // valid when runs > 0
    int runsLast7Days = 0;                  // today and the 6 days before
    int runsLast30Days = 0;
    int weekFinished[kReportWeeks] = {};  // oldest week first
    int weekAborted[kReportWeeks] = {};
    int64_t dayMinuteTenths[kReportDays] = {};  // finished and aborted, oldest day first
    std::vector<NameChange> nameChanges;        // in file order
    PlayerFacts facts;
};

// Counts the lines of a protocol into `player` (whose other fields stay):
// runs finished and aborted per activity; practice rounds ("Meine Fehler
// ueben") as runs of a tally of their own, without grade or share; records,
// name changes and diary notes are read but are no runs; every other line that is not empty is
// counted as unreadable; name changes are kept. Lines end in LF, CR LF or CR alike. With `cut` the
// text starts inside a line, which is dropped. `today` is a ReportDay.
void CountProtocol(std::string_view text, bool cut, int64_t today, PlayerReport& player);

// Reads one file's text of a task record into `book`, the older file first,
// line by line as the trainer reads it (ForEachTaskLine): with `cut` the
// text starts inside a line, which is dropped; every other line that is not
// empty and no task line, and a last one without its line end, is counted
// as unreadable. numbolix-report reads the files with ReadTaskRecordAt.
void CountTaskRecord(std::string_view text, bool cut, FactBook& book, PlayerFacts& facts);
// The book's facts as the page and the CSV show them.
void SummariseFacts(const FactBook& book, PlayerFacts& facts);

// What the page shows beside the players.
struct ReportPage {
    PaletteEntry palette[16] = {};
    bool paletteKnown = false;         // without it the grades show without colour
    std::string made;                  // "dd.mm.yyyy hh:mm"
    int64_t today = 0;                 // a ReportDay
    int folders = 1;                   // data folders read
    std::vector<std::string> skipped;  // folders and files not read, each with the reason
};

// One self-contained HTML page in German: with more than one player a class
// overview first, then each player. Every text from a file is escaped.
std::string ReportHtml(const std::vector<PlayerReport>& players, const ReportPage& page);

// "Spieler;Aktivitaet;Spiele;Abgebrochen;Bestes Ergebnis;Beste Note;Minuten;
// Zuletzt;Ordner", one row per player and activity with a run, in the
// players' order: UTF-8, ";" between fields, LF line ends, decimal comma; a
// field that a spreadsheet would take for a formula starts with "'".
std::string ReportCsv(const std::vector<PlayerReport>& players);

// "Spieler;Ordner;Aufgabe;Zustand;Gefragt;Richtig;Median ms;Zuletzt", one
// row per player and asked fact ("7 x 8", the smaller factor first; "14 - 6")
// by the rules of ReportCsv.
std::string ReportFactsCsv(const std::vector<PlayerReport>& players);
// A fact's signs on the page (UTF-8), for FactText: "7 · 8", "14 − 6".
constexpr FactSigns kPageSigns = {" \xC2\xB7 ", " + ", " \xE2\x88\x92 "};
