// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The score store in Numbolix.ini: which activities it scores, the names of
// their keys and the menu colour of a stored grade. The store has no
// operations of its own: the trainer reads and writes these names with the
// settings operations. Pure (strings only), so that a program without the
// trainer's window, such as a report, can link it alone.
#pragma once

#include <array>
#include <string>

// The scored activities in menu order: the alphabet game, then the drills.
// Each name is the menu text and the name its scores are stored under.
inline constexpr std::array<const char*, 22> kScoredActivities = {
    "Alfabet",
    "Plus bis 100 einfach",
    "Minus bis 100 einfach",
    "Plus bis 100 mittelschwer",
    "Minus bis 100 mittelschwer",
    "Plus mit 10 einfach",
    "Minus mit 10 einfach",
    "Plus mit 10 und 5 einfach",
    "Minus mit 10 und 5 einfach",
    "Plusminus einfach",
    "Plusminus mittelschwer",
    "Malnehmen einfach",
    "Malnehmen mittelschwer",
    "Malnehmen schwer",
    "Malnehmen mit 2",
    "Malnehmen mit 3",
    "Malnehmen mit 4",
    "Malnehmen mit 5",
    "Malnehmen mit 6",
    "Malnehmen mit 7",
    "Malnehmen mit 8",
    "Malnehmen mit 9",
};
// The first scored activity; every later one is a drill.
inline constexpr const char* kAlphabetGameName = kScoredActivities[0];

// The section of the best times of all players.
inline constexpr const char* kRecordsSection = "RECORDS";

// A player's section of scores: "HIGHSCORE_" and the name as held.
std::string HighscoreSection(const std::string& playerName);

// An activity's display name upper-cased: every key of the activity starts
// with it, inner blanks included.
std::string ActivityKeyBase(const std::string& displayName);

// Every key of one activity, each its key base and a suffix.
struct ScoreKeys {
    // In the player's section.
    std::string percent;
    std::string grade;
    std::string duration;
    std::string timesPlayed;
    std::string lastPlayed;
    // In kRecordsSection.
    std::string recordTime;
    std::string recordHolder;
};
ScoreKeys ScoreKeysOf(const std::string& displayName);

// The grades 1 to 6 of a run's percentage of correct answers: the lowest
// percentage each needs; the first one the percentage reaches applies, and
// anything below grade 5's minimum is a 6.
inline constexpr std::array<int, 6> kGradeMinimumPercent = {90, 80, 64, 51, 30, 0};
int GradeOfPercent(double percent);

// Menu colour of a stored grade: 0 (never completed) gives -6, flashing 6;
// 1 gives 10, 2 gives 2, 3 and 4 give 6, 5 and 6 give 4, anything else 15.
int GradeColour(int grade);
