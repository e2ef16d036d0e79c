// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base.h"
#include "menu_entries.h"
#include "platform_files.h"
#include "profile.h"
#include "program_dir.h"
#include "ui_driver.h"
#include "vidl.h"

TEST(MainMenuEntries, ThirtyFourEntriesWithTheScoredOnesFirst) {
    // PRACTICE_MISTAKES=0 gives the menu as it was: entry 22 an empty line.
    struct Case {
        const char* settings;
        const char* entry22;
    };
    const Case cases[] = {
        {"[GENERAL]\nPRACTICE_MISTAKES=0\n", ""},
        {"[GENERAL]\n", "Meine Fehler ueben"},
        {"[GENERAL]\nPRACTICE_MISTAKES=1\n", "Meine Fehler ueben"},
    };
    TempProgramDir dir;
    dir.Use();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        dir.WriteSettings(c.settings);
        BuildMainMenuEntries();
        ASSERT_EQ(MainMenuEntries.size(), 34u);
        EXPECT_EQ(ScoredEntryCount, 22);
        EXPECT_EQ(MainMenuEntries[0], "Alfabet");
        EXPECT_EQ(MainMenuEntries[1], "Plus bis 100 einfach");
        EXPECT_EQ(MainMenuEntries[21], "Malnehmen mit 9");
        EXPECT_EQ(MainMenuEntries[22], c.entry22);
        for (const int separator : {26, 32}) EXPECT_EQ(MainMenuEntries[separator], "");
        EXPECT_EQ(MainMenuEntries[23], "Krach machen");
        EXPECT_EQ(MainMenuEntries[29], "Namen aendern");
        EXPECT_EQ(MainMenuEntries.back(), "Programm Beenden");
        EXPECT_EQ(MainMenuEntries.back(), kQuitEntry);
        for (int i = 0; i < ScoredEntryCount; ++i) EXPECT_NE(MainMenuEntries[i], "") << i;
    }
}

namespace {
const char* const kAbortQuestion = "Moechtest Du wirklich abbrechen?";

// What each entry that is no drill shows first, and the keys that leave it.
const std::map<std::string, UiScript>& OwnScreens() {
    static const std::map<std::string, UiScript> screens = {
        {"Alfabet",
         {WaitFor("WAS KOMMT ALS NAECHSTES?"), Escape(), WaitFor(kAbortQuestion), Left(),
          Return()}},
        // Without a sound set it shows its screen and returns (its key wait
        // presents no frames, so no script could press a key in it).
        {"Krach machen", {WaitFor("KRACH MACHEN")}},
        {"In das Tagebuch schreiben", {WaitFor("Schreibe etwas in dein Tagebuch"), Escape()}},
        {"Tagebuch ansehen", {WaitFor("Datei ist leer!"), Return()}},
        {"Lernstand ansehen", {WaitFor("Spiel erst mal ein Spiel zu Ende!"), Return()}},
        // The aborted runs above are in it, the alphabet game's first.
        {"Protokoll ansehen", {WaitFor("\"Alfabet\" nach"), Return()}},
        {"Namen aendern",
         {WaitFor("Bitte Passwort eingeben"), Escape(), WaitFor("Zugriff verweigert"), Return()}},
        {"Test Anzeige", {WaitFor("065"), Return(), WaitGone("065"), Return()}},
        {"Ueber das Programm", {WaitFor("Geschrieben von Numbolix-Team"), Return()}},
        {"Meine Fehler ueben", {WaitFor("Rechne erst ein paar Uebungen zu Ende!"), Return()}},
    };
    return screens;
}
}  // namespace

class MenuDispatch : public testing::Test {
protected:
    void TearDown() override { StopTestConsole(); }
    TempProgramDir dir;
};

// Every entry, in menu order, runs its own activity and returns to the caller;
// a separator and the end run nothing. With PRACTICE_MISTAKES=0 entry 22 is a
// separator; by default it is the practice round, which without a record
// says so.
TEST_F(MenuDispatch, EveryEntryOpensItsOwnScreen) {
    PlayerName = "ANNA";
    dir.Use();
    StartTestConsole(80, 50);
    for (const char* practice : {"PRACTICE_MISTAKES=0\n", ""}) {
        SCOPED_TRACE(practice);
        // A fresh folder each time: the protocol viewer shows this pass's runs.
        const TempProgramDir fresh;
        fresh.Use();
        fresh.WriteSettings(std::string("[GENERAL]\nNAME_CHANGE_PASSWORD=geheim\n") + practice);
        BuildMainMenuEntries();
        for (int i = 0; i < static_cast<int>(MainMenuEntries.size()); ++i) {
            const std::string& text = MainMenuEntries[i];
            SCOPED_TRACE(text);
            if (text.empty() || text == kQuitEntry) {
                const uint32_t frames = Glyphbox_RenderCount();
                RunScript({});
                RunMenuEntry(text);
                EXPECT_EQ(Glyphbox_RenderCount(), frames);
                continue;
            }
            if (text == "Krach machen") SoundDirectory = fresh.path + "Keine Sounds/";
            const auto own = OwnScreens().find(text);
            if (own != OwnScreens().end()) {
                RunScript(own->second);
            } else {
                // A drill: its title, then the abort question.
                ASSERT_LT(i, ScoredEntryCount);
                RunScript({WaitFor(UpperCaseAscii(text)), Escape(), WaitFor(kAbortQuestion), Left(),
                           Return()});
            }
            RunMenuEntry(text);
            EXPECT_TRUE(ScriptDone()) << ScriptFailure();
            EXPECT_EQ(QuitRequested, 0);
            fresh.Use();
        }
    }
}
