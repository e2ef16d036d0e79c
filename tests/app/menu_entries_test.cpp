#include <gtest/gtest.h>

#include "menu_entries.h"
#include "profile.h"
#include "score_store.h"

TEST(MainMenuEntries, ThirtyFourEntriesWithTheScoredOnesFirst) {
    ASSERT_EQ(MainMenuEntries.size(), 34u);
    EXPECT_EQ(ScoredEntryCount, 22);
    EXPECT_EQ(MainMenuEntries[0], "Alfabet");
    EXPECT_EQ(MainMenuEntries[21], "Malnehmen mit 9");
    for (const int separator : {22, 26, 32}) EXPECT_EQ(MainMenuEntries[separator], "");
    EXPECT_EQ(MainMenuEntries[29], "Namen aendern");
    EXPECT_EQ(MainMenuEntries.back(), "Programm Beenden");
    for (int i = 0; i < ScoredEntryCount; ++i) EXPECT_NE(MainMenuEntries[i], "") << i;
}

TEST(GradeColour, EveryGradeAndTheOutOfRange) {
    struct Case {
        int grade, colour;
    };
    const Case cases[] = {{0, -6}, {1, 10}, {2, 2},   {3, 6},   {4, 6},         {5, 4},
                          {6, 4},  {7, 15}, {-1, 15}, {99, 15}, {INT32_MIN, 15}};
    for (const Case& c : cases) EXPECT_EQ(GradeColour(c.grade), c.colour) << c.grade;
}

TEST(ScoreStoreNames, KeyBaseIsTheDisplayNameUpperCased) {
    EXPECT_EQ(ActivityKeyBase("Plus mit 10 und 5 einfach") + "_PERCENT",
              "PLUS MIT 10 UND 5 EINFACH_PERCENT");
    EXPECT_EQ(ActivityKeyBase("Alfabet") + "_GRADE", "ALFABET_GRADE");
    PlayerName = "ANNA";
    EXPECT_EQ(HighscoreSection(), "HIGHSCORE_ANNA");
    PlayerName = "Ben";
    EXPECT_EQ(HighscoreSection(), "HIGHSCORE_Ben");  // as held, no change of case
}
