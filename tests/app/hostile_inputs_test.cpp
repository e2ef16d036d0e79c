// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Hand-edited settings and data files that could hang or break the program,
// against the real executable: each ends in a clear message, a status or a
// start on sound values, instead of a hang.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base.h"
#include "program_dir.h"
#include "program_session.h"

namespace fs = std::filesystem;

namespace {

// How long a row may take to its answer. Unpatched, every row hangs for
// minutes or for good; the seconds each takes on an idle machine are measured
// by tools/measure-hostile.sh, since software GL under load starts slowly.
constexpr auto kAnswerBound = kScreenTimeout;

// What standard error must hold (SDL may add lines of its own).
const char kVidlMessage[] = "Can't initialize Vidl.\n\nCheck Display Settings in Numbolix.ini\n";
const char kEgaMessage[] =
    "Data/Palettes/EGA.dat'' for ASCII-Character rendering.\n\nMake sure that the file exists and "
    "has a valid format.\n";
const char kFifoFontMessage[] =
    "Can't initialize font.\n\nMake sure that Pipe.fon is a valid bitmap font and has a fixed "
    "character width.\n";
const std::string kWindowed = kWindowedSettings;
const std::string kAnna = kWindowed + "PLAYER_NAME=ANNA\n";

// 64 KiB of bytes of every value, line breaks and NULs included, the same each run.
std::string BinaryJunk() {
    std::string junk;
    SeedRandom(12345);
    for (int i = 0; i < 65536; ++i) junk += static_cast<char>(NextRandom());
    return junk;
}

void LinkDevZero(const TempProgramDir& dir, const std::string& relative) {
    fs::remove(dir.path + relative);
    fs::create_symlink("/dev/zero", dir.path + relative);
}

struct HostileCase {
    const char* name;
    std::string settings;
    std::function<void(const TempProgramDir&)> prepare;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    // A failed start: the exit status and what standard error says; -1 for a
    // program that runs.
    int status;
    std::string message;
    // A program that runs: what the screen shows within the bound, then what
    // the row checks further on the running program.
    std::string screen;
    std::function<void(ProgramSession&)> then;
};

void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.name;
}

// The name box again after a refused name, then the menu for BEN.
void AnswerBenAndLeave(ProgramSession& s) {
    s.program.Key("Return");
    ASSERT_TRUE(s.WaitForScreen("Hallo. Wie heisst du?"));
    s.program.Key("b e n Return");
    ASSERT_TRUE(s.WaitForScreen("HALLO BEN \u2665"));
    EXPECT_EQ(s.LeaveByMenu(), 0);
    EXPECT_EQ(s.General("PLAYER_NAME"), "BEN");
    EXPECT_TRUE(fs::exists(s.dir.path + "Protocols/BEN.txt"));
}

void LeaveAsAnna(ProgramSession& s) {
    EXPECT_EQ(s.LeaveByMenu(), 0);
    EXPECT_EQ(s.Screen().find("FEHLER"), std::string::npos);
    EXPECT_EQ(s.General("PLAYER_NAME"), "ANNA");
}

const HostileCase kCases[] = {
    {"NoDisplay", kAnna, nullptr, {}, {"DISPLAY="}, 253, kVidlMessage, "", nullptr},
    {"DevZeroAsConfiguredPalette",
     kAnna + "[TEXT_MODE]\nPALETTE=Null.dat\nCHAR_RESIZING_METHOD=1\n",
     [](const TempProgramDir& d) { LinkDevZero(d, "Data/Palettes/Null.dat"); },
     {},
     {},
     -1,
     "",
     "HALLO ANNA \u2665",
     [](ProgramSession& s) {
         // The cells keep the colours of the built-in palette (unsmoothed
         // glyphs show only the cell's two colours).
         const auto palette = ReadPalette(s.dir.path + "Data/Palettes/EGA.dat");
         const CellLook corner =
             LookOfCells(CaptureWindow(s.x, s.program.WaitForWindow()), 80, 50, 0, 0, 4);
         EXPECT_TRUE((corner.background == palette[2] && corner.ink == palette[6]) ||
                     (corner.background == palette[6] && corner.ink == palette[2]))
             << Describe(corner.background) << " " << Describe(corner.ink);
         LeaveAsAnna(s);
     }},
    {"DevZeroAsEgaDat",
     kAnna,
     [](const TempProgramDir& d) { LinkDevZero(d, "Data/Palettes/EGA.dat"); },
     {},
     {},
     252,
     kEgaMessage,
     "",
     nullptr},
    {"FifoAsFont",
     kAnna + "[TEXT_MODE]\nFONT_NAME=Pipe.fon\n",
     [](const TempProgramDir& d) {
         ASSERT_EQ(mkfifo((d.path + "Data/Fonts/Pipe.fon").c_str(), 0644), 0);
     },
     {},
     {},
     249,
     kFifoFontMessage,
     "",
     nullptr},
    {"DirectoryAsFont",
     kAnna + "[TEXT_MODE]\nFONT_NAME=Pipe.fon\n",
     [](const TempProgramDir& d) { fs::create_directory(d.path + "Data/Fonts/Pipe.fon"); },
     {},
     {},
     249,
     kFifoFontMessage,
     "",
     nullptr},
    {"AbsurdPasswordHash",
     kAnna + "NAME_CHANGE_PASSWORD=$6$rounds=999999999$salt$\n",
     nullptr,
     {},
     {},
     -1,
     "",
     "HALLO ANNA \u2665",
     [](ProgramSession& s) {
         // "Namen aendern" is the fifth entry above the last.
         s.program.Key("End Up Up Up Up Return");
         ASSERT_TRUE(s.WaitForScreen("Bitte Passwort eingeben :"));
         s.program.Key("p w Return");
         // Checking that hash would take minutes; the window answers at once.
         ASSERT_TRUE(s.WaitForScreen("Das gespeicherte Passwort ist unbrauchbar.", kAnswerBound));
         s.program.Key("Return");
         ASSERT_TRUE(s.WaitForScreenWithout("unbrauchbar"));
         LeaveAsAnna(s);
     }},
    {"LongNameOnTheCommandLine",
     kAnna,
     nullptr,
     {std::string(300, 'a')},
     {},
     -1,
     "",
     "HALLO ANNA \u2665",
     [](ProgramSession& s) {
         LeaveAsAnna(s);
         EXPECT_NE(s.program.Stderr().find("not used: Hoechstens 16 Zeichen."), std::string::npos)
             << s.program.Stderr();
         for (const auto& entry : fs::directory_iterator(s.dir.path + "Protocols")) {
             EXPECT_LE(entry.path().filename().string().size(), 20u) << entry.path();
         }
     }},
    {"LongNameInTheFile",
     kWindowed + "PLAYER_NAME=" + std::string(300, 'A') + "\n",
     nullptr,
     {},
     {},
     -1,
     "",
     "Hoechstens 16 Zeichen.",
     AnswerBenAndLeave},
    {"HundredThousandCharacterName",
     kWindowed + "PLAYER_NAME=" + std::string(100000, 'A') + "\n",
     nullptr,
     {},
     {},
     -1,
     "",
     "Hoechstens 16 Zeichen.",
     AnswerBenAndLeave},
    {"Latin1Umlaut",
     kWindowed + "PLAYER_NAME=J\xd6RG\n",
     nullptr,
     {},
     {},
     -1,
     "",
     "Bitte ohne Umlaute",
     AnswerBenAndLeave},
    {"Utf8Umlaut",
     kWindowed + "PLAYER_NAME=J\xc3\x96RG\n",
     nullptr,
     {},
     {},
     -1,
     "",
     "Bitte ohne Umlaute",
     AnswerBenAndLeave},
    {"HundredThousandCharacterLines",
     "; " + std::string(100000, 'x') + "\n" + kAnna + "NOTE=" + std::string(100000, 'y') + "\n",
     nullptr,
     {},
     {},
     -1,
     "",
     "HALLO ANNA \u2665",
     LeaveAsAnna},
    // Nothing readable: full screen on the defaults, and the name is asked.
    {"BinaryJunk",
     BinaryJunk(),
     nullptr,
     {},
     {},
     -1,
     "",
     "Hallo. Wie heisst du?",
     [](ProgramSession& s) {
         const WindowGeometry window = s.program.Geometry();
         EXPECT_EQ(window.width, 1280);
         EXPECT_EQ(window.height, 1024);
         s.program.Key("b e n Return");
         ASSERT_TRUE(s.WaitForScreen("HALLO BEN \u2665"));
         EXPECT_EQ(s.LeaveByMenu(), 0);
         EXPECT_EQ(s.General("PLAYER_NAME"), "BEN");
     }},
    // The first of each key and section counts.
    {"DuplicatedKeysAndSections",
     kAnna + "RESOLUTION_X=100000\nPLAYER_NAME=EVE\n[TEXT_MODE]\nFONT_NAME=ASCII.fon\n"
             "[GENERAL]\nFULLSCREEN=1\n[TEXT_MODE]\nFONT_NAME=Fehlt.fon\n",
     nullptr,
     {},
     {},
     -1,
     "",
     "HALLO ANNA \u2665",
     [](ProgramSession& s) {
         EXPECT_EQ(s.program.Geometry().width, 640);
         LeaveAsAnna(s);
     }},
    // Keys outside any section belong to none: full screen, and the name is asked.
    {"MissingSections",
     "FULLSCREEN=0\nRESOLUTION_X=640\nPLAYER_NAME=ANNA\n",
     nullptr,
     {},
     {},
     -1,
     "",
     "Hallo. Wie heisst du?",
     [](ProgramSession& s) {
         EXPECT_EQ(s.program.Geometry().width, 1280);
         s.program.CloseWindow();
         EXPECT_EQ(s.program.WaitExit(), 0);
     }},
    {"Utf8ByteOrderMark",
     "\xef\xbb\xbf" + kAnna,
     nullptr,
     {},
     {},
     -1,
     "",
     "HALLO ANNA \u2665",
     [](ProgramSession& s) {
         EXPECT_EQ(s.program.Geometry().width, 640);
         LeaveAsAnna(s);
     }},
};

class HostileInput : public testing::TestWithParam<HostileCase> {};

}  // namespace

TEST_P(HostileInput, EndsInAClearAnswerWithinTheBound) {
    const HostileCase& c = GetParam();
    std::vector<std::string> environment = c.environment;
    // Failed starts print only: no box to dismiss.
    environment.push_back("NUMBOLIX_NO_MESSAGE_BOX=1");
    ProgramSession s(c.settings, c.arguments, environment, c.prepare);
    if (c.status >= 0) {
        EXPECT_EQ(s.program.WaitExit(kAnswerBound), c.status) << s.program.Stderr();
        EXPECT_NE(s.program.Stderr().find(c.message), std::string::npos) << s.program.Stderr();
        EXPECT_EQ(s.dir.Read("Numbolix.ini"), c.settings) << "a failed start writes nothing";
        return;
    }
    ASSERT_TRUE(s.WaitForScreen(c.screen, kAnswerBound)) << s.program.Stderr();
    if (c.then) c.then(s);
}

INSTANTIATE_TEST_SUITE_P(Table, HostileInput, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<HostileCase>& row) {
                             return std::string(row.param.name);
                         });
