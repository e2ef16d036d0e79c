// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The real program stopped while a key is tapped: the key reaches it in one
// pump, press and release together, and must act exactly once.
#include <gtest/gtest.h>

#include <signal.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "program_session.h"

using namespace std::chrono_literals;

namespace {
constexpr int kColumns = 80;
constexpr int kRows = 50;
constexpr int kEntries = 34;  // the main menu's, separators included

// The menu entry drawn on the highlight's white, or -1.
int LitEntry(const Screenshot& shot, CellPosition first, const Rgb& highlight) {
    for (int entry = 0; entry < kEntries; ++entry) {
        const CellLook look =
            LookOfCells(shot, kColumns, kRows, first.column, first.row + entry, 4);
        if (look.background == highlight) return entry;
    }
    return -1;
}
}  // namespace

// The compat layer repeats a press delivered with its release in one pump as
// if the key were held: from 500 ms on, every 30 ms. Watching for two seconds
// after the tap shows any such repeat.
TEST(KeyTap, DownTappedWhileTheProgramStoodMovesTheMenuOneEntry) {
    ProgramSession s(std::string(kWindowedSettings) + "PLAYER_NAME=ANNA\n");
    ASSERT_TRUE(s.WaitForMenu());
    const CellPosition first = FindOnScreen(s.Rows(), "Alfabet");
    ASSERT_GE(first.row, 0) << s.Screen();
    const Rgb white = ReadPalette(s.dir.path + "Data/Palettes/EGA.dat")[15];
    const XWindow window = s.program.WaitForWindow();

    auto litNow = [&] { return LitEntry(CaptureWindow(s.x, window), first, white); };
    auto waitForLit = [&](int entry) {
        const auto deadline = std::chrono::steady_clock::now() + kScreenTimeout;
        int lit = litNow();
        while (lit != entry && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(50ms);
            lit = litNow();
        }
        return lit;
    };
    ASSERT_EQ(waitForLit(0), 0);

    s.x.Focus(window);
    ASSERT_TRUE(s.x.WaitForFocus(window));
    ASSERT_EQ(kill(s.program.pid, SIGSTOP), 0);
    EXPECT_EQ(s.x.RunTool({"xdotool", "keydown", "Down"}), 0);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(s.x.RunTool({"xdotool", "keyup", "Down"}), 0);
    ASSERT_EQ(kill(s.program.pid, SIGCONT), 0);

    ASSERT_EQ(waitForLit(1), 1);
    const auto watchedUntil = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < watchedUntil) {
        ASSERT_EQ(litNow(), 1) << "the tap ran on";
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(s.LeaveByMenu(), 0) << s.program.Stderr();
}
