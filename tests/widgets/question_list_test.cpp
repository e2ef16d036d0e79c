// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The question dialog and the list menu on a real console, driven by scripted
// events and checked cell by cell.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pushed_keys.h"
#include "screen_fill.h"
#include "vidl.h"
#include "widget_console.h"
#include "widgets.h"

namespace {

using QuestionTest = WidgetConsoleTest;
using ListMenuTest = WidgetConsoleTest;

// Every cell of the run has these colours.
::testing::AssertionResult RunColors(int x, int y, int count, int foreground, int background) {
    // The characters are not checked; returning an AssertionResult lets a failure name the first
    // cell that differs and the colours it had.
    for (int i = 0; i < count; ++i) {
        const Cell& cell = CellAt(x + i, y);
        if (cell.foreground != foreground || cell.background != background) {
            return ::testing::AssertionFailure() << "cell " << x + i << "," << y << " is "
                                                 << cell.foreground << " on " << cell.background;
        }
    }
    return ::testing::AssertionSuccess();
}

// ---- Question dialog ---------------------------------------------------------------

const char kAbort[] = "Moechtest Du wirklich abbrechen?";

// Which of the buttons "JA" (35-38) and "NEIN" (41-44) on row 26 is lit.
std::function<void()> Lit(int index) {
    // Index 0 lights "JA", index 1 lights "NEIN", and any other index lights neither; a lit button
    // swaps the box colours to 1 on 15.
    return [=] {
        EXPECT_TRUE(RunColors(35, 26, 4, index == 0 ? 1 : 15, index == 0 ? 15 : 1)) << index;
        EXPECT_TRUE(RunColors(41, 26, 4, index == 1 ? 1 : 15, index == 1 ? 15 : 1)) << index;
    };
}

TEST_F(QuestionTest, AbortQuestionLayout) {
    const std::vector<Cell> before = ScreenBuffer.cells;
    RunScript({Call([&] {
                   // 36 x 8 at (22, 21).
                   EXPECT_TRUE(SameCell(CellAt(22, 21), Cell{219, 15, 1, 0}));
                   EXPECT_TRUE(SameCell(CellAt(57, 28), Cell{219, 15, 1, 0}));
                   // The cells just right of and below the box keep their old contents.
                   EXPECT_TRUE(SameCell(CellAt(58, 21), before[58 + 21 * 80]));
                   EXPECT_TRUE(SameCell(CellAt(22, 29), before[22 + 29 * 80]));
                   EXPECT_EQ(RowText(24, 23, 32), kAbort);
                   EXPECT_TRUE(SameCell(CellAt(24, 23), Cell{'M', 15, 1, 0}));
                   // The two 4-cell buttons and their 2-cell gap span 10 cells centred in the box,
                   // at 22 + (36 - 10) / 2 = 35; "JA" is padded by one cell on each side.
                   EXPECT_EQ(RowText(35, 26, 10),
                             std::string(1, '\0') + "JA" + std::string(3, '\0') + "NEIN");
                   // The question dialog hides the cursor.
                   EXPECT_EQ(Glyphbox_CursorVisible(), 0);
               }),
               Call(Lit(1)), Key(SDLK_LEFT), Call(Lit(0)), Press(SDLK_RETURN, 13)});
    EXPECT_EQ(Glyphbox_Question(kAbort, 1, 0, "", 15, 1, -1, -1, -1, -1), 0);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
    EXPECT_TRUE(SameScreen(before, ScreenBuffer.cells));
}

// Left on the first button and Right on the last do not wrap round: the second Right stays on 1.
TEST_F(QuestionTest, NoWrapAtEitherEnd) {
    RunScript({Key(SDLK_LEFT), Call(Lit(0)), Key(SDLK_RIGHT), Key(SDLK_RIGHT), Call(Lit(1)),
               Press(SDLK_RETURN, 13)});
    EXPECT_EQ(Glyphbox_Question(kAbort, 0, 0, "", 15, 1, -1, -1, -1, -1), 1);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
}

// Escape returns -1 whichever button is lit, when the third argument is 0.
TEST_F(QuestionTest, EscapeCancelsWhateverIsLit) {
    for (int initial : {0, 1}) {
        RunScript({Idle(), Press(SDLK_ESCAPE, 27)});
        EXPECT_EQ(Glyphbox_Question("Bist du sicher?", initial, 0, "", 15, 1, -1, -1, -1, -1), -1);
        EXPECT_TRUE(ScriptDone()) << ScriptFailure();
    }
}

// Turning on the cancel button widens every button to the 9 cells of "ABBRECHEN": 3 * 9 + 2 * 2 =
// 31, placed at 22 + (36 - 31) / 2 = 24, which puts cancel at 24 + 11 + 11 = 46.
TEST_F(QuestionTest, CancelButtonFirstWhenInitialIsMinusOne) {
    // Buttons of 9 cells: span 31, box 36 wide at (22, 21), buttons from 24.
    RunScript({Call([] {
                   EXPECT_EQ(RowText(24, 26, 31),
                             std::string("\0\0\0JA\0\0\0\0\0\0\0\0NEIN\0\0\0\0\0"
                                         "ABBRECHEN",
                                         31));
                   // With an initial index of -1 and cancel turned on, the cancel button is lit
                   // and the first 9 + 2 + 9 = 20 cells are not; Return then returns -1.
                   EXPECT_TRUE(RunColors(46, 26, 9, 1, 15));
                   EXPECT_TRUE(RunColors(24, 26, 20, 15, 1));
               }),
               Press(SDLK_RETURN, 13)});
    EXPECT_EQ(Glyphbox_Question(kAbort, -1, 1, "", 15, 1, -1, -1, -1, -1), -1);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
}

// Without a cancel button, -1 lights nothing; Right from nothing lights nothing, and Left lights
// button 1.
TEST_F(QuestionTest, WithoutCancelMinusOneLightsNothing) {
    RunScript({Call(Lit(-1)), Key(SDLK_RIGHT), Call(Lit(-1)), Key(SDLK_LEFT), Call(Lit(1)),
               Press(SDLK_RETURN, 13)});
    EXPECT_EQ(Glyphbox_Question(kAbort, -1, 0, "", 15, 1, -1, -1, -1, -1), 1);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();

    // Return while nothing is lit returns -1.
    RunScript({Idle(), Press(SDLK_RETURN, 13)});
    EXPECT_EQ(Glyphbox_Question(kAbort, -1, 0, "", 15, 1, -1, -1, -1, -1), -1);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
}

TEST_F(QuestionTest, HeightFollowsTheLines) {
    struct Case {
        std::string text;
        int height;
    };
    // An empty text gives height 5, one line gives 8 and two lines give 9; each box is centred at
    // top = (50 - height) / 2.
    for (const Case& c : {Case{"", 5}, Case{"Eine Zeile", 8}, Case{"Zwei\nZeilen", 9}}) {
        const int top = (50 - c.height) / 2;
        const std::vector<Cell> before = ScreenBuffer.cells;
        RunScript({Call([&] {
                       // Bottom frame row, buttons three rows above it.
                       EXPECT_EQ(CellAt(40, top + c.height - 1).character, 219) << c.height;
                       EXPECT_TRUE(
                           SameCell(CellAt(40, top + c.height), before[40 + (top + c.height) * 80]))
                           << c.height;
                       EXPECT_TRUE(SameCell(CellAt(40, top - 1), before[40 + (top - 1) * 80]));
                       EXPECT_EQ(CellAt(37, top + c.height - 3).character, 'A') << c.height;
                   }),
                   Press(SDLK_ESCAPE, 27)});
        Glyphbox_Question(c.text, 1, 0, "", 15, 1, -1, -1, -1, -1);
        EXPECT_TRUE(ScriptDone()) << ScriptFailure();
        EXPECT_TRUE(SameScreen(before, ScreenBuffer.cells));
    }
}

TEST_F(QuestionTest, SecondLineAndTitle) {
    // The 20-character title is wider than the lines, so the box is 24 wide at x = 28, and two
    // lines make it 9 tall at y = (50 - 9) / 2 = 20.
    RunScript({Call([] {
                   // Title of 20 wins: box 24 x 9 at (28, 20).
                   EXPECT_EQ(RowText(30, 20, 20), "ABCDEFGHIJKLMNOPQRST");
                   EXPECT_EQ(RowText(30, 22, 4), "eins");
                   EXPECT_EQ(RowText(30, 23, 4), "zwei");
                   // The row after the second line is padding.
                   EXPECT_EQ(CellAt(30, 24).character, 0);
               }),
               Press(SDLK_ESCAPE, 27)});
    Glyphbox_Question("eins\nzwei", 1, 0, "ABCDEFGHIJKLMNOPQRST", 15, 1, -1, -1, -1, -1);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
}

// A close request answers with the button that was lit, here 1, and leaves the request set.
TEST_F(QuestionTest, QuitAnswersTheLitButton) {
    RunScript({Close()});
    EXPECT_EQ(Glyphbox_Question(kAbort, 1, 0, "", 15, 1, -1, -1, -1, -1), 1);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
    EXPECT_EQ(QuitRequested, 1);
    // With the request pending the next dialog shows one frame and returns.
    RunScript({});
    // With the request still pending, the dialog presents one frame and returns its initial index,
    // 0.
    EXPECT_EQ(Glyphbox_Question(kAbort, 0, 0, "", 15, 1, -1, -1, -1, -1), 0);
    EXPECT_EQ(FramesPresented(), 1);
}

TEST_F(QuestionTest, ButtonRowExitKeysAndSelection) {
    // The filled rectangle gives cell (10, 10) the colours 7 on 0 that the button row takes by
    // default.
    Glyphbox_FillRect(' ', 10, 10, 40, 10, 7, 0, 0);
    const std::vector<std::string> labels = {"A", "BBB", "CC"};
    struct Case {
        int exitKeys;
        int key;
        int result;
    };
    for (Case c : {Case{kExitReturn, SDLK_KP_ENTER, 1}, Case{kExitUp, SDLK_UP, 2},
                   Case{kExitDown, SDLK_DOWN, 4}, Case{kExitReturn, SDLK_ESCAPE, 0}}) {
        // Right moves the selection from 0 to 1 before the exit key is pressed.
        RunScript({Key(SDLK_RIGHT), Call([] {
                       // Default colours from the cell at (10, 10): 7 on 0, lit 0 on 7.
                       EXPECT_EQ(RowText(10, 10, 13), " A   BBB  CC ");
                       EXPECT_TRUE(RunColors(10, 10, 3, 7, 0));
                       EXPECT_TRUE(RunColors(15, 10, 3, 0, 7));
                       EXPECT_TRUE(RunColors(20, 10, 3, 7, 0));
                   }),
                   Press(c.key)});
        // Starting the selection at 99 shows that the button row always overwrites it.
        int selection = 99;
        EXPECT_EQ(Glyphbox_ButtonRow(labels, selection, 10, 10, 0, -1, -1, -1, -1, c.exitKeys),
                  c.result);
        EXPECT_TRUE(ScriptDone()) << c.key << ": " << ScriptFailure();
        // Escape sets the selection to -1 and returns 0; every other exit keeps selection 1 and
        // returns 1, 2 or 4 for Enter, Up or Down.
        EXPECT_EQ(selection, c.key == SDLK_ESCAPE ? -1 : 1);
    }
}

// ---- List menu ---------------------------------------------------------------------

// 34 entries like the main menu's: empty separators, several initials twice.
std::vector<std::string> MenuEntries() {
    // Entries 3, 5 and 12 start with M or m, entry 33 is the only one that starts with P, and
    // entries 9 and 20 are empty.
    std::vector<std::string> items;
    items.reserve(34);
    for (int i = 0; i < 34; ++i) items.push_back("Eintrag " + std::to_string(i));
    items[3] = "Mal 2";
    items[5] = "minus bis 20";
    items[9] = "";
    items[12] = "Mal 3";
    items[20] = "";
    items[33] = "Programm Beenden";
    return items;
}

// Draws the list menu with the main menu's arguments: 32 is the entry width seen in every row
// check, and the optional colour table is passed through as given.
int MainMenu(const std::vector<std::string>& items, int escapeAllowed, int initial,
             const ColorTable* table = nullptr) {
    return Glyphbox_MenuBox(items, "", escapeAllowed, initial, 32, 6, 8, 4, 15, 6, 8, 0, 20, 1,
                            table);
}

TEST_F(ListMenuTest, MainMenuFitsOn80x50) {
    const std::vector<std::string> items = MenuEntries();
    RunScript({Call([&] {
                   // 36 x 38 at (22, 6); entries on rows 8 to 41 from column 24.
                   EXPECT_TRUE(SameCell(CellAt(22, 6), Cell{219, 6, 8, 0}));
                   EXPECT_TRUE(SameCell(CellAt(57, 43), Cell{219, 6, 8, 0}));
                   // The cells just left of and below the box still hold 177.
                   EXPECT_EQ(CellAt(21, 6).character, 177);
                   EXPECT_EQ(CellAt(22, 44).character, 177);
                   for (int i = 0; i < 34; ++i) {
                       const std::string& text = items[static_cast<size_t>(i)];
                       // Every entry, including the empty separators, is padded with spaces to the
                       // full 32 cells.
                       EXPECT_EQ(RowText(24, 8 + i, 32), text + std::string(32 - text.size(), ' '));
                   }
                   // The lit entry is drawn 4 on 15, and the others are drawn 6 on 8.
                   EXPECT_TRUE(RunColors(24, 8, 32, 4, 15));
                   EXPECT_TRUE(RunColors(24, 9, 32, 6, 8));
               }),
               Key(SDLK_DOWN), Call([] {
                   EXPECT_TRUE(RunColors(24, 8, 32, 6, 8));
                   EXPECT_TRUE(RunColors(24, 9, 32, 4, 15));
               }),
               Press(SDLK_RETURN, 13)});
    EXPECT_EQ(MainMenu(items, 1, 0), 1);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
}

TEST_F(ListMenuTest, WrapsAtBothEnds) {
    // Up from entry 0 wraps to 33 on row 8 + 33 = 41, Down wraps back to 0, and the last Up
    // selects 33 again.
    RunScript({Key(SDLK_UP), Call([] { EXPECT_TRUE(RunColors(24, 41, 32, 4, 15)); }),
               Key(SDLK_DOWN), Call([] { EXPECT_TRUE(RunColors(24, 8, 32, 4, 15)); }), Key(SDLK_UP),
               Press(SDLK_RETURN, 13)});
    EXPECT_EQ(MainMenu(MenuEntries(), 1, 0), 33);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
}

// An arrow tapped while the program was busy: the compat layer queues press and
// release together, then repeats the press with the key up in the keyboard
// state. The highlight moves one entry.
TEST_F(ListMenuTest, TapWithTheLayersRepeatsMovesOneEntry) {
    const struct {
        int key, initial, chosen;
    } cases[] = {{SDLK_DOWN, 0, 1}, {SDLK_UP, 5, 4}, {SDLK_DOWN, 33, 0}, {SDLK_UP, 0, 33}};
    for (const auto& c : cases) {
        const SDL_Event down = KeyDownEvent(c.key);
        // The down events queued after the key-up, and the lone down pumped after the idle frames,
        // must not move the highlight again, or the menu would answer more than one entry away
        // from the start.
        RunScript({Pumped({down, KeyUpEvent(c.key), down, down}), Idle(3), Pumped({down}), Idle(3),
                   Press(SDLK_RETURN, 13)});
        EXPECT_EQ(MainMenu(MenuEntries(), 1, c.initial), c.chosen)
            << c.key << " from " << c.initial;
        EXPECT_TRUE(ScriptDone()) << ScriptFailure();
    }
}

struct JumpCase {
    const char* name;
    int initial;
    int chosen;
    std::vector<int> letters;
};

TEST_F(ListMenuTest, LetterJumps) {
    // A letter jumps to the next entry after the current one that starts with it, in either case,
    // and wraps round. From 0, two m's go to 3 and then 5; from 12, an m wraps to 3; a letter that
    // starts no entry leaves the highlight where it is.
    const JumpCase cases[] = {
        {"first and second entry with M", 0, 5, {SDLK_m, SDLK_m}},
        {"lower-case initial matches too", 4, 5, {SDLK_m}},
        {"wraps round to the first", 12, 3, {SDLK_m}},
        {"own entry when it is the only one", 33, 33, {SDLK_p}},
        {"no entry with that initial", 7, 7, {SDLK_x}},
        {"home and end", 7, 33, {SDLK_HOME, SDLK_END}},
    };
    for (const JumpCase& c : cases) {
        UiScript keys;
        // The key symbol doubles as the typed character, so SDLK_m types a lower-case 'm'.
        for (const int letter : c.letters) keys.push_back(Key(letter, letter));
        RunScript(Steps({keys, {Press(SDLK_RETURN, 13)}}));
        EXPECT_EQ(MainMenu(MenuEntries(), 1, c.initial), c.chosen) << c.name;
        EXPECT_TRUE(ScriptDone()) << c.name << ": " << ScriptFailure();
    }
}

TEST_F(ListMenuTest, EscapeAllowedOrNot) {
    RunScript({Key(SDLK_DOWN), Press(SDLK_ESCAPE, 27)});
    // When escape is allowed, Escape returns -1.
    EXPECT_EQ(MainMenu(MenuEntries(), 1, 0), -1);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
    // The page stays drawn, without highlight.
    EXPECT_EQ(RowText(24, 9, 9), "Eintrag 1");
    EXPECT_TRUE(RunColors(24, 9, 32, 6, 8));

    // When escape is not allowed, the Escape is ignored and Return still answers the entry lit by
    // Down.
    RunScript({Key(SDLK_DOWN), Key(SDLK_ESCAPE, 27), Press(SDLK_RETURN, 13)});
    EXPECT_EQ(MainMenu(MenuEntries(), 0, 0), 1);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
}

TEST_F(ListMenuTest, ColourTableBlinksAndKeepsItsColourUnderTheHighlight) {
    // Every entry starts with colour 6; entry 0 gets -6 and entry 1 gets 2.
    ColorTable table(34, 6);
    table[0] = -6;
    table[1] = 2;
    RunScript({Call([] {
                   // A negative entry -6 draws the entry as foreground 6 with the fourth cell
                   // field set to 2 across all 32 cells, and the highlight's background 15 leaves
                   // that foreground alone.
                   EXPECT_TRUE(SameCell(CellAt(24, 8), Cell{'E', 6, 15, 2}));
                   EXPECT_TRUE(SameCell(CellAt(55, 8), Cell{' ', 6, 15, 2}));
                   EXPECT_TRUE(SameCell(CellAt(24, 9), Cell{'E', 2, 8, 0}));
               }),
               Key(SDLK_DOWN), Call([] {
                   // Once the highlight moves away, entry 0 keeps foreground 6 and field 2 over
                   // the normal background 8, while entry 1 keeps its table colour 2 and only its
                   // background turns 15.
                   EXPECT_TRUE(SameCell(CellAt(24, 8), Cell{'E', 6, 8, 2}));
                   EXPECT_TRUE(SameCell(CellAt(24, 9), Cell{'E', 2, 15, 0}));
               }),
               Press(SDLK_RETURN, 13)});
    EXPECT_EQ(MainMenu(MenuEntries(), 1, 0, &table), 1);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
}

TEST_F(ListMenuTest, LongEntryEndsInDots) {
    std::vector<std::string> items = MenuEntries();
    items[2] = "Dieser Eintrag ist genau vierzig Zeichen";
    ASSERT_EQ(items[2].size(), 40u);
    // An entry longer than 32 cells keeps its first 29 characters followed by "...", which makes
    // 32 cells.
    RunScript({Call([&] { EXPECT_EQ(RowText(24, 10, 32), items[2].substr(0, 29) + "..."); }),
               Press(SDLK_RETURN, 13)});
    EXPECT_EQ(MainMenu(items, 1, 2), 2);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
}

TEST_F(ListMenuTest, QuitGivesMinusOne) {
    RunScript({Key(SDLK_DOWN), Close()});
    // A close request returns -1 even when escape is not allowed.
    EXPECT_EQ(MainMenu(MenuEntries(), 0, 0), -1);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
    EXPECT_EQ(QuitRequested, 1);
    // Already pending: one frame, then -1.
    RunScript({});
    // With the request pending, the menu presents one frame and returns -1 without waiting.
    EXPECT_EQ(MainMenu(MenuEntries(), 0, 4), -1);
    EXPECT_EQ(FramesPresented(), 1);
}

TEST_F(ListMenuTest, InitialIndexOutsideTheListStartsAtAnEnd) {
    for (int initial : {-5, 99}) {
        RunScript({Press(SDLK_RETURN, 13)});
        // An initial index below 0 starts on entry 0, and one past the end starts on the last
        // entry, 33; Return answers that entry.
        EXPECT_EQ(MainMenu(MenuEntries(), 1, initial), initial < 0 ? 0 : 33);
        EXPECT_TRUE(ScriptDone()) << ScriptFailure();
    }
}

// ---- The same menu on 80 x 25: pages of 16 ---------------------------------------

// Box 36 x 20 at (22, 2): entries on rows 4 to 19.
std::function<void()> PageShows(int start, int litRow) {
    // Checks one page of 16 rows starting at entry start, with the highlight on row litRow; rows
    // past the last entry must be blank.
    return [=] {
        const std::vector<std::string> items = MenuEntries();
        for (int k = 0; k < 16; ++k) {
            const std::string text =
                start + k < 34 ? items[static_cast<size_t>(start) + static_cast<size_t>(k)]
                               : std::string();
            EXPECT_EQ(RowText(24, 4 + k, 32), text + std::string(32 - text.size(), ' '))
                << "page " << start << " row " << k;
            const bool lit = k == litRow;
            EXPECT_TRUE(RunColors(24, 4 + k, 32, lit ? 4 : 6, lit ? 15 : 8))
                << "page " << start << " row " << k;
        }
    };
}

// On 80 x 25 the box holds 16 entries, so it is 20 tall at y = (25 - 20) / 2 = 2. Single steps
// scroll the page by one line at a time, while PageUp and PageDown move 16 entries, stopping at 0
// and 33. Those jumps, and Home, End and letter jumps, show the aligned page that starts at a
// multiple of 16, as when 30 lands on page 16 at row 14.
TEST_F(ListMenuTest, SmallScreenScrollsAndJumpsByAlignedPages) {
    ASSERT_NO_FATAL_FAILURE(StartConsole(80, 25));
    Glyphbox_Clear(177, 6, 2, 0);
    // Before any key, the frame corners at (22, 2) and (57, 21) are drawn, and row 22 below the
    // box still shows the 177 fill.
    RunScript(Steps({{Call([] {
                          EXPECT_TRUE(SameCell(CellAt(22, 2), Cell{219, 6, 8, 0}));
                          EXPECT_TRUE(SameCell(CellAt(57, 21), Cell{219, 6, 8, 0}));
                          EXPECT_EQ(CellAt(22, 22).character, 177);
                      }),
                      Call(PageShows(0, 0))},
                     UiScript(15, Key(SDLK_DOWN)),
                     {Call(PageShows(0, 15)),                          //
                      Key(SDLK_DOWN),         Call(PageShows(1, 15)),  // entry 16, scrolled by one
                      Key(SDLK_UP),           Key(SDLK_UP),
                      Call(PageShows(1, 13)),                           // entry 14
                      Key(SDLK_PAGEDOWN),     Call(PageShows(16, 14)),  // 14 + 16 = 30
                      Key(SDLK_PAGEDOWN),     Call(PageShows(32, 1)),   // at most 33
                      Key(SDLK_PAGEUP),       Call(PageShows(16, 1)),   // 33 - 16 = 17
                      Key(SDLK_PAGEUP),       Call(PageShows(0, 1)),    // 1
                      Key(SDLK_PAGEUP),       Call(PageShows(0, 0)),    // at least 0
                      Key(SDLK_UP),           Call(PageShows(32, 1)),   // wrap to 33
                      Key(SDLK_DOWN),         Call(PageShows(0, 0)),    // wrap to 0
                      Key(SDLK_END),          Call(PageShows(32, 1)),   //
                      Key(SDLK_HOME),         Call(PageShows(0, 0)),    //
                      Key(SDLK_PAGEDOWN),     Call(PageShows(16, 0)),   // 16
                      Key(SDLK_UP),           Call(PageShows(15, 0)),   // scrolled back by one
                      Key(SDLK_p, 'p'),       Call(PageShows(32, 1)),   // "Programm Beenden"
                      Key(SDLK_m, 'm'),       Call(PageShows(0, 3)),    // wraps to "Mal 2"
                      Press(SDLK_RETURN, 13)}}));
    // The last step, m from 33, wraps to entry 3, "Mal 2", which Return answers.
    EXPECT_EQ(MainMenu(MenuEntries(), 1, 0), 3);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
}

TEST_F(ListMenuTest, InitialIndexLandsOnItsAlignedPage) {
    ASSERT_NO_FATAL_FAILURE(StartConsole(80, 25));
    Glyphbox_Clear(177, 6, 2, 0);
    // Entry 20 opens on the aligned page 16, at row 20 - 16 = 4.
    RunScript({Call(PageShows(16, 4)), Press(SDLK_RETURN, 13)});
    EXPECT_EQ(MainMenu(MenuEntries(), 1, 20), 20);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
}

}  // namespace

namespace {
// A maximum of rows taller than the screen gives a box of the screen's height.
TEST_F(ListMenuTest, BoxNeverTallerThanTheScreen) {
    ASSERT_NO_FATAL_FAILURE(StartConsole(80, 25));
    Glyphbox_Clear(177, 6, 2, 0);
    // Setting the request first makes the menu draw its page, present one frame and return -1, so
    // the drawn box can be checked with an empty script.
    QuitRequested = 1;  // draw, present one frame, return
    RunScript({});
    // This call passes 100 where MainMenu passes 20.
    EXPECT_EQ(Glyphbox_MenuBox(MenuEntries(), "", 1, 0, 32, 6, 8, 4, 15, 6, 8, 0, 100, 1), -1);
    // The frame runs from row 0 to row 24, the full height of the screen.
    EXPECT_TRUE(SameCell(CellAt(22, 0), Cell{219, 6, 8, 0}));
    EXPECT_TRUE(SameCell(CellAt(22, 24), Cell{219, 6, 8, 0}));
    EXPECT_EQ(RowText(24, 21, 10), "Eintrag 19");  // page of 21 entries from row 2
}
}  // namespace
