// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The alphabet game in a real window, driven key by key from the frame hook.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "alphabet_game.h"
#include "glyphbox.h"
#include "platform_files.h"
#include "profile.h"
#include "program_dir.h"
#include "pushed_keys.h"
#include "settings.h"
#include "sound_support.h"
#include "text_match.h"
#include "ui_driver.h"
#include "vidl.h"
#include "vidl_testing.h"

namespace {
constexpr int kRow = 25;  // the letter row on 80 x 50
constexpr int kGreen = 10;
constexpr int kRed = 12;
// Frames of the two answer sounds, told apart by their length while they play.
constexpr int kRightFrames = 88200;
constexpr int kWrongFrames = 97020;

int Column(char letter) {
    return 14 + 2 * (letter - 'a');
}

// Set when a key goes to the running wait, cleared once the game hid the
// cursor again (it took the key) or left a question on its letter.
bool keyInFlight = false;

// Ready while the game waits for a key that it has not been given yet: a key
// pushed then is seen by this wait, not dropped by the next one.
UiStep WaitingForKey() {
    return WaitUntil([] {
        if (!Glyphbox_CursorVisible()) keyInFlight = false;
        return !keyInFlight && Glyphbox_CursorVisible() != 0;
    });
}

UiStep Letter(char c) {
    return Key(KeySymbolOf(c), c);
}

void AddKey(UiScript& steps, const UiStep& key) {
    steps.push_back(WaitingForKey());
    steps.push_back(Call([] { keyInFlight = true; }));
    steps.push_back(key);
}

// Escape, then "JA" (one step left of the preselected "NEIN").
void AddAbort(UiScript& steps) {
    AddKey(steps, Escape());
    steps.push_back(WaitFor("Moechtest Du wirklich abbrechen?"));
    steps.push_back(Left());
    steps.push_back(Return());
}

// The length of the chunk on the first playing channel, 0 when none plays.
int PlayingFrames() {
    for (int channel = 0; channel < 16; ++channel) {
        if (Mix_Playing(channel) == 0) continue;
        const Mix_Chunk* chunk = Mix_GetChunk(channel);
        if (chunk) return static_cast<int>(chunk->alen / 4);
    }
    return 0;
}

// The protocol's one line for an aborted game with `right` right answers.
std::string AbortLine(int right) {
    char percent[16];
    std::snprintf(percent, sizeof percent, "%.1f", right * 100.0 / 25.0);
    std::string escaped;
    for (const char* c = percent; *c != '\0'; ++c) {
        if (*c == '.') escaped += '\\';
        escaped += *c;
    }
    return "^[^\n]* \"Alfabet\" nach \\d+\\.\\d Minuten abgebrochen \\(" + escaped + "%\\)\n$";
}

class AlphabetGame : public testing::Test {
protected:
    void SetUp() override {
        WriteTestWav(dir.path + "Sounds/Sounds/Blupp kurz 2.wav", kRightFrames);
        WriteTestWav(dir.path + "Sounds/Sounds/Blupp kurz 3.wav", kWrongFrames);
        dir.Use();
        PlayerName = "ANNA";
        StartTestConsole(80, 50, 1280, 1024);
    }
    void TearDown() override { StopTestConsole(); }

    // Runs one game with the script; the last snapshot is the screen after it.
    void Play(const UiScript& steps) {
        keyInFlight = false;
        RunScript(steps);
        RunAlphabetGame();
        Vidl_SetFrameHook(nullptr);
        ASSERT_TRUE(ScriptDone()) << ScriptFailure();
    }

    std::string Protocol() const { return dir.Read("Protocols/ANNA.txt"); }

    TempProgramDir dir;
};

struct CellCase {
    int x, y;
    int character, foreground, background;
};
}  // namespace

TEST_F(AlphabetGame, FirstScreenOnEightyByFifty) {
    UiScript steps = {WaitingForKey(), Snap(),
                      Call([] { EXPECT_EQ(Glyphbox_CursorVisible(), 1); })};
    AddAbort(steps);
    Play(steps);
    ASSERT_EQ(Snapshots().size(), 1u);
    const std::vector<Cell>& screen = Snapshots()[0];

    const char* const picture[4] = {" ____ ____ ____ ", "||A |||B |||C ||", "||__|||__|||__||",
                                    "|/__\\|/__\\|/__\\|"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(RowText(screen, 4 + i).substr(32, 16), picture[i]);
        EXPECT_EQ(CellAt(screen, 32, 4 + i).foreground, 15);
        EXPECT_EQ(CellAt(screen, 47, 4 + i).background, 1);
        EXPECT_EQ(CellAt(screen, 31, 4 + i).character, 177);
        EXPECT_EQ(CellAt(screen, 48, 4 + i).character, 177);
    }
    EXPECT_EQ(RowText(screen, 21).substr(28, 24), "WAS KOMMT ALS NAECHSTES?");
    EXPECT_EQ(RowText(screen, 29).substr(24, 32), "DRUECKE A BIS Z AUF DER TASTATUR");

    const CellCase cells[] = {
        {0, 0, 177, 1, 9},
        {79, 49, 177, 1, 9},  // the blue pattern
        {28, 21, 'W', 15, 9},
        {24, 29, 'D', 15, 9},  // texts keep the pattern's blue
        {27, 21, 177, 1, 9},
        {56, 29, 177, 1, 9},                  //
        {Column('a'), kRow, 'A', kGreen, 9},  // A at once, light green
        {Column('b'), kRow, 0, 15, 9},        // blank slots B to Z
        {Column('z'), kRow, 0, 15, 9},        //
        {Column('a') + 1, kRow, 177, 1, 9},   // the pattern between the slots
        {Column('a') - 1, kRow, 177, 1, 9},   //
        {Column('z') + 1, kRow, 177, 1, 9},   //
    };
    for (const CellCase& c : cells) {
        const Cell& cell = CellAt(screen, c.x, c.y);
        EXPECT_EQ(cell.character, c.character) << c.x << "," << c.y;
        EXPECT_EQ(cell.foreground, c.foreground) << c.x << "," << c.y;
        EXPECT_EQ(cell.background, c.background) << c.x << "," << c.y;
        EXPECT_EQ(cell.blink, 0) << c.x << "," << c.y;
    }
    for (char letter = 'b'; letter <= 'z'; ++letter) {
        EXPECT_EQ(CellAt(screen, Column(letter), kRow).character, 0) << letter;
    }
    EXPECT_EQ(Glyphbox_CursorVisible(), 0);
}

// Each case presses its keys while the game runs, then aborts; the letters
// drawn and the right answers counted in the protocol line tell what happened.
struct KeyCase {
    const char* name;
    std::string keys;  // letters; '\x1b' opens the question and answers "NEIN"
    std::vector<std::pair<char, int>> drawn;  // letter slot and its colour
    std::vector<char> blank;                  // slots still empty
    int right;                                // counted in the abort line
};

TEST_F(AlphabetGame, KeysChangeLettersAndCounts) {
    const KeyCase cases[] = {
        {"x while A shows", "x", {{'a', kGreen}, {'b', kRed}}, {'c'}, 0},
        {"x, then c as the next letter", "xc", {{'b', kRed}, {'c', kGreen}}, {'d'}, 1},
        {"capital B ignored", "B", {{'a', kGreen}}, {'b'}, 0},
        {"a counts as wrong", "a", {{'b', kRed}}, {'c'}, 0},
        {"a, then b is wrong too", "ab", {{'b', kRed}, {'c', kRed}}, {'d'}, 0},
        {"digits, Return, blank ignored", "1\r ", {{'a', kGreen}}, {'b'}, 0},
        {"Escape and NEIN",
         "b\x1b"
         "c",
         {{'b', kGreen}, {'c', kGreen}},
         {'d'},
         2},
        {"three right, one wrong", "bcdq", {{'d', kGreen}, {'e', kRed}}, {'f'}, 3},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write("Protocols/ANNA.txt", "");
        UiScript steps;
        for (const char key : c.keys) {
            if (key == '\x1b') {
                AddKey(steps, Escape());
                steps.push_back(WaitFor("Moechtest Du wirklich abbrechen?"));
                steps.push_back(Return());
                steps.push_back(WaitGone("Moechtest Du wirklich abbrechen?"));
                steps.push_back(Call([] { keyInFlight = false; }));
            } else {
                AddKey(steps, Letter(key));
            }
        }
        steps.push_back(WaitingForKey());
        steps.push_back(Snap());
        AddAbort(steps);
        Play(steps);
        ASSERT_EQ(Snapshots().size(), 1u);
        const std::vector<Cell>& screen = Snapshots()[0];
        for (const auto& [letter, colour] : c.drawn) {
            EXPECT_EQ(CellAt(screen, Column(letter), kRow).character, letter - 'a' + 'A') << letter;
            EXPECT_EQ(CellAt(screen, Column(letter), kRow).foreground, colour) << letter;
        }
        for (const char letter : c.blank) {
            EXPECT_EQ(CellAt(screen, Column(letter), kRow).character, 0) << letter;
        }
        EXPECT_TRUE(ContainsMatch(Protocol(), AbortLine(c.right))) << Protocol();
    }
}

TEST_F(AlphabetGame, RightAndWrongSounds) {
    std::vector<int> heard;
    const auto listen = [&heard] {
        return UiScript{WaitUntil([] { return PlayingFrames() != 0; }),
                        Call([&heard] { heard.push_back(PlayingFrames()); }), Call([] {
                            // The game took the key before its sound started.
                            Mix_HaltChannel(-1);
                            keyInFlight = false;
                        })};
    };
    UiScript steps;
    AddKey(steps, Letter('b'));
    steps = Steps({steps, listen()});
    AddKey(steps, Letter('x'));
    steps = Steps({steps, listen()});
    AddAbort(steps);
    Play(steps);
    EXPECT_EQ(heard, (std::vector<int>{kRightFrames, kWrongFrames}));
}

TEST_F(AlphabetGame, JaAtDAfterThreeRightAbortsWithTheRestWrong) {
    UiScript steps;
    for (const char key : std::string("bcd")) AddKey(steps, Letter(key));
    AddAbort(steps);
    Play(steps);
    const std::string protocol = Protocol();
    EXPECT_TRUE(ContainsMatch(protocol, AbortLine(3))) << protocol;
    // An aborted run shows nothing and touches no score.
    EXPECT_EQ(IniReadString("HIGHSCORE_ANNA", "ALFABET_PERCENT", "none", SettingsFile), "none");
    // The screen stays as the game left it: D drawn again, E never reached.
    EXPECT_EQ(CellAt(ScreenBuffer.cells, Column('d'), kRow).character, 'D');
    EXPECT_EQ(CellAt(ScreenBuffer.cells, Column('d'), kRow).foreground, kGreen);
    EXPECT_EQ(CellAt(ScreenBuffer.cells, Column('e'), kRow).character, 0);
}

TEST_F(AlphabetGame, AllLettersRight) {
    UiScript steps;
    for (char key = 'b'; key <= 'z'; ++key) AddKey(steps, Letter(key));
    // The last frame before the evaluation, whose box then covers the row.
    std::vector<Cell> last;
    steps.push_back(WaitUntil([&last] {
        if (CellAt(ScreenBuffer.cells, Column('z'), kRow).character != 'Z') return false;
        last = ScreenBuffer.cells;
        return true;
    }));
    steps.push_back(WaitFor("Du hast 100% richtig beantwortet !"));
    steps.push_back(Return());
    Play(steps);

    ASSERT_FALSE(last.empty());
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        EXPECT_EQ(CellAt(last, Column(letter), kRow).character, letter - 'a' + 'A') << letter;
        EXPECT_EQ(CellAt(last, Column(letter), kRow).foreground, kGreen) << letter;
    }
    EXPECT_TRUE(ContainsMatch(Protocol(),
                              "\"Alfabet\" \\d+\\.\\d Minuten gespielt \\(Note 1, 100\\.0%\\)\n$"))
        << Protocol();
    EXPECT_EQ(IniReadInt("HIGHSCORE_ANNA", "ALFABET_GRADE", "0", SettingsFile), 1);
}

// A closed window ends the game as an aborted run and leaves the quit request
// for the main loop, which then shuts the program down.
TEST_F(AlphabetGame, ClosedWindowAbortsTheRun) {
    struct CloseCase {
        const char* name;
        bool inQuestion;
    };
    for (const CloseCase& c : {CloseCase{"while waiting for a letter", false},
                               CloseCase{"in the abort question", true}}) {
        SCOPED_TRACE(c.name);
        dir.Write("Protocols/ANNA.txt", "");
        UiScript steps;
        AddKey(steps, Letter('b'));
        // The old key of the wait must not count as a second letter.
        if (c.inQuestion) {
            AddKey(steps, Escape());
            steps.push_back(WaitFor("Moechtest Du wirklich abbrechen?"));
            steps.push_back(Close());
        } else {
            steps.push_back(WaitingForKey());
            steps.push_back(Close());
        }
        Play(steps);
        EXPECT_EQ(QuitRequested, 1);
        EXPECT_TRUE(ContainsMatch(Protocol(), AbortLine(1))) << Protocol();
        QuitRequested = 0;
    }
}
