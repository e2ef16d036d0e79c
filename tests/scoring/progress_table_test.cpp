// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "main_menu.h"
#include "menu_entries.h"
#include "platform_files.h"
#include "profile.h"
#include "progress_table.h"
#include "scoring_driver.h"
#include "settings.h"

namespace {
// Checked both as the text to wait for and as the box's whole text.
const char* const kRefusal = "Spiel erst mal ein Spiel zu Ende!";

// The table's header and rule as the box shows them.
const std::string kHeader =
    "SPIEL                         \xB3 PROZENT \xB3 ZEIT \xB3 SPIELE \xB3 ZULETZT\n";
// 30, 9, 6, 8 and 8 horizontal lines with crossings between them.
const std::string kRule = std::string(30, '\xC4') + '\xC5' + std::string(9, '\xC4') + '\xC5' +
                          std::string(6, '\xC4') + '\xC5' + std::string(8, '\xC4') + '\xC5' +
                          std::string(8, '\xC4') + '\n';

// Each test runs in a fresh temporary program directory as player ANNA. TearDown stops the test
// console that some tests start.
class ProgressTable : public testing::Test {
protected:
    void SetUp() override {
        dir.Use();
        PlayerName = "ANNA";
    }
    void TearDown() override { StopTestConsole(); }

    // One activity's stored values; nullptr leaves a key out.
    static void Score(const std::string& activityKey, const char* percent, const char* seconds,
                      const char* runs, const char* last, const std::string& player = "ANNA") {
        // Values go to HIGHSCORE_<player> under the activity key plus a suffix. A nullptr skips
        // its key, so missing values can be tested.
        const std::string section = "HIGHSCORE_" + player;
        const std::pair<const char*, const char*> keys[] = {{"_PERCENT", percent},
                                                            {"_DURATION", seconds},
                                                            {"_TIMES_PLAYED", runs},
                                                            {"_LAST_PLAYED", last}};
        for (const auto& [suffix, value] : keys) {
            if (value) {
                ASSERT_NE(IniWriteString(section, activityKey + suffix, value, SettingsFile), 0);
            }
        }
    }

    TempProgramDir dir;
};
}  // namespace

// Many decimals are shown with one, every field keeps its column width, and the last row ends
// without a newline.
TEST_F(ProgressTable, OneScoredActivityByteForByte) {
    Score("PLUS BIS 100 EINFACH", "85.0000000000000000", "210", "3", "07.03.2011 16:05");
    EXPECT_EQ(ProgressTableText(),
              kHeader + kRule +
                  "PLUS BIS 100 EINFACH          \xB3   85.0% \xB3  210 \xB3      3 \xB3 "
                  "07.03.2011 16:05");
}

TEST_F(ProgressTable, FieldsLoseTheirLeadingZerosAndKeepTheirWidth) {
    struct Case {
        const char* percent;
        const char* seconds;
        const char* runs;
        const char* last;
        std::string row;
    };
    // Leading zeros become blanks, even the one before the point. Zero seconds and missing values
    // are left blank, and wider numbers push the column wider. -7 shows as -007. A '*' or '~' in
    // the last field comes out as the same byte as the column separator or the rule, respectively.
    const Case cases[] = {
        {"100", "5", "12", "01.01.2020 00:00",
         "ALFABET                       \xB3  100.0% \xB3    5 \xB3     12 \xB3 01.01.2020 00:00"},
        {"4", "0", "1", "x",
         "ALFABET                       \xB3    4.0% \xB3      \xB3      1 \xB3 x"},
        // Every leading zero goes, the one before the point too.
        {"0.04", "1000", "100000", "",
         "ALFABET                       \xB3     .0% \xB3 1000 \xB3 100000 \xB3 "},
        {"50", nullptr, nullptr, nullptr,
         "ALFABET                       \xB3   50.0% \xB3      \xB3        \xB3 "},
        {"50", "10000", "1000000", "a*b~c",
         "ALFABET                       \xB3   50.0% \xB3 10000 \xB3 1000000 \xB3 a\xB3"
         "b\xC4"
         "c"},
        {"50", "-7", "0", "",
         "ALFABET                       \xB3   50.0% \xB3 -007 \xB3        \xB3 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Empties the settings, so each case starts with only its own scores.
        dir.WriteSettings("");
        Score("ALFABET", c.percent, c.seconds, c.runs, c.last);
        EXPECT_EQ(ProgressTableText(), kHeader + kRule + c.row);
    }
}

// Rows follow kScoredActivities' order, not the order the scores were written. The 0 percent and
// "abc" percent activities get no row, and neither does BEN's score.
TEST_F(ProgressTable, RowsInMenuOrderOnlyForScoredActivitiesOfThisPlayer) {
    Score("MALNEHMEN MIT 9", "60", "100", "2", "02.02.2022 10:00");
    Score("ALFABET", "92", "300", "1", "01.02.2022 10:00");
    Score("MINUS BIS 100 EINFACH", "0", "50", "4", "03.02.2022 10:00");
    Score("PLUS BIS 100 MITTELSCHWER", "abc", "50", "4", "03.02.2022 10:00");
    Score("PLUS BIS 100 EINFACH", "75", "400", "5", "04.02.2022 10:00");
    Score("MALNEHMEN MIT 8", "95", "100", "1", "05.02.2022 10:00", "BEN");
    const std::string text = ProgressTableText();
    EXPECT_EQ(text, kHeader + kRule +
                        "ALFABET                       \xB3   92.0% \xB3  300 \xB3      1 \xB3 "
                        "01.02.2022 10:00\n"
                        "PLUS BIS 100 EINFACH          \xB3   75.0% \xB3  400 \xB3      5 \xB3 "
                        "04.02.2022 10:00\n"
                        "MALNEHMEN MIT 9               \xB3   60.0% \xB3  100 \xB3      2 \xB3 "
                        "02.02.2022 10:00");
}

// DismissBoxes waits for the title, reads the box and presses Return while ShowProgressTable runs.
// A width of 78 in an 80-column console shows the box sized to the screen.
TEST_F(ProgressTable, TableShownInItsBox) {
    StartTestConsole(80, 50);
    Score("PLUS BIS 100 EINFACH", "85.0000000000000000", "210", "3", "07.03.2011 16:05");
    Score("MALNEHMEN MIT 2", "100", "95", "12", "08.03.2011 09:30");
    std::vector<ShownBox> boxes;
    RunScript(DismissBoxes({"LERNSTAND"}, boxes));
    ShowProgressTable();
    ASSERT_TRUE(ScriptDone()) << ScriptFailure();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "LERNSTAND");
    EXPECT_EQ(boxes[0].text, ProgressTableText());
    EXPECT_EQ(boxes[0].width, 78);
    EXPECT_EQ(boxes[0].foreground, 15);
    EXPECT_EQ(boxes[0].background, 6);
    EXPECT_EQ(boxes[0].titleBlink, 0);
}

// With no row for this player the table text is empty, and the refusal box, with no title, is
// shown instead.
TEST_F(ProgressTable, NewPlayerIsAskedToFinishAGameFirst) {
    StartTestConsole(80, 50);
    // Another player's scores and an aborted-only activity's absence show no row.
    Score("ALFABET", "92", "300", "1", "01.02.2022 10:00", "BEN");
    EXPECT_EQ(ProgressTableText(), "");
    std::vector<ShownBox> boxes;
    RunScript(DismissBoxes({kRefusal}, boxes));
    ShowProgressTable();
    ASSERT_TRUE(ScriptDone()) << ScriptFailure();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "");
    EXPECT_EQ(boxes[0].text, kRefusal);
    EXPECT_EQ(boxes[0].foreground, 15);
    EXPECT_EQ(boxes[0].background, 1);
}

// Home moves to the first entry, then one Down per entry before the target, so the test holds
// wherever the menu lists it. The closing steps leave through the quit question, so RunMainLoop
// returns and the script can be checked.
TEST_F(ProgressTable, MainMenuEntryOpensTheTable) {
    StartTestConsole(80, 50);
    Score("ALFABET", "92", "300", "1", "01.02.2022 10:00");
    // The entry found by its name, wherever the menu lists it.
    const auto entry =
        std::find(MainMenuEntries.begin(), MainMenuEntries.end(), "Lernstand ansehen");
    ASSERT_NE(entry, MainMenuEntries.end());
    UiScript steps = {WaitFor("Programm Beenden"), Key(SDLK_HOME, 0)};
    for (auto i = MainMenuEntries.begin(); i != entry; ++i) steps.push_back(Key(SDLK_DOWN, 0));
    steps.push_back(Return());
    steps.push_back(WaitFor("LERNSTAND"));
    steps.push_back(WaitFor("ALFABET"));
    steps.push_back(Return());
    steps.push_back(WaitGone("LERNSTAND"));
    steps.push_back(WaitFor("Programm Beenden"));
    steps.push_back(Escape());
    steps.push_back(WaitFor("Bist du sicher?"));
    steps.push_back(Left());
    steps.push_back(Return());
    RunScript(steps);
    RunMainLoop();
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
}
