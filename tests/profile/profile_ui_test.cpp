// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "full_disk.h"
#include "journals.h"
#include "password.h"
#include "platform_files.h"
#include "profile.h"
#include "program_dir.h"
#include "settings.h"
#include "text_match.h"
#include "ui_driver.h"
#include "vidl.h"

namespace fs = std::filesystem;

namespace {
const char* const kNamePrompt = "Hallo. Wie heisst du?";
const char* const kPasswordPrompt = "Bitte Passwort eingeben :";
// This is a regular-expression prefix for each protocol line: two digits, a dot, two digits, a dot
// and four digits, then a space, three colon-separated pairs of digits and a final space.
// ProtocolIs matches it through MatchesWhole.
const std::string kStamp = "\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d ";

// Types `text` into the box showing `prompt` and confirms it.
UiScript Answer(const std::string& prompt, const std::string& text) {
    // The script waits until the prompt is on screen so that typing cannot start before the box
    // exists. It then types the text and presses Return; Steps joins the three parts in order.
    return Steps({{WaitFor(prompt)}, Type(text), {Return()}});
}

// This fixture drives the profile dialogs in-process. Each test writes a settings file into its
// own TempProgramDir, queues a UiScript with RunScript and calls the profile function. It then
// checks ScriptDone, the global PlayerName, the settings and the protocol files.
class ProfileScreens : public testing::Test {
protected:
    // dir.Use() makes this test's directory the one in use. PlayerName is a global and would
    // otherwise carry the previous test's name.
    void SetUp() override {
        dir.Use();
        PlayerName = "";
        StartTestConsole();
    }
    void TearDown() override {
        // The fixture waits for the computer voice before freeing its bank, in the same order as
        // the tests that read ComputerVoiceBank.count only after WaitForComputerVoice.
        WaitForComputerVoice();
        Vidl_FreeSoundBank(ComputerVoiceBank);
        StopTestConsole();
    }

    std::string General(const char* key) const {
        return IniReadString("GENERAL", key, "<none>", SettingsFile);
    }
    // The protocol files present, by name.
    std::vector<std::string> Protocols() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path + "Protocols")) {
            // The .keep placeholder is skipped, so a directory without protocols gives an empty
            // list. Sorting makes the comparison with an expected vector independent of directory
            // order.
            if (entry.path().filename() != ".keep") names.push_back(entry.path().filename());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    bool ProtocolIs(const std::string& name, const std::string& lines) const {
        return MatchesWhole(dir.Read("Protocols/" + name + ".txt"), lines);
    }

    TempProgramDir dir;
};
}  // namespace

// On a first start with no stored name, the run count goes from 4 to 5 before the name box
// appears. An empty Return is refused, and "anna" is then stored and logged as ANNA.
TEST_F(ProfileScreens, FirstStartAsksTheNameOnTheMenuPatternAndStoresIt) {
    dir.WriteSettings("[GENERAL]\nRUN_COUNT=4\n");
    std::string runCountDuringDialog;
    RunScript(Steps(
        {{WaitFor(kNamePrompt), Snap(), Call([&] { runCountDuringDialog = General("RUN_COUNT"); })},
         // An empty confirmation is refused: the box stays.
         {Return()},
         Answer(kNamePrompt, "anna")}));
    InitPlayerProfile();
    ASSERT_TRUE(ScriptDone()) << ScriptFailure();

    // This value was read inside the script while the name box was open, so the count had already
    // been written before the dialog.
    EXPECT_EQ(runCountDuringDialog, "5");
    EXPECT_EQ(PlayerName, "ANNA");
    EXPECT_EQ(General("PLAYER_NAME"), "ANNA");
    // Exactly one protocol file exists, and it is named after the new upper-cased name.
    EXPECT_EQ(Protocols(), std::vector<std::string>{"ANNA.txt"});
    EXPECT_TRUE(ProtocolIs("ANNA", kStamp + "Name auf ANNA geaendert\n"));
    // No password box on a first start; the menu pattern lies behind the name box.
    const std::vector<Cell>& screen = Snapshots().at(0);
    EXPECT_EQ(ScreenText(screen).find(kPasswordPrompt), std::string::npos);
    // Two corners and one cell near the top middle must all hold the same character and colours,
    // which shows that the pattern fills the screen around the box.
    for (const auto& [x, y] : {std::pair{0, 0}, {79, 49}, {40, 2}}) {
        EXPECT_EQ(CellAt(screen, x, y).character, 177);
        EXPECT_EQ(CellAt(screen, x, y).foreground, 6);
        EXPECT_EQ(CellAt(screen, x, y).background, 2);
    }
    // Every readable file of Sounds/Computer is in the bank.
    int files = 0;
    // Only .wav entries are counted. Comparing this count with ComputerVoiceBank.count after
    // WaitForComputerVoice shows that each of them was loaded.
    for (const auto& entry : fs::directory_iterator(dir.path + "Sounds/Computer")) {
        files += entry.path().extension() == ".wav";
    }
    EXPECT_GT(files, 0);
    WaitForComputerVoice();
    EXPECT_EQ(ComputerVoiceBank.count, files);
}

// A name taken from the command line skips the dialog and sets PlayerName for this run. The stored
// name stays ANNA, no protocol is written, and the run count still goes from 1 to 2.
TEST_F(ProfileScreens, CommandLineNameIsUsedButNotStored) {
    dir.WriteSettings("[GENERAL]\nPLAYER_NAME=ANNA\nRUN_COUNT=1\n");
    ASSERT_EQ(TakeCommandLineName("tim"), 1);
    RunScript({});
    InitPlayerProfile();
    ASSERT_TRUE(ScriptDone()) << ScriptFailure();  // no dialog
    EXPECT_EQ(PlayerName, "TIM");
    EXPECT_EQ(General("PLAYER_NAME"), "ANNA");
    EXPECT_EQ(General("RUN_COUNT"), "2");
    EXPECT_TRUE(Protocols().empty());
}

// A stored lower-case name is used unchanged at start, and a settings file without RUN_COUNT gets
// a count of 1.
TEST_F(ProfileScreens, StoredNameIsUsedAsStored) {
    dir.WriteSettings("[GENERAL]\nPLAYER_NAME=anna\n");
    RunScript({});
    InitPlayerProfile();
    ASSERT_TRUE(ScriptDone()) << ScriptFailure();
    EXPECT_EQ(PlayerName, "anna");
    EXPECT_EQ(General("RUN_COUNT"), "1");
}

// 2147483647 is the largest 32-bit signed int. The count is not raised past it and is written back
// unchanged.
TEST_F(ProfileScreens, RunCountAtItsLimitStaysThere) {
    dir.WriteSettings("[GENERAL]\nPLAYER_NAME=ANNA\nRUN_COUNT=2147483647\n");
    RunScript({});
    InitPlayerProfile();
    ASSERT_TRUE(ScriptDone()) << ScriptFailure();
    EXPECT_EQ(General("RUN_COUNT"), "2147483647");
}

// Each stored name that PlayerNameProblem refuses is announced with its reason and then treated
// like no name. The name box asks again, and the answer ben replaces the stored name.
TEST_F(ProfileScreens, UnsafeStoredNamesCountAsNone) {
    struct Case {
        std::string stored;
        const char* reason;
    };
    const Case cases[] = {
        {"../X", "Die Zeichen / \\ ] und # gehen nicht."},
        {"A/B", "Die Zeichen / \\ ] und # gehen nicht."},
        {"A\\B", "Die Zeichen / \\ ] und # gehen nicht."},
        {"A]B", "Die Zeichen / \\ ] und # gehen nicht."},
        {".", "Bitte Buchstaben oder Ziffern."},
        {"..", "Bitte Buchstaben oder Ziffern."},
        {"A\tB", "Bitte ohne Steuerzeichen."},
        {"/tmp/X", "Die Zeichen / \\ ] und # gehen nicht."},
        {std::string(17, 'A'), "Hoechstens 16 Zeichen."},
        {std::string(300, 'A'), "Hoechstens 16 Zeichen."},
        {"J\xd6RG", "Bitte ohne Umlaute: AE, OE, UE und SS schreiben."},      // Latin-1
        {"J\xc3\x96RG", "Bitte ohne Umlaute: AE, OE, UE und SS schreiben."},  // UTF-8
    };
    for (const Case& c : cases) {
        dir.WriteSettings("[GENERAL]\nPLAYER_NAME=" + c.stored + "\n");
        PlayerName = "";
        RunScript(
            Steps({{WaitFor("Der gespeicherte Name geht nicht."), WaitFor(c.reason), Return()},
                   Answer(kNamePrompt, "ben")}));
        InitPlayerProfile();
        ASSERT_TRUE(ScriptDone()) << c.stored << ": " << ScriptFailure();
        EXPECT_EQ(PlayerName, "BEN") << c.stored;
        EXPECT_EQ(Protocols(), std::vector<std::string>{"BEN.txt"}) << c.stored;
        // Cleanup happens per case because TearDown runs only once, after the loop. The protocol
        // file is removed so that each case starts without one, and the voice bank filled by
        // InitPlayerProfile is freed.
        fs::remove(dir.path + "Protocols/BEN.txt");
        WaitForComputerVoice();
        Vidl_FreeSoundBank(ComputerVoiceBank);
    }
    // These checks confirm that "../X" produced no X.txt beside Protocols and that "/tmp/X"
    // produced no /tmp/X.txt.
    EXPECT_FALSE(fs::exists(dir.path + "X.txt"));
    EXPECT_FALSE(fs::exists("/tmp/X.txt"));
}

TEST_F(ProfileScreens, NameBoxAsksAgainForEveryUnsafeNameAndSaysWhy) {
    struct Case {
        const char* typed;
        const char* reason;
    };
    const Case cases[] = {
        {"a/b", "Die Zeichen / \\ ] und # gehen nicht."},
        {"a\\b", "Die Zeichen / \\ ] und # gehen nicht."},
        {"a]b", "Die Zeichen / \\ ] und # gehen nicht."},
        {"a#b", "Die Zeichen / \\ ] und # gehen nicht."},
        {".", "Bitte Buchstaben oder Ziffern."},
        {"..", "Bitte Buchstaben oder Ziffern."},
    };
    UiScript steps;
    for (const Case& c : cases) {
        // The loop starts from an empty script and appends one refused answer per case, each
        // followed by dismissing its reason box. All six answers are therefore typed into the same
        // ChangePlayerName call.
        steps = Steps({steps, Answer(kNamePrompt, c.typed), {WaitFor(c.reason), Return()}});
    }
    RunScript(Steps({steps, Answer(kNamePrompt, "ben")}));
    // With 0, ChangePlayerName goes straight to the name box. The password tests pass 1 and get
    // the password box first.
    ChangePlayerName(0);
    ASSERT_TRUE(ScriptDone()) << ScriptFailure();
    EXPECT_EQ(PlayerName, "BEN");
    EXPECT_EQ(Protocols(), std::vector<std::string>{"BEN.txt"});
    EXPECT_EQ(General("PLAYER_NAME"), "BEN");
}

// Umlauts and ß typed on a German keyboard are stored as the README advises:
// two plain letters, shown in the box as they are typed; an umlaut that would
// pass the 16 characters does nothing, other letters above 127 neither.
TEST_F(ProfileScreens, NameBoxSpellsUmlautsOutAsTheChildTypes) {
    struct Case {
        std::u16string typed;
        std::string shown;
        std::string name;
    };
    // Some worked cases: ö becomes oe, so 14 a's plus ö fill exactly 16 cells. With 15 a's the ö
    // would need 17 cells, so it is dropped and the last a takes the 16th cell. é adds nothing.
    const Case cases[] = {
        {u"Jörg", "Joerg", "JOERG"},
        {u"Ömer", "OEmer", "OEMER"},
        {u"Grüße", "Gruesse", "GRUESSE"},
        {u"Renée", "Rene", "RENE"},
        {u"aaaaaaaaaaaaaaö", "aaaaaaaaaaaaaaoe", "AAAAAAAAAAAAAAOE"},
        {u"aaaaaaaaaaaaaaaöa", "aaaaaaaaaaaaaaaa", "AAAAAAAAAAAAAAAA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerName = "";
        // The prompt, the box's empty cell, the field of 16, the box's empty cell.
        std::string field = c.shown;
        // The field is padded with spaces to its 16 cells; for example, Joerg gets 11 spaces. The
        // box's empty cells appear in the screen text as '\0', so one is placed on each side.
        field.resize(16, ' ');
        const std::string shown = std::string(kNamePrompt) + '\0' + field + '\0';
        RunScript(Steps({{WaitFor(kNamePrompt)}, Type(c.typed), {WaitFor(shown), Return()}}));
        ChangePlayerName(0);
        ASSERT_TRUE(ScriptDone()) << ScriptFailure();
        EXPECT_EQ(PlayerName, c.name);
        EXPECT_EQ(General("PLAYER_NAME"), c.name);
        EXPECT_EQ(Protocols(), std::vector<std::string>{c.name + ".txt"});
        EXPECT_TRUE(ProtocolIs(c.name, kStamp + "Name auf " + c.name + " geaendert\n"));
        fs::remove(dir.path + "Protocols/" + c.name + ".txt");
    }
}

// Closing the window at the first name box sets QuitRequested and stores only the run count, which
// goes from 0 to 1. No voice file is loaded into the bank and no protocol is written.
TEST_F(ProfileScreens, ClosingTheWindowAtTheFirstNameBoxEndsTheStart) {
    dir.WriteSettings("[GENERAL]\nRUN_COUNT=0\n");
    RunScript({WaitFor(kNamePrompt), Close()});
    InitPlayerProfile();
    ASSERT_TRUE(ScriptDone()) << ScriptFailure();
    EXPECT_EQ(QuitRequested, 1);
    EXPECT_EQ(PlayerName, "");
    EXPECT_EQ(General("PLAYER_NAME"), "<none>");
    EXPECT_EQ(General("RUN_COUNT"), "1");
    WaitForComputerVoice();
    EXPECT_EQ(ComputerVoiceBank.count, 0);
    EXPECT_TRUE(Protocols().empty());
}

namespace {
// In each case, stored is the NAME_CHANGE_PASSWORD value, typed is what the script enters, and
// name labels the failure messages.
struct PasswordCase {
    const char* name;
    std::string stored;  // "" here: hash "Mama 2" in the test
    const char* typed;
    bool accepted;
};
}  // namespace

TEST_F(ProfileScreens, RightPasswordChangesTheNameInBothProtocols) {
    const std::string hash = HashPassword("Mama 2");
    const PasswordCase cases[] = {
        {"plain", "geheim", "geheim", true},
        {"hashed", hash, "Mama 2", true},
    };
    for (const PasswordCase& c : cases) {
        dir.WriteSettings("[GENERAL]\nPLAYER_NAME=ANNA\nNAME_CHANGE_PASSWORD=" + c.stored + "\n");
        // The Protocols directory is recreated for each case because both cases write ANNA.txt.
        // ProtocolIs compares the whole file, so a second line left from the first case would
        // break the check.
        fs::remove_all(dir.path + "Protocols");
        fs::create_directory(dir.path + "Protocols");
        PlayerName = "ANNA";
        RunScript(Steps({Answer(kPasswordPrompt, c.typed), Answer(kNamePrompt, "ben")}));
        ChangePlayerName(1);
        ASSERT_TRUE(ScriptDone()) << c.name << ": " << ScriptFailure();
        EXPECT_EQ(PlayerName, "BEN") << c.name;
        EXPECT_EQ(General("PLAYER_NAME"), "BEN") << c.name;
        // The change is logged in the old name's protocol as well as in the new name's protocol.
        EXPECT_TRUE(ProtocolIs("ANNA", kStamp + "Name auf BEN geaendert\n")) << c.name;
        EXPECT_TRUE(ProtocolIs("BEN", kStamp + "Name auf BEN geaendert\n")) << c.name;
    }
}

// A wrong password shows the refusal box and never the name box. It leaves the settings file byte
// for byte as written, so not even RUN_COUNT is touched.
TEST_F(ProfileScreens, WrongPasswordIsRefusedAndChangesNothing) {
    const std::string hash = HashPassword("Mama 2");
    const PasswordCase cases[] = {
        {"plain, other case", "geheim", "Geheim", false},
        {"plain, Escape gives empty", "geheim", "", false},
        {"hashed, other case", hash, "mama 2", false},
        {"hashed, the hash itself", hash, "", false},
    };
    for (const PasswordCase& c : cases) {
        const std::string settings =
            "[GENERAL]\nPLAYER_NAME=ANNA\nNAME_CHANGE_PASSWORD=" + c.stored + "\n";
        dir.WriteSettings(settings);
        PlayerName = "ANNA";
        // An empty typed password is sent as Escape instead of Return.
        RunScript(Steps({{WaitFor(kPasswordPrompt)},
                         Type(c.typed),
                         {std::string(c.typed).empty() ? Escape() : Return()},
                         {WaitFor("Passwort falsch. Zugriff verweigert."), Snap(), Return()}}));
        ChangePlayerName(1);
        ASSERT_TRUE(ScriptDone()) << c.name << ": " << ScriptFailure();
        EXPECT_EQ(PlayerName, "ANNA") << c.name;
        EXPECT_EQ(dir.Read("Numbolix.ini"), settings) << c.name;
        EXPECT_TRUE(Protocols().empty()) << c.name;
        const std::string screen = ScreenText(Snapshots().at(0));
        EXPECT_EQ(screen.find(kNamePrompt), std::string::npos) << c.name;
        const size_t at = screen.find("Passwort falsch.");
        // This converts the offset in the screen text into a cell, relying on 81 characters per
        // ScreenText row. For example, offset 250 gives x 7 and y 3.
        const Cell& cell =
            CellAt(Snapshots().at(0), static_cast<int>(at % 81), static_cast<int>(at / 81));
        EXPECT_EQ(cell.foreground, 15);
        EXPECT_EQ(cell.background, 6);
    }
}

TEST_F(ProfileScreens, AHashTooCostlyToCheckIsUnusableAndChangesNothing) {
    // Checked with crypt, each of these would hold the window for seconds to minutes.
    const char* const stored[] = {"$6$rounds=999999999$salt$", "$5$rounds=5000000$salt$",
                                  "$y$jFT$salt$", "$2b$31$abcdefghijklmnopqrstuu"};
    for (const char* hash : stored) {
        const std::string settings =
            std::string("[GENERAL]\nPLAYER_NAME=ANNA\nNAME_CHANGE_PASSWORD=") + hash + "\n";
        dir.WriteSettings(settings);
        PlayerName = "ANNA";
        // The right password is typed, yet the stored hash is reported as unusable instead of
        // being checked, and Return closes that box.
        RunScript(Steps({{WaitFor(kPasswordPrompt)},
                         Type("Mama 2"),
                         {Return(), WaitFor("Das gespeicherte Passwort ist unbrauchbar."),
                          WaitFor("Bitte neu setzen (numbolix-passwd)."), Return()}}));
        ChangePlayerName(1);
        ASSERT_TRUE(ScriptDone()) << hash << ": " << ScriptFailure();
        EXPECT_EQ(PlayerName, "ANNA") << hash;
        EXPECT_EQ(dir.Read("Numbolix.ini"), settings) << hash;
        EXPECT_TRUE(Protocols().empty()) << hash;
    }
}

TEST_F(ProfileScreens, PasswordShowsOnlyStars) {
    dir.WriteSettings("[GENERAL]\nPLAYER_NAME=ANNA\nNAME_CHANGE_PASSWORD=Mama 2\n");
    PlayerName = "ANNA";
    RunScript(Steps({{WaitFor(kPasswordPrompt)},
                     Type("Mama 2"),
                     {Snap(), Return(), WaitFor(kNamePrompt), Escape()}}));
    ChangePlayerName(1);
    ASSERT_TRUE(ScriptDone()) << ScriptFailure();
    const std::string screen = ScreenText(Snapshots().at(0));
    EXPECT_EQ(screen.find("Mama"), std::string::npos);
    // "Mama 2" has six characters. Finding six stars but not seven shows that exactly one star is
    // shown per typed character.
    EXPECT_NE(screen.find("******"), std::string::npos);
    EXPECT_EQ(screen.find("*******"), std::string::npos);
}

TEST_F(ProfileScreens, SameNameInAnotherCaseWritesNothing) {
    const std::string settings = "[GENERAL]\nPLAYER_NAME=ANNA\nNAME_CHANGE_PASSWORD=pw\n";
    dir.WriteSettings(settings);
    PlayerName = "ANNA";
    // "aNnA" upper-cases to the current name ANNA, so nothing is written, not even a protocol.
    RunScript(Steps({Answer(kPasswordPrompt, "pw"), Answer(kNamePrompt, "aNnA")}));
    ChangePlayerName(1);
    ASSERT_TRUE(ScriptDone()) << ScriptFailure();
    EXPECT_EQ(PlayerName, "ANNA");
    EXPECT_EQ(dir.Read("Numbolix.ini"), settings);
    EXPECT_TRUE(Protocols().empty());
}

// Escape keeps the offered name, yet a lower-case stored name is still upper-cased and saved. The
// protocol line goes to both anna.txt and ANNA.txt.
TEST_F(ProfileScreens, LowerCaseStoredNameIsUpperCasedEvenByEscape) {
    dir.WriteSettings("[GENERAL]\nPLAYER_NAME=anna\nNAME_CHANGE_PASSWORD=pw\n");
    PlayerName = "anna";
    RunScript(Steps({Answer(kPasswordPrompt, "pw"), {WaitFor(kNamePrompt), Snap(), Escape()}}));
    ChangePlayerName(1);
    ASSERT_TRUE(ScriptDone()) << ScriptFailure();
    // The box offered the current name.
    EXPECT_NE(ScreenText(Snapshots().at(0)).find("anna"), std::string::npos);
    EXPECT_EQ(PlayerName, "ANNA");
    EXPECT_EQ(General("PLAYER_NAME"), "ANNA");
    EXPECT_TRUE(ProtocolIs("anna", kStamp + "Name auf ANNA geaendert\n"));
    EXPECT_TRUE(ProtocolIs("ANNA", kStamp + "Name auf ANNA geaendert\n"));
}

// The typed "ben" is discarded when the window closes while the name box is open.
TEST_F(ProfileScreens, ClosingTheWindowDuringANameChangeChangesNothing) {
    const std::string settings = "[GENERAL]\nPLAYER_NAME=ANNA\nNAME_CHANGE_PASSWORD=pw\n";
    dir.WriteSettings(settings);
    PlayerName = "ANNA";
    RunScript(
        Steps({Answer(kPasswordPrompt, "pw"), {WaitFor(kNamePrompt)}, Type("ben"), {Close()}}));
    ChangePlayerName(1);
    ASSERT_TRUE(ScriptDone()) << ScriptFailure();
    EXPECT_EQ(PlayerName, "ANNA");
    EXPECT_EQ(dir.Read("Numbolix.ini"), settings);
    EXPECT_TRUE(Protocols().empty());
}

// A full disk at the start: the run count and a new name cannot be stored,
// and each failure is said once in the error box; the file stays as it was.
TEST_F(ProfileScreens, AFullDiskSaysThatRunCountAndNameWereNotSaved) {
    // FullDisk provides a directory whose space can be filled. Its why field says what went wrong
    // when ready is false.
    FullDisk disk;
    ASSERT_TRUE(disk.ready) << disk.why;
    const char* const countFailure = "Der Programmstart konnte nicht gespeichert werden!";
    const char* const nameFailure = "Der Name konnte nicht gespeichert werden!";
    const char* const protocolFailure = "Protokoll kann nicht geschrieben werden!";
    struct Case {
        const char* settings;
        UiScript steps;
        const char* name;
    };
    // Each box is seen with its title and colours, then dismissed.
    const auto error = [](const char* text) {
        return UiScript{WaitFor(text), WaitFor("FEHLER"), Return()};
    };
    // The first case has a stored name, so only saving the run count fails. The second case has
    // none, so after that failure the name box asks for a name; saving ben then fails, and so does
    // writing its protocol.
    const Case cases[] = {
        {"[GENERAL]\nPLAYER_NAME=ANNA\nRUN_COUNT=3\n", error(countFailure), "ANNA"},
        {"[GENERAL]\nRUN_COUNT=3\n",
         Steps({error(countFailure), Answer(kNamePrompt, "ben"), error(nameFailure),
                error(protocolFailure)}),
         "BEN"},
    };
    // The globals point at the full disk for every case, so the fixture's own directory is not
    // used here.
    DataDirectory = disk.path;
    SettingsFile = disk.path + "Numbolix.ini";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // Free makes room to write this case's settings and the Protocols placeholder. Fill then
        // uses up the space again before the profile starts.
        disk.Free();
        PlayerName = "";
        disk.Write("Numbolix.ini", c.settings);
        disk.Write("Protocols/.keep", "");
        disk.Fill();
        RunScript(c.steps);
        InitPlayerProfile();
        ASSERT_TRUE(ScriptDone()) << ScriptFailure();
        WaitForComputerVoice();
        Vidl_FreeSoundBank(ComputerVoiceBank);
        EXPECT_EQ(PlayerName, c.name);
        EXPECT_EQ(disk.Read("Numbolix.ini"), c.settings);
        // BEN's protocol file may have been created, but it must be empty.
        EXPECT_FALSE(fs::exists(disk.path + "Protocols/BEN.txt") &&
                     !disk.Read("Protocols/BEN.txt").empty());
    }
}
