// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <gtest/gtest.h>

#include <string>

#include "main_menu.h"
#include "menu_entries.h"
#include "platform_files.h"
#include "profile.h"
#include "program_dir.h"
#include "ui_driver.h"
#include "vidl.h"

namespace {
// The question that both Escape and choosing "Programm Beenden" raise; scripts wait for its text
// before pressing anything, so no key reaches the menu behind the box.
const char* const kQuestion = "Bist du sicher?";

// Escape, then "JA": the way out of every script below.
UiScript LeaveMenu() {
    // Waiting for the question keeps Left and Return out of the menu itself; Left moves from
    // "NEIN", which is offered first, to "JA", and Return confirms, so ShowMainMenu returns
    // "Programm Beenden".
    return {Escape(), WaitFor(kQuestion), Left(), Return()};
}

// Each test gets its own program folder, made current before anything reads settings, and the
// player ANNA, so the greeting reads "HALLO ANNA"; TearDown stops the console so the next test can
// start one of another size.
class MainMenuScreens : public testing::Test {
protected:
    void SetUp() override {
        dir.Use();
        PlayerName = "ANNA";
    }
    void TearDown() override { StopTestConsole(); }

    // Shows the menu with `steps` and returns what it chose.
    std::string Show(int& index, UiScript steps) {
        // The script is queued before ShowMainMenu runs, because that call blocks on input and
        // only the script's steps drive it.
        RunScript(std::move(steps));
        // "unset" tells a menu that never wrote the text apart from the empty string that closing
        // the window gives.
        std::string text = "unset";
        ShowMainMenu(index, text);
        // Steps left over mean the menu returned before the script reached its end.
        EXPECT_TRUE(ScriptDone()) << ScriptFailure();
        return text;
    }

    TempProgramDir dir;
};

// On 80 x 50 the list starts at column 24, row 8: entry i is on row 8 + i.
constexpr int kListLeft = 24;
// kListTop + i is entry i's row: entry 33, the last, is on row 41.
constexpr int kListTop = 8;

// The highlight bar is background 15; the entry keeps its colour-table foreground.
bool Highlighted(const std::vector<Cell>& screen, int entry) {
    // Column 24 is scanned on every entry row, so a second bar left behind also fails; column 55
    // (24 + 31) checks that the bar spans the entry's width, not only its first cell.
    int bars = 0;
    for (int i = 0; i < static_cast<int>(MainMenuEntries.size()); ++i) {
        bars += CellAt(screen, kListLeft, kListTop + i).background == 15;
    }
    return bars == 1 && CellAt(screen, kListLeft + 31, kListTop + entry).background == 15;
}
}  // namespace

TEST_F(MainMenuScreens, GreetingAndTheBoxOnEightyByFifty) {
    StartTestConsole(80, 50);
    int index = 0;
    EXPECT_EQ(Show(index, Steps({{WaitFor("Programm Beenden"), Snap()}, LeaveMenu()})),
              "Programm Beenden");
    // The first Snap step's capture, taken once the list was drawn.
    const std::vector<Cell>& screen = Snapshots().at(0);

    const std::string greeting = "HALLO ANNA \x03";
    // The greeting is 12 characters, so it starts at column (80 - 12) / 2 = 34, which is why
    // column 34 is checked for its colours.
    EXPECT_EQ(RowText(screen, 4).substr((80 - greeting.size()) / 2, greeting.size()), greeting);
    EXPECT_EQ(CellAt(screen, 0, 4).character, 177);  // the background stays around it
    EXPECT_EQ(CellAt(screen, 34, 4).foreground, 6);
    EXPECT_EQ(CellAt(screen, 34, 4).background, 2);
    // The box covers rows 6 to 43 and columns 22 to 57: the other two lines are hidden.
    const std::string text = ScreenText(screen);
    EXPECT_EQ(text.find("WILLKOMMEN"), std::string::npos);
    EXPECT_EQ(text.find("WAS MOECHTEST"), std::string::npos);
    // The four corners of the box, at columns 22 and 57, rows 6 and 43.
    for (const auto& [x, y] : {std::pair{22, 6}, {57, 6}, {22, 43}, {57, 43}}) {
        EXPECT_EQ(CellAt(screen, x, y).foreground, 6) << x << "," << y;
        EXPECT_EQ(CellAt(screen, x, y).background, 8) << x << "," << y;
    }
    // One cell past each edge, to the left, right and below, the background fill must still show,
    // so the box is no wider or taller than stated.
    EXPECT_EQ(CellAt(screen, 21, 6).character, 177);
    EXPECT_EQ(CellAt(screen, 58, 43).character, 177);
    EXPECT_EQ(CellAt(screen, 22, 44).character, 177);
    // Entries are listed in menu order, one per row, from row 8.
    for (int i = 0; i < static_cast<int>(MainMenuEntries.size()); ++i) {
        EXPECT_EQ(RowText(screen, kListTop + i).substr(kListLeft, MainMenuEntries[i].size()),
                  MainMenuEntries[i]);
    }
    EXPECT_TRUE(Highlighted(screen, 0));
}

TEST_F(MainMenuScreens, TallScreenKeepsAllThreeLinesVisible) {
    // With 60 rows there is room for the welcome line on row 6 and the question on row 10, so the
    // box moves down to row 11 and the list to row 13.
    StartTestConsole(80, 60);
    int index = 0;
    Show(index, Steps({{WaitFor("Programm Beenden"), Snap()}, LeaveMenu()}));
    const std::vector<Cell>& screen = Snapshots().at(0);
    EXPECT_NE(RowText(screen, 4).find("HALLO ANNA \x03"), std::string::npos);
    const std::string welcome = "WILLKOMMEN IN DEINEM PROGRAMM";
    const std::string question = "WAS MOECHTEST DU MACHEN?";
    // Centred text starts at (80 - length) / 2: column 25 for the 29-character welcome, column 28
    // for the 24-character question.
    EXPECT_EQ(RowText(screen, 6).find(welcome), (80 - welcome.size()) / 2);
    EXPECT_EQ(RowText(screen, 10).find(question), (80 - question.size()) / 2);
    EXPECT_EQ(CellAt(screen, 40, 10).foreground, 15);
    EXPECT_EQ(CellAt(screen, 40, 10).background, 2);
    EXPECT_EQ(CellAt(screen, 40, 6).foreground, 6);
    // Box top row 11, first entry on row 13.
    EXPECT_EQ(CellAt(screen, 22, 10).background, 2);
    EXPECT_EQ(CellAt(screen, 22, 11).background, 8);
    EXPECT_EQ(RowText(screen, 13).substr(24, 7), "Alfabet");
}

TEST_F(MainMenuScreens, ScoredEntriesShowTheirStoredGrade) {
    // Entries 0..6 get the grades 0..6, entry 7 grade 7, entry 8 grade -1; the
    // rest have no keys; the section name is matched without regard to case.
    std::string settings = "[highscore_anna]\n";
    // Keys are the upper-cased entry names plus "_GRADE", under a lower-case section name, which
    // is how case-insensitive matching of the section is tested.
    for (int i = 0; i <= 8; ++i) {
        std::string key = MainMenuEntries[i];
        for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        settings += key + "_GRADE=" + std::to_string(i == 8 ? -1 : i) + "\n";
    }
    dir.WriteSettings(settings);
    StartTestConsole(80, 50);
    // Starting on the last entry keeps the highlight off the entries whose colours are read.
    int index = 33;  // the highlight away from the scored entries
    Show(index, Steps({{WaitFor("Programm Beenden"), Snap()}, LeaveMenu()}));
    const std::vector<Cell>& screen = Snapshots().at(0);

    struct Expected {
        int entry, foreground, blink;
    };
    // Grade 0 (entry 0) and no key at all (entries 9 and 21) show the same blinking 6; the grade
    // -1 of entry 8 shows like grade 7; entries past the scored ones use 1, and the separator on
    // row 32 uses 0.
    const Expected rows[] = {
        {0, 6, 2},  {1, 10, 0}, {2, 2, 0}, {3, 6, 0},  {4, 6, 0},  {5, 4, 0},  {6, 4, 0},
        {7, 15, 0}, {8, 15, 0}, {9, 6, 2}, {21, 6, 2}, {23, 1, 0}, {31, 1, 0}, {32, 0, 0},
    };
    for (const Expected& e : rows) {
        const Cell& cell = CellAt(screen, kListLeft, kListTop + e.entry);
        EXPECT_EQ(cell.foreground, e.foreground) << e.entry;
        EXPECT_EQ(cell.background, 8) << e.entry;
        EXPECT_EQ(cell.blink, e.blink) << e.entry;
    }
    EXPECT_TRUE(Highlighted(screen, 33));
}

// Entry 22: with PRACTICE_MISTAKES=0 a separator, which Enter only highlights;
// by default "Meine Fehler ueben", steady magenta (13 on 15 when selected),
// which Enter chooses.
TEST_F(MainMenuScreens, EnterOnASeparatorShowsTheMenuAgainOnIt) {
    StartTestConsole(80, 50);
    struct Case {
        const char* settings;
        const char* chosen;
        int foreground;  // of entry 22, highlighted; -1 for an empty line
    };
    const Case cases[] = {
        {"[GENERAL]\nPRACTICE_MISTAKES=0\n", "Programm Beenden", -1},
        {"[GENERAL]\n", "Meine Fehler ueben", 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        dir.WriteSettings(c.settings);
        BuildMainMenuEntries();
        // Starting on entry 21, a single Down reaches entry 22.
        int index = 21;
        // On a separator Return only redraws, so a second Snap and LeaveMenu are needed and the
        // menu returns "Programm Beenden"; on the real entry Return alone ends the menu with its
        // text.
        const bool separator = std::string(c.chosen) == "Programm Beenden";
        UiScript steps = {WaitFor("Programm Beenden"), Down(), Snap(), Return()};
        if (separator)
            steps = Steps(
                {{WaitFor("Programm Beenden"), Down(), Snap(), Return(), Snap()}, LeaveMenu()});
        EXPECT_EQ(Show(index, steps), c.chosen);
        EXPECT_EQ(index, 22);
        // Each snapshot, before and after Return, must show the bar on entry 22 and nowhere else.
        for (const std::vector<Cell>& screen : Snapshots()) {
            EXPECT_TRUE(Highlighted(screen, 22));
            const Cell& cell = CellAt(screen, kListLeft, kListTop + 22);
            // A separator has no text, so its foreground is not checked.
            if (c.foreground >= 0) EXPECT_EQ(cell.foreground, c.foreground);
            EXPECT_EQ(cell.background, 15);
            EXPECT_EQ(cell.blink, 0);
        }
        // Not highlighted, the new entry is 13 on the box's 8.
        if (!separator) {
            // The menu is shown again with the highlight on entry 0, so entry 22 is drawn without
            // the bar.
            index = 0;
            Show(index, Steps({{WaitFor("Programm Beenden"), Snap()}, LeaveMenu()}));
            const Cell& cell = CellAt(Snapshots().at(0), kListLeft, kListTop + 22);
            EXPECT_EQ(RowText(Snapshots().at(0), kListTop + 22).substr(kListLeft, 18),
                      "Meine Fehler ueben");
            EXPECT_EQ(cell.foreground, 13);
            EXPECT_EQ(cell.background, 8);
            EXPECT_EQ(cell.blink, 0);
        }
    }
}

TEST_F(MainMenuScreens, EscapeThenNeinKeepsTheEntry) {
    StartTestConsole(80, 50);
    int index = 5;
    Show(index, Steps({{WaitFor("Programm Beenden"), Down(), Down(), Escape(), WaitFor(kQuestion),
                        Snap(), Return(), WaitGone(kQuestion), Snap()},
                       LeaveMenu()}));
    // "NEIN" is offered first.
    EXPECT_NE(ScreenText(Snapshots().at(0)).find("NEIN"), std::string::npos);
    EXPECT_TRUE(Highlighted(Snapshots().at(1), 5));
    EXPECT_EQ(index, 5);
}

TEST_F(MainMenuScreens, ProgrammBeendenThenNeinHighlightsIt) {
    StartTestConsole(80, 50);
    int index = 2;
    // End jumps to entry 33; Return there raises the question, the second Return takes "NEIN", and
    // the menu comes back highlighted on entry 33 before LeaveMenu ends it.
    const std::string chosen =
        Show(index, Steps({{WaitFor("Programm Beenden"), Key(SDLK_END, 0), Return(),
                            WaitFor(kQuestion), Return(), WaitGone(kQuestion), Snap()},
                           LeaveMenu()}));
    EXPECT_EQ(chosen, "Programm Beenden");
    EXPECT_TRUE(Highlighted(Snapshots().at(0), 33));
    EXPECT_EQ(index, 33);
}

TEST_F(MainMenuScreens, AnEntryIsChosenWithReturn) {
    StartTestConsole(80, 50);
    int index = 0;
    // One Down moves from entry 0 to entry 1; Return chooses it, so no leaving steps are needed.
    EXPECT_EQ(Show(index, {WaitFor("Programm Beenden"), Down(), Return()}), "Plus bis 100 einfach");
    EXPECT_EQ(index, 1);
}

TEST_F(MainMenuScreens, ClosingTheWindowEndsTheMenu) {
    StartTestConsole(80, 50);
    int index = 0;
    // Closing the window ends the menu with empty text and sets QuitRequested instead of asking
    // the question.
    EXPECT_EQ(Show(index, {WaitFor("Programm Beenden"), Close()}), "");
    EXPECT_EQ(QuitRequested, 1);
}

TEST_F(MainMenuScreens, ClosingTheWindowAtTheQuestionEndsTheMenu) {
    StartTestConsole(80, 50);
    int index = 0;
    EXPECT_EQ(Show(index, {WaitFor("Programm Beenden"), Escape(), WaitFor(kQuestion), Close()}),
              "");
    EXPECT_EQ(QuitRequested, 1);
}

TEST_F(MainMenuScreens, LoopReturnsToTheMenuAfterEachActivity) {
    StartTestConsole(80, 50);
    // "Alfabet" runs the game, left by Escape and "JA"; "Protokoll ansehen"
    // shows the protocol; then the end is confirmed.
    RunScript(Steps(
        {{WaitFor("Programm Beenden"), Return(), WaitFor("WAS KOMMT ALS NAECHSTES?"), Escape(),
          WaitFor("Moechtest Du wirklich abbrechen?"), Left(), Return(),
          WaitFor("Programm Beenden"), Key(SDLK_END, 0), Key(SDLK_UP, 0), Key(SDLK_UP, 0),
          Key(SDLK_UP, 0), Key(SDLK_UP, 0), Key(SDLK_UP, 0), Return(), WaitFor("\"Alfabet\" nach"),
          Return(), WaitGone("\"Alfabet\" nach"), WaitFor("Programm Beenden")},
         LeaveMenu()}));
    RunMainLoop();
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
}

TEST_F(MainMenuScreens, ConfirmedEndPlaysTheSwitchSoundToItsEnd) {
    StartTestConsole(80, 50);
    // The sound's length in ms is its byte count over bytes per second at the mixer's format,
    // taking 2 bytes per sample: 88200 bytes at 44100 Hz stereo give 88200 * 1000 / 176400 = 500
    // ms.
    Mix_Chunk* sound = Mix_LoadWAV((SoundDirectory + "Sounds/Umschalten.wav").c_str());
    ASSERT_NE(sound, nullptr);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
    const Uint32 length = sound->alen * 1000u / static_cast<Uint32>(frequency * channels * 2);
    Mix_FreeChunk(sound);
    ASSERT_GT(length, 100u);

    Uint32 confirmed = 0;
    // The time is taken just before the Return that confirms, so the measured span covers only the
    // sound played on the way out.
    RunScript({WaitFor("Programm Beenden"), Escape(), WaitFor(kQuestion), Left(),
               Call([&] { confirmed = SDL_GetTicks(); }), Return()});
    RunMainLoop();
    const Uint32 ended = SDL_GetTicks();
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
    EXPECT_GE(ended - confirmed, length - 20);  // the sound's length, less a frame or two
    EXPECT_EQ(QuitRequested, 0);                // the end came from the menu, not the window
}

TEST_F(MainMenuScreens, ClosingTheWindowEndsTheLoop) {
    StartTestConsole(80, 50);
    // Closing the window without the question must also end RunMainLoop and leave QuitRequested
    // set.
    RunScript({WaitFor("Programm Beenden"), Close()});
    RunMainLoop();
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
    EXPECT_EQ(QuitRequested, 1);
}
