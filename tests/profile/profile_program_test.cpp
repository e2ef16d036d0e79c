// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The player profile and the main menu through the real program: keys typed
// through XTEST, the screen read from the program's screen text view. The
// first start, the name change and the diary with a sound device are
// e2e_test's sessions and are not run twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_session.h"

TEST(ProfileProgram, CommandLineNameIsUsedForThisRunOnly) {
    ProgramSession s(std::string(kWindowedSettings) + "PLAYER_NAME=BEN\nRUN_COUNT=7\n", {"tim"});
    ASSERT_TRUE(s.WaitForScreen("HALLO TIM \u2665"));
    // "Programm Beenden" chosen directly, then "JA".
    s.program.Key("End Return");
    ASSERT_TRUE(s.WaitForScreen("Bist du sicher?"));
    s.program.Key("Left Return");
    EXPECT_EQ(s.program.WaitExit(), 0);
    EXPECT_EQ(s.General("PLAYER_NAME"), "BEN");
    EXPECT_EQ(s.General("RUN_COUNT"), "8");
}

TEST(ProfileProgram, TwoArgumentsAreIgnored) {
    ProgramSession s(std::string(kWindowedSettings) + "PLAYER_NAME=BEN\n", {"anna", "bert"});
    ASSERT_TRUE(s.WaitForScreen("HALLO BEN \u2665"));
    EXPECT_EQ(s.LeaveByMenu(), 0) << s.program.Stderr();
}

TEST(ProfileProgram, UnsafeCommandLineNameIsIgnoredWithAReason) {
    for (const char* name : {"../x", "a/b", "a]b", ".."}) {
        ProgramSession s(std::string(kWindowedSettings) + "PLAYER_NAME=BEN\n", {name});
        ASSERT_TRUE(s.WaitForScreen("HALLO BEN \u2665")) << name;
        EXPECT_EQ(s.LeaveByMenu(), 0) << name;
        EXPECT_NE(s.program.Stderr().find("not used"), std::string::npos) << name;
    }
}

TEST(ProfileProgram, ClosingTheWindowAtTheFirstNameBoxEndsWithZero) {
    ProgramSession s(kWindowedSettings);
    ASSERT_TRUE(s.WaitForScreen("Hallo. Wie heisst du?"));
    EXPECT_EQ(s.program.RepeatUntilExit([&] { s.program.CloseWindow(); }), 0);
    EXPECT_EQ(s.General("PLAYER_NAME"), "<none>");
    EXPECT_EQ(s.General("RUN_COUNT"), "1");
}

TEST(ProfileProgram, ClosingTheWindowAtTheMenuEndsWithZero) {
    ProgramSession s(std::string(kWindowedSettings) + "PLAYER_NAME=ANNA\n");
    ASSERT_TRUE(s.WaitForScreen("HALLO ANNA \u2665"));
    EXPECT_EQ(s.program.RepeatUntilExit([&] { s.program.CloseWindow(); }), 0);
}

// On a machine without a sound device the greeting's voice and the
// typewriter are simply not heard; the diary works as with one (e2e_test's
// DiaryEntryIsWrittenAndReadBack, with the dummy device).
TEST(ProfileProgram, DiaryWrittenAndViewedWithoutASoundDevice) {
    ProgramSession s(std::string(kWindowedSettings) + "PLAYER_NAME=ANNA\n", {},
                     {"SDL_AUDIODRIVER=no-such-device"});
    ASSERT_TRUE(s.WaitForScreen("HALLO ANNA \u2665")) << s.program.Stderr();
    ASSERT_TRUE(s.ChooseMenuEntry("In das Tagebuch schreiben"));
    ASSERT_TRUE(s.WaitForScreen("MEIN TAGEBUCH"));
    s.program.Key("h a l l o Return");
    ASSERT_TRUE(s.WaitForScreen("Gespeichert!"));
    s.program.Key("Return");
    // The box stands beside the menu; only the menu's own loop draws it away.
    ASSERT_TRUE(s.WaitForScreenWithout("Gespeichert!"));
    ASSERT_TRUE(s.WaitForScreen("HALLO ANNA \u2665"));
    // "Tagebuch ansehen" is the next entry; the menu reopens on the last one chosen.
    s.program.Key("Down Return");
    ASSERT_TRUE(s.WaitForScreen(" hallo"));
    s.program.Key("Return");
    ASSERT_TRUE(s.WaitForScreenWithout(" hallo"));
    EXPECT_EQ(s.LeaveByMenu(), 0) << s.program.Stderr();
    EXPECT_NE(s.dir.Read("Diaries/ANNA.txt").find(" hallo\n"), std::string::npos);
    EXPECT_NE(s.dir.Read("Protocols/ANNA.txt").find(" In das Tagebuch geschrieben\n"),
              std::string::npos);
}
