// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app.h"
#include "platform_files.h"
#include "program_dir.h"

namespace fs = std::filesystem;

// One command line as argv, program name included, with the name App_CommandLineName must return
// for it.
struct ArgumentsCase {
    std::vector<const char*> argv;
    const char* name;  // null: nobody is named
};

// The upper-casing and the check are TakeCommandLineName's (player_name_test).
TEST(App, OnlyASingleArgumentNamesThePlayer) {
    // One, two or three entries: only exactly one argument after the program name yields a name,
    // passed through unchanged with its hyphen, space and digit, and an empty argument still
    // counts as a name.
    const ArgumentsCase kCases[] = {
        {{"numbolix"}, nullptr},
        {{"numbolix", "anna"}, "anna"},
        {{"numbolix", "anna", "bert"}, nullptr},
        {{"numbolix", "Anna-Lena 9z"}, "Anna-Lena 9z"},
        {{"numbolix", ""}, ""},
    };
    for (const ArgumentsCase& c : kCases) {
        // The count comes from the vector itself, so {"numbolix", "anna"} gives argc 2.
        const char* name = App_CommandLineName(static_cast<int>(c.argv.size()), c.argv.data());
        // EXPECT_STREQ cannot take a null expectation, so the unnamed cases compare the pointer
        // itself.
        if (c.name == nullptr) {
            EXPECT_EQ(name, nullptr) << "argument count " << c.argv.size();
        } else {
            EXPECT_STREQ(name, c.name) << "argument count " << c.argv.size();
        }
    }
}

TEST(App, ProgramDirectoryIsTheExecutablesDirectory) {
    std::string directory = App_GetProgramDirectory();
    // The test executables are built into tests/ beside the run-time tree.
    std::string expected = fs::canonical(fs::path(RuntimeDir()) / ".." / "tests").string() + "/";
    EXPECT_EQ(directory, expected);
    EXPECT_TRUE(fs::exists(directory + "app_unit_test"));
    EXPECT_EQ(Platform_ProgramPath(), directory + "app_unit_test");
}

// A console start result with the exit code and message App_ConsoleFailure must turn it into;
// empty settings leave the directory's file untouched.
struct FailureCase {
    int consoleResult;
    int exitCode;
    std::string settings;
    std::string message;  // "{dir}" stands for the program directory
};

TEST(App, EachConsoleFailureHasItsExitCodeAndMessage) {
    const std::string palette =
        "'' for ASCII-Character rendering.\n\nMake sure that the file exists and has a valid "
        "format.";
    const std::string font = " is a valid bitmap font and has a fixed character width.";
    // Results -1 to -4 map to -4 to -7, with palette and font names read from the settings
    // (EGA.dat and ASCII.fon when unset, lower-case section and key also honoured); 0, -5 and 2
    // all fall to -8.
    const FailureCase kCases[] = {
        {-1, -4, "", "Can't load Text Mode Palette ''{dir}Data/Palettes/EGA.dat" + palette},
        {-1, -4, "[TEXT_MODE]\nPALETTE=Amber.dat\n",
         "Can't load Text Mode Palette ''{dir}Data/Palettes/Amber.dat" + palette},
        {-2, -5, "", "Can't initialize SDL_TTF.\n\nMake sure that all SDL_TTF-Dll's are valid."},
        {-3, -6, "",
         "Can't initialize screen buffer.\n\nMake sure that all settings in Numbolix.ini are "
         "valid."},
        {-4, -7, "", "Can't initialize font.\n\nMake sure that ASCII.fon" + font},
        {-4, -7, "[text_mode]\nfont_name=Thin.fon\n",
         "Can't initialize font.\n\nMake sure that Thin.fon" + font},
        {0, -8, "", "Error while Glyphbox::Glyphbox_Init()."},
        {-5, -8, "", "Error while Glyphbox::Glyphbox_Init()."},
        {2, -8, "", "Error while Glyphbox::Glyphbox_Init()."},
    };
    for (const FailureCase& c : kCases) {
        // A fresh directory per case keeps one case's settings from reaching the next.
        TempProgramDir dir;
        dir.Use();
        if (!c.settings.empty()) dir.WriteSettings(c.settings);
        std::string message = c.message;
        // Only the first placeholder is replaced; 5 is the length of "{dir}".
        if (size_t at = message.find("{dir}"); at != std::string::npos)
            message.replace(at, 5, dir.path);
        StartupFailure failure = App_ConsoleFailure(c.consoleResult);
        EXPECT_EQ(failure.exitCode, c.exitCode) << "console result " << c.consoleResult;
        EXPECT_EQ(failure.message, message) << "console result " << c.consoleResult;
    }
}

TEST(App, BackgroundColorOutsideThePaletteFallsBackToZero) {
    // Colours 0 to 15 are kept; 16, -1 and an unset colour give 0.
    const std::pair<const char*, int> kCases[] = {
        {"", 0},
        {"[TEXT_MODE]\nBACKGROUND_COLOR=1\n", 1},
        {"[TEXT_MODE]\nBACKGROUND_COLOR=15\n", 15},
        {"[TEXT_MODE]\nBACKGROUND_COLOR=16\n", 0},
        {"[TEXT_MODE]\nBACKGROUND_COLOR=-1\n", 0},
    };
    for (const auto& [settings, color] : kCases) {
        TempProgramDir dir;
        dir.Use();
        dir.WriteSettings(settings);
        EXPECT_EQ(App_ReadBackgroundColor(), color) << settings;
    }
}
