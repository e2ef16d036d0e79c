// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Closing the window during a game, through the real program.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "program_session.h"
#include "text_match.h"

using namespace std::chrono_literals;

// The close ends the game as an aborted run, and the program ends normally.
TEST(GamesProgram, ClosedWindowDuringTheAlphabetGameEndsTheProgram) {
    ProgramSession s(kWindowedSettings, {"ANNA"});
    ASSERT_TRUE(s.WaitForScreen("HALLO ANNA"));
    s.program.Key("Return");  // the first entry, "Alfabet"
    ASSERT_TRUE(s.WaitForScreen("WAS KOMMT ALS NAECHSTES?"));
    // A key typed before the game waits is dropped: type until B stands beside A.
    const std::string aThenB = "A\u2592B";
    for (int attempt = 0; attempt < 5 && !s.Shows(aThenB, 2s); ++attempt) s.program.Key("b");
    ASSERT_TRUE(s.WaitForScreen(aThenB));
    s.program.CloseWindow();
    EXPECT_EQ(s.program.WaitExit(), 0) << s.program.Stderr();
    const std::string protocol = s.dir.Read("Protocols/ANNA.txt");
    EXPECT_TRUE(
        ContainsMatch(protocol, "\"Alfabet\" nach \\d+\\.\\d Minuten abgebrochen \\(4\\.0%\\)\n$"))
        << protocol;
}
