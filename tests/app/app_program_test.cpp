// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The real program on an X server of its own: start-up, window placement,
// the single-instance guard, the start-up message box and the exit codes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform_files.h"
#include "program_dir.h"
#include "whole_program.h"

namespace fs = std::filesystem;

namespace {

const char kVidlMessage[] = "Can't initialize Vidl.\n\nCheck Display Settings in Numbolix.ini";
const char kBufferMessage[] =
    "Can't initialize screen buffer.\n\nMake sure that all settings in Numbolix.ini are valid.";
const char kFontMessage[] =
    "Can't initialize font.\n\nMake sure that ASCII.fon is a valid bitmap font and has a fixed "
    "character width.";

// Exit statuses as the shell sees them: the low 8 bits of the negative codes.
constexpr int kStatusAlreadyRunning = 254;
constexpr int kStatusNoVideo = 253;
constexpr int kStatusNoScreenBuffer = 250;
constexpr int kStatusNoFont = 249;
constexpr int kStatusSettingsTooLarge = 247;

}  // namespace

struct FailedStartCase {
    const char* settings;
    int status;
    const char* message;
};

TEST(Program, ImpossibleSettingsShowTheirMessageAndEndWithTheirCode) {
    const FailedStartCase kCases[] = {
        {"[GENERAL]\nFULLSCREEN=0\nBIT_DEPTH=7\n", kStatusNoVideo, kVidlMessage},
        // Sizes the program refuses itself, whatever SDL would do: beyond
        // what the GL draws, beyond X's 16-bit sides, beyond every full
        // screen mode of the display (1280 x 1024), none at all.
        {"[GENERAL]\nFULLSCREEN=0\nRESOLUTION_X=100000\n", kStatusNoVideo, kVidlMessage},
        {"[GENERAL]\nFULLSCREEN=0\nRESOLUTION_Y=100000\n", kStatusNoVideo, kVidlMessage},
        {"[GENERAL]\nFULLSCREEN=0\nRESOLUTION_X=40000\nRESOLUTION_Y=300\n", kStatusNoVideo,
         kVidlMessage},
        {"[GENERAL]\nRESOLUTION_X=1600\nRESOLUTION_Y=1200\n", kStatusNoVideo, kVidlMessage},
        {"[GENERAL]\nRESOLUTION_X=-5\n", kStatusNoVideo, kVidlMessage},
        {"[GENERAL]\nFULLSCREEN=0\nRESOLUTION_X=320\nRESOLUTION_Y=-1\n", kStatusNoVideo,
         kVidlMessage},
        {"[GENERAL]\nFULLSCREEN=0\nRESOLUTION_X=320\nRESOLUTION_Y=200\n[TEXT_MODE]\nCHARS_HORZ=0\n",
         kStatusNoScreenBuffer, kBufferMessage},
        {"[GENERAL]\nFULLSCREEN=0\nRESOLUTION_X=320\nRESOLUTION_Y=200\n[TEXT_MODE]\nCHARS_VERT=-"
         "1\n",
         kStatusNoScreenBuffer, kBufferMessage},
        // More columns than pixels leave a cell no pixel wide: no face can fit.
        {"[GENERAL]\nFULLSCREEN=0\nRESOLUTION_X=320\nRESOLUTION_Y=200\n[TEXT_MODE]\nCHARS_HORZ="
         "400\n",
         kStatusNoFont, kFontMessage},
    };
    for (const FailedStartCase& c : kCases) {
        SCOPED_TRACE(c.settings);
        XServer x;
        TempProgramDir dir;
        dir.WriteSettings(c.settings);
        RunningProgram program(x, dir);
        ASSERT_TRUE(program.DismissMessageBox("Return")) << program.Stderr();
        EXPECT_EQ(program.WaitExit(), c.status);
        EXPECT_EQ(program.Stderr(), std::string(c.message) + "\n");
        EXPECT_TRUE(x.FindWindows(program.executable).empty()) << "the box is gone";
    }
}

TEST(Program, MessageBoxWaitsAndClosesByEveryWayOffered) {
    enum class Close : std::uint8_t {
        kReturn,
        kKeypadEnter,
        kEscape,
        kClickOk,
        kWindowManager,
        kTerm,
        kInt
    };
    for (Close how : {Close::kReturn, Close::kKeypadEnter, Close::kEscape, Close::kClickOk,
                      Close::kWindowManager, Close::kTerm, Close::kInt}) {
        SCOPED_TRACE(static_cast<int>(how));
        XServer x;
        TempProgramDir dir;
        dir.WriteSettings("[GENERAL]\nBIT_DEPTH=7\n");
        RunningProgram program(x, dir);
        XWindow box = x.WaitForWindow(program.executable);
        ASSERT_NE(box, 0u) << program.Stderr();
        ASSERT_TRUE(x.WaitForFocus(box)) << "the box takes the keyboard itself";

        // Keys that are no answer leave the box open, and so does time.
        x.Key("a space Tab");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(program.Running());
        EXPECT_TRUE(x.Geometry(box).mapped);

        WindowGeometry g = x.Geometry(box);
        switch (how) {
            case Close::kReturn:
                x.Key("Return");
                break;
            case Close::kKeypadEnter:
                x.Key("KP_Enter");
                break;
            case Close::kEscape:
                x.Key("Escape");
                break;
            case Close::kClickOk:
                // OK sits centred in the lower margin.
                x.RunTool({"xdotool", "mousemove", std::to_string(g.x + g.width / 2),
                           std::to_string(g.y + g.height - 24), "click", "1"});
                break;
            case Close::kWindowManager:
                x.CloseWindow(box);
                break;
            // A logout or shutdown, and Ctrl+C: the failed start ends as it
            // would on OK, promptly and with its own status.
            case Close::kTerm:
                kill(program.pid, SIGTERM);
                break;
            case Close::kInt:
                kill(program.pid, SIGINT);
                break;
        }
        EXPECT_EQ(program.WaitExit(std::chrono::seconds(5)), kStatusNoVideo);
    }
}

TEST(Program, ClickBesideOkLeavesTheBoxOpen) {
    XServer x;
    TempProgramDir dir;
    dir.WriteSettings("[GENERAL]\nBIT_DEPTH=7\n");
    RunningProgram program(x, dir);
    XWindow box = x.WaitForWindow(program.executable);
    ASSERT_NE(box, 0u);
    WindowGeometry g = x.Geometry(box);
    x.RunTool(
        {"xdotool", "mousemove", std::to_string(g.x + 5), std::to_string(g.y + 5), "click", "1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(program.Running());
    x.Key("Return");
    EXPECT_EQ(program.WaitExit(), kStatusNoVideo);
}

// Without a Numbolix.ini beside it the program writes into the account's
// data folder; a program folder that is no install has no template to copy.
TEST(Program, MissingSettingsFileRunsFullScreenOnDefaultsAndWritesOnlyTheRunCount) {
    XServer x;
    TempProgramDir dir;
    fs::remove(dir.path + "Numbolix.ini");
    RunningProgram program(x, dir, {}, {"HOME=" + dir.path + "home", "XDG_DATA_HOME="});
    ASSERT_NE(program.WaitForWindow(), 0u);
    WindowGeometry g = program.Geometry();
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(g.width, 1280);
    EXPECT_EQ(g.height, 1024);
    EXPECT_EQ(program.RepeatUntilExit([&] { program.CloseWindow(); }), 0) << program.Stderr();
    // Only the count of starts is written; no default lands in the file.
    EXPECT_EQ(dir.Read("home/.local/share/numbolix/Numbolix.ini"), "[GENERAL]\nRUN_COUNT=1\n");
    EXPECT_FALSE(fs::exists(dir.path + "Numbolix.ini"));
}

// A settings file far over 1 MiB is refused at once with a message (it used
// to be parsed again for every setting, minutes before the menu). The start
// first clears the temporaries that dead writers left beside it.
TEST(Program, AnOversizedSettingsFileIsRefusedAndStrayTemporariesGo) {
    XServer x;
    TempProgramDir dir;
    const std::string big = "[GENERAL]\nFULLSCREEN=0\n" + std::string(3 << 20, ';') + "\n";
    dir.WriteSettings(big);
    pid_t dead = fork();
    if (dead == 0) _exit(0);
    ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
    const std::string stray = ".Numbolix.ini.tmp-" + std::to_string(dead) + "-1";
    const std::string live = ".Numbolix.ini.tmp-" + std::to_string(getpid()) + "-1";
    dir.Write(stray, "[GENERAL]\n");
    dir.Write(live, "[GENERAL]\n");

    RunningProgram program(x, dir);
    ASSERT_TRUE(program.DismissMessageBox("Return")) << program.Stderr();
    EXPECT_EQ(program.WaitExit(), kStatusSettingsTooLarge);
    EXPECT_EQ(program.Stderr(), "Numbolix.ini is too large (" + std::to_string(big.size()) +
                                    " bytes, at most 1048576 are read):\n\n" + dir.path +
                                    "Numbolix.ini\n\nReplace it with the settings file that "
                                    "came with the program.\n");
    EXPECT_EQ(dir.Read("Numbolix.ini"), big);
    EXPECT_FALSE(fs::exists(dir.path + stray));
    EXPECT_TRUE(fs::exists(dir.path + live)) << "its writer still runs";
}

struct PlacementCase {
    int fullscreen;
    int width, height;
    int x, y;  // where the window ends up
};

TEST(Program, OnlyFullscreenZeroCentresTheWindow) {
    // SDL is told to open the window at (10, 20), so a centred window can only
    // have been moved there by the program.
    const PlacementCase kCases[] = {
        {0, 640, 480, 320, 272},
        {0, 641, 481, 319, 271},  // halves truncate
        {2, 640, 480, 10, 20},
        {-1, 640, 480, 10, 20},
        // Larger than the display, well within the GL's reach.
        {2, 2000, 1200, 10, 20},
    };
    for (const PlacementCase& c : kCases) {
        SCOPED_TRACE(c.fullscreen);
        XServer x;
        TempProgramDir dir;
        dir.WriteSettings("[GENERAL]\nFULLSCREEN=" + std::to_string(c.fullscreen) +
                          "\nRESOLUTION_X=" + std::to_string(c.width) +
                          "\nRESOLUTION_Y=" + std::to_string(c.height) + "\n");
        RunningProgram program(x, dir, {}, {"SDL_VIDEO_WINDOW_POS=10,20"});
        XWindow window = program.WaitForWindow();
        ASSERT_NE(window, 0u);
        // Give a late move time to happen before looking.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        WindowGeometry g = x.WaitForPosition(window, c.x, c.y);
        EXPECT_EQ(g.x, c.x);
        EXPECT_EQ(g.y, c.y);
        EXPECT_EQ(g.width, c.width);
        EXPECT_EQ(g.height, c.height);
        EXPECT_EQ(program.RepeatUntilExit([&] { program.CloseWindow(); }), 0) << program.Stderr();
    }
}

TEST(Program, SecondCopyRaisesTheFirstAndEndsSilently) {
    XServer x;
    TempProgramDir dir;
    dir.WriteSettings("[GENERAL]\nFULLSCREEN=0\nRESOLUTION_X=320\nRESOLUTION_Y=200\n");
    RunningProgram first(x, dir);
    XWindow window = first.WaitForWindow();
    ASSERT_NE(window, 0u);
    ASSERT_EQ(x.RunTool({"xdotool", "windowunmap", "--sync", std::to_string(window)}), 0);
    ASSERT_FALSE(x.Geometry(window).mapped);

    RunningProgram second(x, dir);
    EXPECT_EQ(second.WaitExit(), kStatusAlreadyRunning);
    EXPECT_EQ(second.Stderr(), "");
    EXPECT_TRUE(x.Geometry(window).mapped);
    EXPECT_EQ(x.FindWindows(RunningProgram::kWindowTitle), std::vector<XWindow>{window});
    EXPECT_TRUE(x.FindWindows(second.executable).empty()) << "no message box";

    ASSERT_TRUE(first.Running());
    EXPECT_EQ(first.RepeatUntilExit([&] { first.CloseWindow(); }), 0);
}

TEST(Program, SettingsComeFromTheExecutablesDirectory) {
    // The program runs with "/" as its working directory; only the settings
    // beside the program file can make this window 400 x 300.
    XServer x;
    TempProgramDir dir;
    dir.WriteSettings("[GENERAL]\nFULLSCREEN=0\nRESOLUTION_X=400\nRESOLUTION_Y=300\n");
    RunningProgram program(x, dir, {"anna"});
    ASSERT_NE(program.WaitForWindow(), 0u);
    WindowGeometry g = program.Geometry();
    EXPECT_EQ(g.width, 400);
    EXPECT_EQ(g.height, 300);
    EXPECT_EQ(program.RepeatUntilExit([&] { program.CloseWindow(); }), 0);
}
