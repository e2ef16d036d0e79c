// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The player profile and the main menu through the real program: keys typed
// through XTEST, the screen read from the program's screen text view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_session.h"

TEST(ProfileProgram, FirstStartAsksTheNameThenGreetsAndEndsByTheMenu) {
    ProgramSession s(kWindowedSettings);
    ASSERT_TRUE(s.WaitForScreen("Hallo. Wie heisst du?"));
    EXPECT_EQ(s.General("RUN_COUNT"), "1");
    s.program.Key("a n n a Return");
    ASSERT_TRUE(s.WaitForScreen("HALLO ANNA \u2665"));
    EXPECT_EQ(s.LeaveByMenu(), 0) << s.program.Stderr();
    EXPECT_EQ(s.General("PLAYER_NAME"), "ANNA");
    EXPECT_NE(s.dir.Read("Protocols/ANNA.txt").find(" Name auf ANNA geaendert\n"),
              std::string::npos);
}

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

TEST(ProfileProgram, NameChangeFromTheMenuWritesBothProtocols) {
    ProgramSession s(std::string(kWindowedSettings) +
                     "PLAYER_NAME=ANNA\nNAME_CHANGE_PASSWORD=pw\n");
    ASSERT_TRUE(s.WaitForScreen("HALLO ANNA \u2665"));
    // "Namen aendern" is the fifth entry above the last.
    s.program.Key("End Up Up Up Up Return");
    ASSERT_TRUE(s.WaitForScreen("Bitte Passwort eingeben :"));
    s.program.Key("p w");
    ASSERT_TRUE(s.WaitForScreen("**"));
    EXPECT_EQ(s.Screen().find(" pw "), std::string::npos);
    s.program.Key("Return");
    ASSERT_TRUE(s.WaitForScreen("Hallo. Wie heisst du?"));
    s.program.Key("b e n Return");
    ASSERT_TRUE(s.WaitForScreen("HALLO BEN \u2665"));
    EXPECT_EQ(s.LeaveByMenu(), 0) << s.program.Stderr();
    EXPECT_EQ(s.General("PLAYER_NAME"), "BEN");
    EXPECT_NE(s.dir.Read("Protocols/ANNA.txt").find(" Name auf BEN geaendert\n"),
              std::string::npos);
    EXPECT_NE(s.dir.Read("Protocols/BEN.txt").find(" Name auf BEN geaendert\n"), std::string::npos);
}

// Also on a machine without a sound device: the greeting's voice and the
// typewriter are simply not heard.
TEST(ProfileProgram, DiaryWrittenAndViewedFromTheMenu) {
    const struct {
        const char* sound;
        std::vector<std::string> environment;
    } cases[] = {
        {"dummy sound device", {}},
        {"no sound device", {"SDL_AUDIODRIVER=no-such-device"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sound);
        ProgramSession s(std::string(kWindowedSettings) + "PLAYER_NAME=ANNA\n", {}, c.environment);
        ASSERT_TRUE(s.WaitForScreen("HALLO ANNA \u2665")) << s.program.Stderr();
        // "In das Tagebuch schreiben" is entry 24: Home, then 24 times Down.
        std::string down = "Home";
        for (int i = 0; i < 24; ++i) down += " Down";
        s.program.Key(down + " Return");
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
}
