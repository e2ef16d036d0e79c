// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The protocol line on strings alone: no file, no window.
#include "protocol_line.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <string_view>

using namespace std::string_view_literals;

namespace {

// Tests the reader and writers of one protocol line on strings alone. A table of raw lines gives,
// for each line, whether ParseProtocolLine must accept it and, if so, the fields it must yield.
// The same rows are then written back with JournalTimeStamp and ProtocolEntryText and must match
// byte for byte. Further tests build entries from run counts, record, name and diary events, clock
// moments and practice rounds, then check what the writers make and what the reader gets back from
// it.
struct Fields {
    int day, month, year, hour, minute, second;
    ProtocolKind kind;
    const char* activity;
    double minutes;
    int grade;
    double percent;
    bool aborted;
    const char* name;
};

// One table row: the raw line and whether it must be read. The fields are compared only when
// parsed is true, so rejected rows carry kNone.
struct LineCase {
    std::string_view line;
    bool parsed;
    Fields fields;  // when parsed
};

// These aliases only keep the table rows short enough to stay on one line.
constexpr ProtocolKind kRun = ProtocolKind::Run;
constexpr ProtocolKind kRecord = ProtocolKind::Record;
constexpr ProtocolKind kName = ProtocolKind::NameChange;
constexpr ProtocolKind kDiary = ProtocolKind::Diary;
// Zero-initialised and never compared, because the test skips every field check for a rejected
// row.
const Fields kNone{};

// Accepted rows cover each entry kind and each line end (LF, CRLF, a lone CR, none). Rejected rows
// show that the reader takes only what the writer makes. "85%" and "85.00%" fail because the
// percent always has one decimal. "03.5" fails on its leading zero, and "3,5" on its comma. "Note
// 7" and "Note 0" fall outside 1 to 6. "29.02.1900" fails because 1900 is divisible by 100 but not
// by 400, so it is no leap year.
const LineCase kLines[] = {
    {"07.03.2011 16:05:09 \"Plus bis 100 einfach\" 3.5 Minuten gespielt (Note 2, 85.0%)\n",
     true,
     {7, 3, 2011, 16, 5, 9, kRun, "Plus bis 100 einfach", 3.5, 2, 85.0, false, ""}},
    {"07.03.2011 16:05:09 \"Malnehmen mit 7\" nach 1.2 Minuten abgebrochen (15.0%)\r\n",
     true,
     {7, 3, 2011, 16, 5, 9, kRun, "Malnehmen mit 7", 1.2, 0, 15.0, true, ""}},
    {"31.12.2026 23:59:59 \"Alfabet\" 0.0 Minuten gespielt (Note 1, 100.0%)\r",
     true,
     {31, 12, 2026, 23, 59, 59, kRun, "Alfabet", 0.0, 1, 100.0, false, ""}},
    {"01.01.2027 00:00:00 \"Alfabet\" 35791394.1 Minuten gespielt (Note 6, 0.0%)",
     true,
     {1, 1, 2027, 0, 0, 0, kRun, "Alfabet", 35791394.1, 6, 0.0, false, ""}},
    // The last double quote closes the name, whatever the name holds.
    {"29.02.2024 12:00:00 \"Ein \"Spiel\" 2\" 10.5 Minuten gespielt (Note 3, 65.0%)",
     true,
     {29, 2, 2024, 12, 0, 0, kRun, "Ein \"Spiel\" 2", 10.5, 3, 65.0, false, ""}},
    {"16.12.2026 01:23:45 Rekord gebrochen\n",
     true,
     {16, 12, 2026, 1, 23, 45, kRecord, "", 0, 0, 0, false, ""}},
    {"16.12.2026 01:23:45 Rekord gebrochen, BEN wurde geschlagen\n",
     true,
     {16, 12, 2026, 1, 23, 45, kRecord, "", 0, 0, 0, false, "BEN"}},
    {"16.12.2026 01:23:45 Name auf J\xD6RG geaendert\r\n",
     true,
     {16, 12, 2026, 1, 23, 45, kName, "", 0, 0, 0, false, "J\xD6RG"}},
    {"16.12.2026 01:23:45 In das Tagebuch geschrieben",
     true,
     {16, 12, 2026, 1, 23, 45, kDiary, "", 0, 0, 0, false, ""}},
    // Torn: cut short, or the next line glued onto a cut one.
    {"16.12.2026 01:23:45 \"Alfabet\" 3.5 Minuten gespielt (Note 2, 85.0", false, kNone},
    {"16.12.2026 01:23:45 \"Alfabet\" 3.5 Minu16.12.2026 01:24:00 Rekord gebrochen", false, kNone},
    {"16.12.2026 01:2", false, kNone},
    {"16.12.2026 01:23:45", false, kNone},
    {"16.12.2026 01:23:45 ", false, kNone},
    {"", false, kNone},
    {"\n", false, kNone},
    // Two lines are not one.
    {"16.12.2026 01:23:45 Rekord gebrochen\n16.12.2026 01:23:45 Rekord gebrochen", false, kNone},
    {"16.12.2026 01:23:45 Rekord gebrochen\n\n", false, kNone},
    {"16.12.2026 01:23:45 Rekord\rgebrochen", false, kNone},
    // Edited by hand.
    {"16.12.2026 01:23:45 \"Alfabet\" 3.5 Minuten gespielt (Note 7, 85.0%)", false, kNone},
    {"16.12.2026 01:23:45 \"Alfabet\" 3.5 Minuten gespielt (Note 0, 85.0%)", false, kNone},
    {"16.12.2026 01:23:45 \"Alfabet\" 3.5 Minuten gespielt (Note 2, 100.1%)", false, kNone},
    {"16.12.2026 01:23:45 \"Alfabet\" 3.5 Minuten gespielt (Note 2, 85%)", false, kNone},
    {"16.12.2026 01:23:45 \"Alfabet\" 3.5 Minuten gespielt (Note 2, 85.00%)", false, kNone},
    {"16.12.2026 01:23:45 \"Alfabet\" 03.5 Minuten gespielt (Note 2, 85.0%)", false, kNone},
    {"16.12.2026 01:23:45 \"Alfabet\" -3.5 Minuten gespielt (Note 2, 85.0%)", false, kNone},
    {"16.12.2026 01:23:45 \"Alfabet\" 3,5 Minuten gespielt (Note 2, 85,0%)", false, kNone},
    {"16.12.2026 01:23:45 \"Alfabet\" 3.5 Minuten gespielt (Note 2, 85.0%) ", false, kNone},
    {"16.12.2026 01:23:45 \"Alfabet\" nach 3.5 Minuten abgebrochen (Note 2, 85.0%)", false, kNone},
    {"16.12.2026 01:23:45 \"\" 3.5 Minuten gespielt (Note 2, 85.0%)", false, kNone},
    {"16.12.2026 01:23:45 Alfabet 3.5 Minuten gespielt (Note 2, 85.0%)", false, kNone},
    {"16.12.2026 01:23:45 Rekord gebrochen,  wurde geschlagen", false, kNone},
    {"16.12.2026 01:23:45 Rekord gebrochen, wurde geschlagen", false, kNone},
    {"16.12.2026 01:23:45 Name auf  geaendert", false, kNone},
    {"16.12.2026 01:23:45 Rekord gebrochen!", false, kNone},
    {"16.12.2026 01:23:45 Name auf geaendert", false, kNone},
    {"16.12.2026 01:23:45 In das Tagebuch geschrieben.", false, kNone},
    {"16.12.2026 01:23:45 Plus bis 100 einfach: 95 Prozent", false, kNone},
    {"16.12.2026  01:23:45 Rekord gebrochen", false, kNone},
    {"16.12.2026\t01:23:45 Rekord gebrochen", false, kNone},
    {"6.12.2026 01:23:45 Rekord gebrochen", false, kNone},
    // Days and times that do not exist.
    {"31.04.2026 01:23:45 Rekord gebrochen", false, kNone},
    {"29.02.2023 01:23:45 Rekord gebrochen", false, kNone},
    {"29.02.1900 01:23:45 Rekord gebrochen", false, kNone},
    {"00.01.2026 01:23:45 Rekord gebrochen", false, kNone},
    {"01.13.2026 01:23:45 Rekord gebrochen", false, kNone},
    {"01.01.0999 01:23:45 Rekord gebrochen", false, kNone},
    {"01.01.2026 24:00:00 Rekord gebrochen", false, kNone},
    {"01.01.2026 23:60:00 Rekord gebrochen", false, kNone},
    {"01.01.2026 23:59:61 Rekord gebrochen", false, kNone},
    // Another encoding: UTF-16 with its byte order mark, UTF-8 with its mark.
    {"\xFF\xFE"
     "1\0"
     "6\0.\0"
     "1\0"
     "2\0"sv,
     false, kNone},
    {"\xEF\xBB\xBF"
     "16.12.2026 01:23:45 Rekord gebrochen",
     false, kNone},
};

// The lines hold line ends, raw high bytes and a NUL. PrintToString shows them escaped and quoted,
// so a failing row can be told apart in the trace. Building the std::string from the view keeps
// the NUL, because the view carries its own length.
std::string Name(const LineCase& c) {
    return testing::PrintToString(std::string(c.line));
}

}  // namespace

// ASSERT_EQ inside the loop returns from the whole test at the first row whose accept or reject
// verdict is wrong, so later rows are not checked after that.
TEST(ProtocolLine, ReadsTheFieldsOrSaysItCannot) {
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(Name(c));
        ProtocolLine parsed;
        ASSERT_EQ(ParseProtocolLine(c.line, parsed), c.parsed);
        if (!c.parsed) continue;
        const Fields& f = c.fields;
        EXPECT_EQ(parsed.time.tm_mday, f.day);
        // struct tm counts months from 0 and years from 1900, so adding 1 and 1900 lets the table
        // hold calendar numbers: December 2026 is tm_mon 11 and tm_year 126.
        EXPECT_EQ(parsed.time.tm_mon + 1, f.month);
        EXPECT_EQ(parsed.time.tm_year + 1900, f.year);
        EXPECT_EQ(parsed.time.tm_hour, f.hour);
        EXPECT_EQ(parsed.time.tm_min, f.minute);
        EXPECT_EQ(parsed.time.tm_sec, f.second);
        EXPECT_EQ(parsed.entry.kind, f.kind);
        EXPECT_EQ(parsed.entry.activity, f.activity);
        // Tolerates a few units in the last place, so "35791394.1" read from text compares equal
        // to the same literal in the table.
        EXPECT_DOUBLE_EQ(parsed.entry.minutes, f.minutes);
        EXPECT_EQ(parsed.entry.grade, f.grade);
        EXPECT_DOUBLE_EQ(parsed.entry.percent, f.percent);
        EXPECT_EQ(parsed.entry.aborted, f.aborted);
        EXPECT_EQ(parsed.entry.name, f.name);
    }
}

// Every line read is written again byte for byte, without its line end.
TEST(ProtocolLine, WhatIsReadIsWrittenAgainAsItWas) {
    // Only accepted rows can be written back; a rejected row has no fields to write.
    for (const LineCase& c : kLines) {
        if (!c.parsed) continue;
        SCOPED_TRACE(Name(c));
        ProtocolLine parsed;
        ASSERT_TRUE(ParseProtocolLine(c.line, parsed));
        std::string_view bare = c.line;
        while (!bare.empty() && (bare.back() == '\n' || bare.back() == '\r')) bare.remove_suffix(1);
        // The stamp is rebuilt from parsed.time, so each date and time field must have been read
        // exactly for the bytes to match.
        EXPECT_EQ(JournalTimeStamp(parsed.time) + " " + ProtocolEntryText(parsed.entry), bare);
    }
}

// Raw counts as an evaluation has them, next to the entry text the writer must make from them.
struct RunCase {
    int seconds;
    int correct;
    int total;
    bool aborted;
    int grade;
    const char* entry;
};

// As the evaluation fills the entry: minutes of whole seconds, the share of
// the task total.
const RunCase kRuns[] = {
    {210, 17, 20, false, 2, "\"Plus bis 100 einfach\" 3.5 Minuten gespielt (Note 2, 85.0%)"},
    {72, 3, 20, true, 0, "\"Plus bis 100 einfach\" nach 1.2 Minuten abgebrochen (15.0%)"},
    {0, 20, 20, false, 1, "\"Plus bis 100 einfach\" 0.0 Minuten gespielt (Note 1, 100.0%)"},
    {59, 1, 3, false, 5, "\"Plus bis 100 einfach\" 1.0 Minuten gespielt (Note 5, 33.3%)"},
    {2147483647, 0, 25, false, 6,
     "\"Plus bis 100 einfach\" 35791394.1 Minuten gespielt (Note 6, 0.0%)"},
    {3, 2, 3, true, 0, "\"Plus bis 100 einfach\" nach 0.1 Minuten abgebrochen (66.7%)"},
};

// Worked values: 17 right of 20 gives 17 / (20 / 100.0) = 85.0. 1 of 3 gives 33.33…, written
// "33.3". 59 seconds give 0.983… minutes, written "1.0". 2147483647 seconds give 35791394.116…,
// written "35791394.1".
TEST(ProtocolLine, RunsAreWrittenAndReadBack) {
    // The stamp is compared only with JournalTimeStamp of the same moment, never with a literal,
    // so the test holds in any local time zone.
    const std::time_t moment = 1'700'000'000;
    for (const RunCase& c : kRuns) {
        SCOPED_TRACE(c.entry);
        const ProtocolEntry entry{.kind = ProtocolKind::Run,
                                  .activity = "Plus bis 100 einfach",
                                  .minutes = c.seconds / 60.0,
                                  .grade = c.grade,
                                  .percent = c.correct / (c.total / 100.0),
                                  .aborted = c.aborted,
                                  .name = {}};
        const std::string text = ProtocolEntryText(entry);
        EXPECT_EQ(text, c.entry);
        const std::string line = JournalLine(moment, text);
        // JournalLine is the stamp, a blank and the text, with no line end. The "\n" below is
        // added so that the parser sees the line as a file would hold it.
        EXPECT_EQ(line, JournalTimeStamp(moment) + " " + c.entry);
        ProtocolLine parsed;
        ASSERT_TRUE(ParseProtocolLine(line + "\n", parsed));
        EXPECT_EQ(ProtocolEntryText(parsed.entry), text);
        EXPECT_EQ(parsed.entry.aborted, c.aborted);
        EXPECT_EQ(parsed.entry.grade, c.grade);
        // The read values come from one-decimal text, so they may differ from the computed ones by
        // up to half a tenth. For example, 59 / 60 = 0.983 comes back as 1.0.
        EXPECT_NEAR(parsed.entry.minutes, entry.minutes, 0.05);
        EXPECT_NEAR(parsed.entry.percent, entry.percent, 0.05);
    }
}

// Only kind and name are set; the run fields keep ProtocolEntry's defaults. A record with an empty
// name gives the bare text, and a name adds the "wurde geschlagen" clause.
TEST(ProtocolLine, TheOtherEntriesAreWrittenAsTheProtocolHoldsThem) {
    struct OtherCase {
        ProtocolKind kind;
        const char* name;
        const char* text;
    };
    const OtherCase cases[] = {
        {ProtocolKind::Record, "", "Rekord gebrochen"},
        {ProtocolKind::Record, "ANNA", "Rekord gebrochen, ANNA wurde geschlagen"},
        {ProtocolKind::NameChange, "BEN", "Name auf BEN geaendert"},
        {ProtocolKind::Diary, "", "In das Tagebuch geschrieben"},
    };
    for (const OtherCase& c : cases) {
        ProtocolEntry entry;
        entry.kind = c.kind;
        entry.name = c.name;
        EXPECT_EQ(ProtocolEntryText(entry), c.text);
    }
}

// The time stamp is the local time of the moment, and reads back as it.
TEST(ProtocolLine, TimeStampsReadBackAsTheLocalTime) {
    // Each moment is checked against localtime_r of the same moment, so the expected fields follow
    // the zone the test runs in rather than fixed values.
    const std::time_t moments[] = {0, 951'782'400, 1'299'513'909, 1'700'000'000, 4'102'444'799};
    for (const std::time_t moment : moments) {
        SCOPED_TRACE(moment);
        std::tm local{};
        // localtime_r returns null on failure; stopping here keeps the checks from comparing
        // against an unfilled struct.
        ASSERT_NE(localtime_r(&moment, &local), nullptr);
        ProtocolLine parsed;
        ASSERT_TRUE(ParseProtocolLine(JournalLine(moment, "Rekord gebrochen"), parsed));
        EXPECT_EQ(parsed.time.tm_year, local.tm_year);
        EXPECT_EQ(parsed.time.tm_mon, local.tm_mon);
        EXPECT_EQ(parsed.time.tm_mday, local.tm_mday);
        EXPECT_EQ(parsed.time.tm_hour, local.tm_hour);
        EXPECT_EQ(parsed.time.tm_min, local.tm_min);
        EXPECT_EQ(parsed.time.tm_sec, local.tm_sec);
        // The time_t and struct tm overloads of JournalTimeStamp must give the same text for the
        // same moment.
        EXPECT_EQ(JournalTimeStamp(parsed.time), JournalTimeStamp(moment));
    }
}

// A practice round's two entries: written from the round's counts and read
// back byte for byte; anything the writer would not make is no entry.
TEST(ProtocolLine, PracticeRoundsAreWrittenAndReadBack) {
    // tasks and right are compared only when parsed is true.
    struct PracticeCase {
        std::string_view line;
        bool parsed;
        double minutes;
        bool aborted;
        int tasks;
        int right;
    };
    // Rejected rows show the limits of the practice form. 21 right of 20 tasks fails, and so do a
    // count with a leading zero or a sign, or an eleven-digit count. A trailing blank, a cut end,
    // "gespielt" in place of "geuebt" and the graded "(Note, %)" parenthesis after "geuebt" all
    // fail as well.
    const PracticeCase cases[] = {
        {"17.12.2026 16:05:14 \"Meine Fehler ueben\" 4.2 Minuten geuebt (20 Aufgaben, 17 "
         "richtig)\n",
         true, 4.2, false, 20, 17},
        {"17.12.2026 16:05:14 \"Meine Fehler ueben\" nach 1.2 Minuten abgebrochen (7 Aufgaben, 5 "
         "richtig)\r\n",
         true, 1.2, true, 7, 5},
        {"17.12.2026 16:05:14 \"Meine Fehler ueben\" nach 0.0 Minuten abgebrochen (0 Aufgaben, 0 "
         "richtig)",
         true, 0.0, true, 0, 0},
        {"17.12.2026 16:05:14 \"Meine Fehler ueben\" 4.2 Minuten geuebt (20 Aufgaben, 21 richtig)",
         false, 0, false, 0, 0},
        {"17.12.2026 16:05:14 \"Meine Fehler ueben\" 4.2 Minuten geuebt (020 Aufgaben, 17 richtig)",
         false, 0, false, 0, 0},
        {"17.12.2026 16:05:14 \"Meine Fehler ueben\" 4.2 Minuten geuebt (-1 Aufgaben, 0 richtig)",
         false, 0, false, 0, 0},
        {"17.12.2026 16:05:14 \"Meine Fehler ueben\" 4.2 Minuten geuebt (20 Aufgaben, 17 richtig) ",
         false, 0, false, 0, 0},
        {"17.12.2026 16:05:14 \"Meine Fehler ueben\" 4.2 Minuten geuebt (20 Aufgaben, 17 richt",
         false, 0, false, 0, 0},
        {"17.12.2026 16:05:14 \"Meine Fehler ueben\" 4.2 Minuten gespielt (20 Aufgaben, 17 "
         "richtig)",
         false, 0, false, 0, 0},
        {"17.12.2026 16:05:14 \"Meine Fehler ueben\" 4.2 Minuten geuebt (Note 2, 85.0%)", false, 0,
         false, 0, 0},
        {"17.12.2026 16:05:14 \"Meine Fehler ueben\" 4.2 Minuten geuebt (99999999999 Aufgaben, 1 "
         "richtig)",
         false, 0, false, 0, 0},
    };
    for (const PracticeCase& c : cases) {
        SCOPED_TRACE(std::string(c.line));
        ProtocolLine parsed;
        ASSERT_EQ(ParseProtocolLine(c.line, parsed), c.parsed);
        if (!c.parsed) continue;
        EXPECT_EQ(parsed.entry.kind, ProtocolKind::Practice);
        EXPECT_EQ(parsed.entry.activity, "Meine Fehler ueben");
        EXPECT_DOUBLE_EQ(parsed.entry.minutes, c.minutes);
        EXPECT_EQ(parsed.entry.aborted, c.aborted);
        EXPECT_EQ(parsed.entry.tasks, c.tasks);
        EXPECT_EQ(parsed.entry.right, c.right);
        // A practice entry never carries a grade; the parser leaves it at 0.
        EXPECT_EQ(parsed.entry.grade, 0);
        std::string_view bare = c.line;
        while (!bare.empty() && (bare.back() == '\n' || bare.back() == '\r')) bare.remove_suffix(1);
        EXPECT_EQ(JournalTimeStamp(parsed.time) + " " + ProtocolEntryText(parsed.entry), bare);
    }
    // Built from a default entry and then reused, so the second check changes only aborted, the
    // minutes and the counts. Here 252 / 60.0 = 4.2 minutes.
    ProtocolEntry round;
    round.kind = ProtocolKind::Practice;
    round.activity = "Meine Fehler ueben";
    round.minutes = 252 / 60.0;
    round.tasks = 20;
    round.right = 17;
    EXPECT_EQ(ProtocolEntryText(round),
              "\"Meine Fehler ueben\" 4.2 Minuten geuebt (20 Aufgaben, 17 richtig)");
    // Setting aborted switches the text to the "nach … abgebrochen" form; 72 / 60.0 = 1.2 minutes.
    round.aborted = true;
    round.minutes = 72 / 60.0;
    round.tasks = 7;
    round.right = 5;
    EXPECT_EQ(ProtocolEntryText(round),
              "\"Meine Fehler ueben\" nach 1.2 Minuten abgebrochen (7 Aufgaben, 5 richtig)");
}
