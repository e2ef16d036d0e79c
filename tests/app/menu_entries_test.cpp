#include <gtest/gtest.h>

#include "menu_entries.h"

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
