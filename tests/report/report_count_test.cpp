// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The counting rules: which protocol lines are runs, which are read but are
// no runs, and which cannot be read; line ends, cuts, days and weeks.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "report.h"

using namespace std::string_literals;

namespace {
// Wednesday, 16.12.2026.
const int64_t kToday = ReportDayOf(2026, 12, 16);

// Counts text into a fresh player named ANNA, as of Wednesday 16.12.2026. cut marks a protocol
// whose first line may be torn and must be dropped.
PlayerReport Count(const std::string& text, bool cut = false) {
    PlayerReport player;
    player.name = "ANNA";
    CountProtocol(text, cut, kToday, player);
    return player;
}

// Sums over every activity row, so a test does not need to know which row a line went to; Aborted
// below does the same.
int Finished(const PlayerReport& player) {
    int finished = 0;
    for (const ActivityTally& tally : player.activities) finished += tally.finished;
    return finished;
}

int Aborted(const PlayerReport& player) {
    int aborted = 0;
    for (const ActivityTally& tally : player.activities) aborted += tally.aborted;
    return aborted;
}

// One protocol line and what it must add up to; renamedTo is null when the line holds no name
// change.
struct LineCase {
    const char* what;
    std::string line;
    int finished, aborted, unreadable;
    const char* renamedTo = nullptr;  // the name change it holds
};

// Records, record notes and diary entries are read but are no runs and are not unreadable. A
// missing seconds field, a grade of 7, 30 February, control bytes, the Latin-1 name and the UTF-16
// text all make a line unreadable. An empty line adds nothing.
const LineCase kLines[] = {
    {"finished",
     "07.03.2011 16:05:09 \"Plus bis 100 einfach\" 3.5 Minuten gespielt (Note 2, 85.0%)", 1, 0, 0},
    {"aborted", "07.03.2011 16:05:09 \"Malnehmen mit 7\" nach 1.2 Minuten abgebrochen (15.0%)", 0,
     1, 0},
    {"practice round finished",
     "07.03.2011 16:05:09 \"Meine Fehler ueben\" 4.2 Minuten geuebt (20 Aufgaben, 17 richtig)", 1,
     0, 0},
    {"practice round aborted",
     "07.03.2011 16:05:09 \"Meine Fehler ueben\" nach 1.2 Minuten abgebrochen (7 Aufgaben, 5 "
     "richtig)",
     0, 1, 0},
    {"practice round torn", "07.03.2011 16:05:09 \"Meine Fehler ueben\" 4.2 Minuten geuebt (20 Auf",
     0, 0, 1},
    {"record", "07.03.2011 16:05:09 Rekord gebrochen", 0, 0, 0},
    {"record beaten", "07.03.2011 16:05:09 Rekord gebrochen, BEN wurde geschlagen", 0, 0, 0},
    {"name change", "07.03.2011 16:05:09 Name auf BEN geaendert", 0, 0, 0, "BEN"},
    {"diary note", "07.03.2011 16:05:09 In das Tagebuch geschrieben", 0, 0, 0},
    {"torn", "07.03.2011 16:05:09 \"Plus bis 100 einfach\" 3.5 Minu", 0, 0, 1},
    {"edited by hand", "07.03.2011 16:05 \"Alfabet\" 3.5 Minuten gespielt (Note 2, 85.0%)", 0, 0,
     1},
    {"grade out of range", "07.03.2011 16:05:09 \"Alfabet\" 3.5 Minuten gespielt (Note 7, 8.0%)", 0,
     0, 1},
    {"no such day", "30.02.2011 16:05:09 \"Alfabet\" 3.5 Minuten gespielt (Note 1, 96.0%)", 0, 0,
     1},
    {"binary junk", "\x00\x01\xff\xfe\x7f garbage\x00"s, 0, 0, 1},
    {"Latin-1 name",
     "07.03.2011 16:05:09 \"\xdc"
     "bung\" 3.5 Minuten gespielt (Note 2, 85.0%)",
     0, 0, 1},
    {"UTF-16",
     "0\0"
     "7\0.\0"
     "0\0"
     "3\0"s,
     0, 0, 1},
    {"control byte in a name",
     "07.03.2011 16:05:09 \"Al\x1b[2Jfabet\" 3.5 Minuten gespielt (Note 2, 85.0%)", 0, 0, 1},
    {"UTF-8 name of another activity",
     "07.03.2011 16:05:09 \"\xc3\x9c"
     "bung\" 3.5 Minuten gespielt (Note 2, 85.0%)",
     1, 0, 0},
    {"empty", "", 0, 0, 0},
};

// Each line is tried bare and with LF, CRLF and a lone CR, so a CR on its own must end a line just
// as LF does. The ASSERT on nameChanges stops the case before nameChanges[0] is read when no
// change was found.
TEST(CountProtocol, EachKindOfLineCountsAsItsRuleSays) {
    for (const LineCase& c : kLines) {
        for (const char* end : {"", "\n", "\r\n", "\r"}) {
            const PlayerReport player = Count(c.line + end);
            EXPECT_EQ(Finished(player), c.finished) << c.what;
            EXPECT_EQ(Aborted(player), c.aborted) << c.what;
            EXPECT_EQ(player.runs, c.finished + c.aborted) << c.what;
            EXPECT_EQ(player.unreadableLines, c.unreadable) << c.what;
            ASSERT_EQ(player.nameChanges.size(), c.renamedTo ? 1u : 0u) << c.what;
            if (c.renamedTo) {
                EXPECT_EQ(player.nameChanges[0].to, c.renamedTo);
                // Times are seconds from 1.1.1970, the day that ReportDayOf gives as 0, so
                // 16:05:09 adds 16*3600 + 5*60 + 9 = 57909 seconds to the day.
                EXPECT_EQ(player.nameChanges[0].time,
                          ReportDayOf(2011, 3, 7) * 86400 + 16 * 3600 + 5 * 60 + 9);
            }
        }
    }
}

// Every line end at once, a byte order mark in front, torn lines between.
TEST(CountProtocol, LineEndsOfEveryKindInOneFile) {
    // The byte order mark must not spoil the first line. The empty lines from "\r\r\n\n" count as
    // nothing, the record line is read but is no run, and only "kaputt" is unreadable.
    const std::string text =
        "\xEF\xBB\xBF"
        "01.12.2026 10:00:00 \"Alfabet\" 4.0 Minuten gespielt (Note 3, 72.0%)\r\n"
        "01.12.2026 10:05:00 \"Alfabet\" 3.5 Minuten gespielt (Note 1, 96.0%)\n"
        "01.12.2026 10:05:00 Rekord gebrochen\r"
        "02.12.2026 09:00:00 \"Alfabet\" nach 0.8 Minuten abgebrochen (8.0%)\r\r\n\n"
        "kaputt\r\n"
        "03.12.2026 09:00:00 \"Alfabet\" 2.0 Minuten gespielt (Note 5, 40.0%)";
    const PlayerReport player = Count(text);
    ASSERT_EQ(player.activities.size(), 1u);
    const ActivityTally& alfabet = player.activities[0];
    EXPECT_EQ(alfabet.finished, 3);
    EXPECT_EQ(alfabet.aborted, 1);
    // Of 72.0, 96.0 and 40.0 percent, the best is kept in tenths (960); of the grades 3, 1 and 5,
    // the lowest number counts as best.
    EXPECT_EQ(alfabet.bestPercentTenths, 960);
    EXPECT_EQ(alfabet.bestGrade, 1);
    // Aborted runs add their minutes too: 4.0 + 3.5 + 0.8 + 2.0 minutes is 103 tenths.
    EXPECT_EQ(alfabet.minuteTenths, 40 + 35 + 8 + 20);
    EXPECT_EQ(ReportDay(alfabet.last), ReportDayOf(2026, 12, 3));
    // Only the three finished runs give chart points, in file order, so the last one is the run of
    // 3.12. with grade 5.
    ASSERT_EQ(alfabet.points.size(), 3u);
    EXPECT_EQ(alfabet.points[2].grade, 5);
    EXPECT_EQ(player.unreadableLines, 1);
}

// Cut at 5, the text starts inside the date. Cut at size - 1, only the LF of a CRLF is left, and
// it must close the torn line and not count as one more line. Either way only the two whole copies
// count.
TEST(CountProtocol, ACutProtocolDropsTheTornLineInFront) {
    const std::string whole =
        "01.12.2026 10:00:00 \"Alfabet\" 4.0 Minuten gespielt (Note 3, 72.0%)\r\n";
    // Cut inside a line, and between the CR and the LF of one.
    for (const size_t at : {size_t{5}, whole.size() - 1}) {
        std::string text = whole.substr(at);
        text += whole;
        text += whole;
        const PlayerReport player = Count(text, true);
        EXPECT_EQ(Finished(player), 2) << at;
        EXPECT_EQ(player.unreadableLines, 0) << at;
    }
}

// Known activities come in menu order and the unknown ones (Basteln, Zaubern) after them by name.
// An activity with only an aborted run still gets a row.
TEST(CountProtocol, ActivitiesInMenuOrderUnknownOnesLastByName) {
    const PlayerReport player = Count(
        "01.12.2026 10:00:00 \"Zaubern\" 1.0 Minuten gespielt (Note 1, 100.0%)\n"
        "01.12.2026 10:00:00 \"Malnehmen mit 9\" 1.0 Minuten gespielt (Note 1, 100.0%)\n"
        "01.12.2026 10:00:00 \"Basteln\" nach 1.0 Minuten abgebrochen (0.0%)\n"
        "01.12.2026 10:00:00 \"Alfabet\" 1.0 Minuten gespielt (Note 1, 100.0%)\n"
        "01.12.2026 10:00:00 \"Plus bis 100 einfach\" 1.0 Minuten gespielt (Note 1, 100.0%)\n");
    std::vector<std::string> order;
    order.reserve(player.activities.size());
    for (const ActivityTally& tally : player.activities) order.push_back(tally.activity);
    EXPECT_EQ(order, (std::vector<std::string>{"Alfabet", "Plus bis 100 einfach", "Malnehmen mit 9",
                                               "Basteln", "Zaubern"}));
}

// A practice round is a run of its own row: minutes, days and weeks as any
// run, but no grade, no share and no point on a chart, and never mixed into a
// graded row of the same name.
TEST(CountProtocol, PracticeRoundsARowOfTheirOwnWithoutAGrade) {
    // The lines are not in time order, and the graded line of 10.12. has the same name as the
    // practice rounds.
    const PlayerReport player = Count(
        "14.12.2026 10:00:00 \"Meine Fehler ueben\" 4.2 Minuten geuebt (20 Aufgaben, 17 richtig)\n"
        "15.12.2026 10:00:00 \"Malnehmen mit 7\" 2.0 Minuten gespielt (Note 3, 70.0%)\n"
        "16.12.2026 09:00:00 \"Meine Fehler ueben\" nach 1.2 Minuten abgebrochen (7 Aufgaben, 5 "
        "richtig)\n"
        "16.12.2026 08:00:00 \"Meine Fehler ueben\" 3.0 Minuten geuebt (10 Aufgaben, 10 richtig)\n"
        "10.12.2026 10:00:00 \"Meine Fehler ueben\" 1.0 Minuten gespielt (Note 1, 100.0%)\n");
    ASSERT_EQ(player.activities.size(), 3u);
    EXPECT_EQ(player.activities[0].activity, "Malnehmen mit 7");
    const ActivityTally& rounds = player.activities[1];
    EXPECT_EQ(rounds.activity, "Meine Fehler ueben");
    EXPECT_TRUE(rounds.practice);
    EXPECT_EQ(rounds.finished, 2);
    EXPECT_EQ(rounds.aborted, 1);
    // 4.2 + 1.2 + 3.0 minutes is 84 tenths; the graded row's 1.0 minute is not mixed in.
    EXPECT_EQ(rounds.minuteTenths, 84);
    EXPECT_EQ(rounds.bestGrade, 0);
    // A practice row has no grade (0) and no percentage (-1), unlike the graded row below it.
    EXPECT_EQ(rounds.bestPercentTenths, -1);
    EXPECT_TRUE(rounds.points.empty());
    // last is the latest time and not the last line: 09:00 on 16.12. wins over the 08:00 line that
    // comes after it.
    EXPECT_EQ(rounds.last, ReportDayOf(2026, 12, 16) * 86400 + 9 * 3600);
    // The hand-made graded line of the same name keeps its own row.
    const ActivityTally& graded = player.activities[2];
    EXPECT_EQ(graded.activity, "Meine Fehler ueben");
    EXPECT_FALSE(graded.practice);
    EXPECT_EQ(graded.finished, 1);
    EXPECT_EQ(graded.bestGrade, 1);

    // Three practice rounds, the run of "Malnehmen mit 7" and the graded line of the same name
    // make 5.
    EXPECT_EQ(player.runs, 5);
    EXPECT_EQ(player.runsLast7Days, 5);     // 10.12. is the 7th day back
    // Week 11 (from 14.12.) holds the practice rounds of 14.12. and 16.12. 08:00 plus the graded
    // run of 15.12.; the abort of 16.12. 09:00 goes to weekAborted. Week 10 holds the graded line
    // of 10.12.
    EXPECT_EQ(player.weekFinished[11], 3);  // the week of Monday, 14.12.
    EXPECT_EQ(player.weekAborted[11], 1);
    EXPECT_EQ(player.weekFinished[10], 1);
    EXPECT_EQ(player.dayMinuteTenths[29], 42);  // today: 1.2 + 3.0
    EXPECT_EQ(player.dayMinuteTenths[27], 42);  // 14.12.
    // Index 28 is 15.12., with the 2.0 minutes of "Malnehmen mit 7".
    EXPECT_EQ(player.dayMinuteTenths[28], 20);

    // Counted again into the same player, e.g. from a second file, the rows stay apart.
    PlayerReport again = player;
    // A second count into a copy of the player has to add the practice line to the existing
    // practice row and not to the graded row of the same name.
    CountProtocol(
        "16.12.2026 11:00:00 \"Meine Fehler ueben\" 1.0 Minuten geuebt (5 Aufgaben, 5 richtig)\n",
        false, kToday, again);
    ASSERT_EQ(again.activities.size(), 3u);
    EXPECT_EQ(again.activities[1].finished, 3);
    EXPECT_EQ(again.activities[2].finished, 1);
}

// Today is index 29 and 17.11. (29 days back) index 0, so the thirty days end today. 10.12. is 6
// days back and so inside the seven; 9.12. is outside. Week 0 begins on Monday 28.9., eleven weeks
// before 14.12., and tomorrow falls outside everything.
TEST(CountProtocol, LastSevenAndThirtyDaysAndWeeksEndToday) {
    struct DayCase {
        int year, month, day;
        bool inSeven, inThirty;
        int week;       // index into the weeks, -1 outside them
        int minutesAt;  // index into the minutes per day, -1 outside them
    };
    // 16.12.2026 is a Wednesday: its week began on Monday, 14.12.
    const DayCase kDays[] = {
        {2026, 12, 16, true, true, 11, 29},  {2026, 12, 14, true, true, 11, 27},
        {2026, 12, 13, true, true, 10, 26},  {2026, 12, 10, true, true, 10, 23},
        {2026, 12, 9, false, true, 10, 22},  {2026, 11, 17, false, true, 7, 0},
        {2026, 11, 16, false, false, 7, -1}, {2026, 9, 28, false, false, 0, -1},
        {2026, 9, 27, false, false, -1, -1}, {2026, 12, 17, false, false, -1, -1},
    };
    // Each case is a single aborted run of 1.0 minute, so it adds 10 tenths to exactly one day and
    // 1 to one week. The %% puts a literal percent sign in the line.
    for (const DayCase& c : kDays) {
        char line[128];
        std::snprintf(line, sizeof line,
                      "%02d.%02d.%04d 12:00:00 \"Alfabet\" nach 1.0 Minuten abgebrochen (4.0%%)\n",
                      c.day, c.month, c.year);
        const PlayerReport player = Count(line);
        const std::string what = line;
        EXPECT_EQ(player.runsLast7Days, c.inSeven ? 1 : 0) << what;
        EXPECT_EQ(player.runsLast30Days, c.inThirty ? 1 : 0) << what;
        // Every index other than the expected one must stay zero, so a run falls into at most one
        // week and one day.
        for (int week = 0; week < kReportWeeks; ++week) {
            EXPECT_EQ(player.weekAborted[week], week == c.week ? 1 : 0) << what << week;
            EXPECT_EQ(player.weekFinished[week], 0) << what;
        }
        for (int day = 0; day < kReportDays; ++day) {
            EXPECT_EQ(player.dayMinuteTenths[day], day == c.minutesAt ? 10 : 0) << what << day;
        }
    }
}

// 2000 is a leap year because it divides by 400; 1900 is not. ReportDay rounds down, so second -1
// lies on day -1 and second 86399 on day 0.
TEST(ReportDay, CalendarDaysAndTheirDates) {
    EXPECT_EQ(ReportDayOf(1970, 1, 1), 0);
    EXPECT_EQ(ReportDayOf(2000, 3, 1) - ReportDayOf(2000, 2, 28), 2);  // a leap year
    EXPECT_EQ(ReportDayOf(1900, 3, 1) - ReportDayOf(1900, 2, 28), 1);  // none
    EXPECT_EQ(ReportDay(-1), -1);
    EXPECT_EQ(ReportDay(86399), 0);
}

// Her task record read line by line into her facts: the older file first,
// torn and foreign lines counted, tasks that are no facts passed over.
TEST(CountTaskRecord, EachKindOfLineAndBothFiles) {
    // One pair of task record files, older then newer, and the fact tallies and wrong answers they
    // must give after SummariseFacts.
    struct TaskCase {
        const char* what;
        std::string older, newer;
        bool olderCut;
        int unreadable;
        std::vector<std::pair<Fact, FactTally>> facts;  // asked facts: state, asked, right,
                                                        // median, last day
        std::vector<std::pair<Fact, int>> wrong;        // typed answers, most frequent first
    };
    // "8x7" under "Malnehmen mit 7" and "7x8" under "Malnehmen mit 8" both count as k7x8, as the
    // first case shows.
    const Fact k7x8{FactFamily::kTimes, 7, 8}, k3p4{FactFamily::kPlus, 3, 4},
        k14m6{FactFamily::kMinus, 14, 6};
    const int64_t k17 = ReportDayOf(2026, 12, 17), k16 = ReportDayOf(2026, 12, 16);
    // In the first case the median of 5230 and 4000 ms is their mean, 4615. In the third, the time
    // "-" leaves the median at -1 and a right answer is still langsam; "40+30" is no fact and is
    // passed over, and only the torn line and the junk are unreadable.
    const TaskCase kTasks[] = {
        {"a wrong answer in either order",
         "",
         "17.12.2026 16:05:14 \"Malnehmen mit 7\" 8x7=56 54 5230\n"
         "17.12.2026 16:05:20 \"Malnehmen mit 8\" 7x8=56 54 4000\n",
         false,
         0,
         {{k7x8, {FactState::kFalsch, 2, 0, 4615, k17}}},
         {{k7x8, 54}}},
        {"the older file first, so the newer answer counts last",
         "16.12.2026 10:00:00 \"Malnehmen mit 7\" 7x8=56 48 3000\r\n",
         "17.12.2026 10:00:00 \"Malnehmen mit 7\" 7x8=56 56 1500\r\n",
         false,
         0,
         {{k7x8, {FactState::kFluessig, 2, 1, 2250, k17}}},
         {{k7x8, 48}}},
        {"plus, minus, no fact, torn, junk",
         "",
         "16.12.2026 10:00:00 \"Plus mit 10 einfach\" 4+3=7 7 -\n"
         "16.12.2026 10:00:05 \"Minus mit 10 einfach\" 14-6=8 8 1200\n"
         "16.12.2026 10:00:09 \"Plus bis 100 einfach\" 40+30=70 70 1200\n"
         "16.12.2026 10:00:12 \"Plus bis 1\n"
         "\x01\xff kaputt\n\n",
         false,
         2,
         {{k3p4, {FactState::kLangsam, 1, 1, -1, k16}},
          {k14m6, {FactState::kFluessig, 1, 1, 1200, k16}}},
         {}},
        {"a cut older file drops its torn first line",
         "x\" 7x8=56 56 1000\n16.12.2026 10:00:00 \"Plus mit 10 einfach\" 4+3=7 7 900\n",
         "",
         true,
         0,
         {{k3p4, {FactState::kFluessig, 1, 1, 900, k16}}},
         {}},
    };
    // Each case starts from a new book and new facts. Both files are counted into the same
    // PlayerFacts before one SummariseFacts, so the order of the two calls decides which answer is
    // the latest.
    for (const TaskCase& c : kTasks) {
        FactBook book = MakeFactBook(0);
        PlayerFacts facts;
        CountTaskRecord(c.older, c.olderCut, book, facts);
        CountTaskRecord(c.newer, false, book, facts);
        SummariseFacts(book, facts);
        EXPECT_EQ(facts.unreadableLines, c.unreadable) << c.what;
        EXPECT_EQ(facts.cut, c.olderCut) << c.what;
        // There is one tally for every possible fact whether it was asked or not, so the test
        // counts the facts that were asked to check that nothing else was touched.
        ASSERT_EQ(facts.facts.size(), static_cast<size_t>(kFactCount)) << c.what;
        int asked = 0;
        for (const FactTally& tally : facts.facts) asked += tally.asked > 0 ? 1 : 0;
        EXPECT_EQ(asked, static_cast<int>(c.facts.size())) << c.what;
        for (const auto& [fact, expected] : c.facts) {
            const FactTally& tally = facts.facts[static_cast<size_t>(FactIndex(fact))];
            EXPECT_EQ(tally.state, expected.state) << c.what;
            EXPECT_EQ(tally.asked, expected.asked) << c.what;
            EXPECT_EQ(tally.right, expected.right) << c.what;
            EXPECT_EQ(tally.medianMs, expected.medianMs) << c.what;
            EXPECT_EQ(tally.lastDay, expected.lastDay) << c.what;
        }
        ASSERT_EQ(facts.wrong.size(), c.wrong.size()) << c.what;
        for (size_t i = 0; i < c.wrong.size(); ++i) {
            EXPECT_EQ(facts.wrong[i].fact, c.wrong[i].first) << c.what;
            EXPECT_EQ(facts.wrong[i].typed, c.wrong[i].second) << c.what;
        }
    }
}

// A fact answered fluently on eight practice days climbs to box 4 (due
// after 1, 2 and 4 of them): sicher. The wrong answers she gives most come first.
TEST(CountTaskRecord, SicherAfterItsBoxesAndTheMostFrequentMistakesFirst) {
    // 2x3 is answered right in 900 ms on each of 1.12. to 8.12. The wrong answers are typed 3, 1
    // and 2 times, so the sorting must move 9x9 ahead of 6x6.
    std::string text;
    for (int day = 1; day <= 8; ++day) {
        char line[96];
        std::snprintf(line, sizeof line, "%02d.12.2026 10:00:00 \"Malnehmen mit 2\" 2x3=6 6 900\n",
                      day);
        text += line;
    }
    for (int i = 0; i < 3; ++i) text += "08.12.2026 10:00:00 \"Malnehmen mit 7\" 7x8=56 54 4000\n";
    text += "08.12.2026 10:01:00 \"Malnehmen mit 6\" 6x6=36 38 4000\n";
    for (int i = 0; i < 2; ++i) text += "08.12.2026 10:02:00 \"Malnehmen mit 9\" 9x9=81 72 4000\n";
    FactBook book = MakeFactBook(0);
    PlayerFacts facts;
    CountTaskRecord(text, false, book, facts);
    SummariseFacts(book, facts);
    EXPECT_EQ(facts.facts[static_cast<size_t>(FactIndex({FactFamily::kTimes, 2, 3}))].state,
              FactState::kSicher);
    ASSERT_EQ(facts.wrong.size(), 3u);
    // FactText with kPageSigns gives the fact as the page writes it. The answer typed most often
    // (54 for 7x8, three times) comes first.
    EXPECT_EQ(
        FactText(facts.wrong[0].fact, kPageSigns) + " = " + std::to_string(facts.wrong[0].typed),
        "7 \xC2\xB7 8 = 54");
    EXPECT_EQ(facts.wrong[0].count, 3);
    EXPECT_EQ(facts.wrong[1].count, 2);
    EXPECT_EQ(facts.wrong[2].count, 1);
}
}  // namespace
