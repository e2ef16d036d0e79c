// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The score store's names and rules, linked alone: a report program without
// the trainer's window links them the same way.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

#include "score_store.h"

TEST(ScoredActivities, TwentyTwoInMenuOrderEachWithKeysOfItsOwn) {
    ASSERT_EQ(kScoredActivities.size(), 22u);
    EXPECT_STREQ(kScoredActivities.front(), "Alfabet");
    EXPECT_STREQ(kAlphabetGameName, "Alfabet");
    EXPECT_STREQ(kScoredActivities[1], "Plus bis 100 einfach");
    EXPECT_STREQ(kScoredActivities[13], "Malnehmen schwer");
    EXPECT_STREQ(kScoredActivities.back(), "Malnehmen mit 9");
    // Two names with one key base would share, and overwrite, their scores.
    std::set<std::string> bases;
    for (const char* name : kScoredActivities) {
        EXPECT_NE(std::string(name), "") << "an empty name is a menu separator";
        EXPECT_TRUE(bases.insert(ActivityKeyBase(name)).second) << name;
    }
}

TEST(ScoreStoreNames, KeysAreTheUpperCasedNameAndASuffix) {
    EXPECT_EQ(ActivityKeyBase("Plus mit 10 und 5 einfach"), "PLUS MIT 10 UND 5 EINFACH");
    const ScoreKeys keys = ScoreKeysOf("Plus mit 10 und 5 einfach");
    const struct {
        const std::string& key;
        const char* expected;
    } cases[] = {
        {keys.percent, "PLUS MIT 10 UND 5 EINFACH_PERCENT"},
        {keys.grade, "PLUS MIT 10 UND 5 EINFACH_GRADE"},
        {keys.duration, "PLUS MIT 10 UND 5 EINFACH_DURATION"},
        {keys.timesPlayed, "PLUS MIT 10 UND 5 EINFACH_TIMES_PLAYED"},
        {keys.lastPlayed, "PLUS MIT 10 UND 5 EINFACH_LAST_PLAYED"},
        {keys.recordTime, "PLUS MIT 10 UND 5 EINFACH_RECORD_TIME"},
        {keys.recordHolder, "PLUS MIT 10 UND 5 EINFACH_RECORD_HOLDER"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.key, c.expected);
    EXPECT_EQ(ScoreKeysOf("Alfabet").grade, "ALFABET_GRADE");
    EXPECT_STREQ(kRecordsSection, "RECORDS");
    EXPECT_EQ(HighscoreSection("ANNA"), "HIGHSCORE_ANNA");
    EXPECT_EQ(HighscoreSection("Ben"), "HIGHSCORE_Ben");  // as held, no change of case
}

TEST(GradeColour, EveryGradeAndTheOutOfRange) {
    struct Case {
        int grade, colour;
    };
    const Case cases[] = {{0, -6}, {1, 10}, {2, 2},   {3, 6},   {4, 6},       {5, 4},
                          {6, 4},  {7, 15}, {-1, 15}, {99, 15}, {INT_MIN, 15}};
    for (const Case& c : cases) EXPECT_EQ(GradeColour(c.grade), c.colour) << c.grade;
}
