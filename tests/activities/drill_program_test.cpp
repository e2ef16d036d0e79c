// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// A drill through the real program: chosen in the menu, answered through
// XTEST, the screen read from the program's screen text view.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "program_session.h"

namespace {
const std::string kSettings = std::string(kWindowedSettings) + "PLAYER_NAME=ANNA\n";
}  // namespace

// "Plus bis 100 einfach", one task answered right, then the window is closed:
// the run ends as an aborted one and the program ends with status 0.
TEST(DrillProgram, ClosingTheWindowDuringADrillAbortsAndEnds) {
    ProgramSession s(kSettings);
    ASSERT_TRUE(s.WaitForScreen("HALLO ANNA \u2665"));
    s.program.Key("Home Down Return");
    ASSERT_TRUE(s.WaitForScreen("PLUS BIS 100 EINFACH"));
    ASSERT_TRUE(s.WaitForScreen("Aufgabe 1 von 20"));
    const ScreenTask task = TaskOnScreen(s.Screen());
    ASSERT_TRUE(task.found) << s.Screen();
    int a = -1;
    int b = -1;
    ASSERT_EQ(std::sscanf(task.text.c_str(), "%d + %d =", &a, &b), 2) << task.text;
    s.program.Key(KeysFor(std::to_string(a + b)) + " Return");
    ASSERT_TRUE(s.WaitForScreen("Aufgabe 2 von 20"));
    EXPECT_EQ(s.program.RepeatUntilExit([&] { s.program.CloseWindow(); }), 0) << s.program.Stderr();
    const std::string protocol = s.dir.Read("Protocols/ANNA.txt");
    EXPECT_NE(protocol.find("\"Plus bis 100 einfach\" nach "), std::string::npos) << protocol;
    EXPECT_NE(protocol.find("Minuten abgebrochen (5.0%)\n"), std::string::npos) << protocol;
    EXPECT_EQ(s.Screen().find("ERGEBNIS"), std::string::npos);
}

// The X server dies while the result box shows: the program ends at once with
// a status of its own and a line on standard error, and the run is on disk,
// because the evaluation saves before it shows.
TEST(DrillProgram, LosingTheDisplayAtTheResultEndsAtOnceWithTheResultSaved) {
    ProgramSession s(kSettings);
    ASSERT_TRUE(s.WaitForScreen("HALLO ANNA \u2665"));
    s.program.Key("Home Down Return");
    for (int number = 1; number <= 20; ++number) ASSERT_TRUE(s.AnswerTask(number).found);
    ASSERT_TRUE(s.WaitForScreen("ERGEBNIS"));

    const auto killed = std::chrono::steady_clock::now();
    s.x.Kill();
    const int status = s.program.WaitExit(std::chrono::seconds(2));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - killed);
    std::printf("ended %lld ms after the display, status %d\n",
                static_cast<long long>(took.count()), status);
    EXPECT_EQ(status, 246) << s.program.Stderr();
    EXPECT_NE(s.program.Stderr().find("X connection lost"), std::string::npos)
        << s.program.Stderr();

    const std::string protocol = s.dir.Read("Protocols/ANNA.txt");
    EXPECT_NE(protocol.find("\"Plus bis 100 einfach\" "), std::string::npos) << protocol;
    EXPECT_NE(protocol.find(" Minuten gespielt (Note 1, 100.0%)\n"), std::string::npos) << protocol;
    const std::string key = "PLUS BIS 100 EINFACH";
    EXPECT_EQ(s.Setting("HIGHSCORE_ANNA", key + "_PERCENT"), "100.0000000000000000");
    EXPECT_EQ(s.Setting("HIGHSCORE_ANNA", key + "_GRADE"), "1");
    EXPECT_EQ(s.Setting("HIGHSCORE_ANNA", key + "_TIMES_PLAYED"), "1");
    EXPECT_EQ(s.Setting("RECORDS", key + "_RECORD_HOLDER"), "ANNA");
}
