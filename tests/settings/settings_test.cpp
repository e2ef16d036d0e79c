// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The settings store on real files: comment cut, comment-keeping writes,
// number conversions, the shipped Numbolix.ini.
#include "settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "program_dir.h"

namespace {

// One key line to write under [S] with the results it must read back as: string, integer and
// double; a null text skips the string check.
struct ReadCase {
    const char* line;  // the key line in section [S]
    const char* text;
    int integer;
    double number;
};

// Each value is cut at its first "#" and loses trailing blanks, so "K=80   # note" reads as "80".
// The numbers take the longest leading numeric part: "3.25e2x" gives 3 and 325.0, and integers
// clamp, so "99999999999" gives INT_MAX. The last entry shows that a key may hold blanks.
const ReadCase kReads[] = {
    {"K=80   # note", "80", 80, 80.0},
    {"K=  7  # note", "7", 7, 7.0},
    {"K=", "", 0, 0.0},
    {"K=# note", "", 0, 0.0},
    {"K=#", "", 0, 0.0},
    {"K=Anna#B", "Anna", 0, 0.0},
    {"K=x \t\v\f# note", "x", 0, 0.0},
    {"K=12abc", "12abc", 12, 12.0},
    {"K=abc", "abc", 0, 0.0},
    {"K=-42", "-42", -42, -42.0},
    {"K=+5", "+5", 5, 5.0},
    {"K=- 5", "- 5", 0, 0.0},
    {"K=2147483647", "2147483647", INT_MAX, 2147483647.0},
    {"K=-2147483648", "-2147483648", INT_MIN, -2147483648.0},
    {"K=99999999999", "99999999999", INT_MAX, 99999999999.0},
    {"K=-99999999999999999999", "-99999999999999999999", INT_MIN, -1e20},
    {"K=3.25e2x", "3.25e2x", 3, 325.0},
    {"K=-.5", "-.5", 0, -0.5},
    {"K=1e", "1e", 1, 1.0},
    {"K=1,5", "1,5", 1, 1.0},
    {"K=0x10", "0x10", 0, 0.0},
    {"K=inf", "inf", 0, 0.0},
    {"K=nan", "nan", 0, 0.0},
    {"K=.", ".", 0, 0.0},
    {"K=85.0000000000000000", "85.0000000000000000", 85, 85.0},
    {"PLUS BIS 100 EINFACH_PERCENT=95", nullptr, 95, 95.0},
};

// The fallback goes in as the default, with the text and integer it must come out as; the float
// check reuses the integer.
struct DefaultCase {
    const char* file;  // nullptr: no file at all
    const char* fallback;
    const char* text;
    int integer;
};

// The default is cut like a file value, and only trailing blanks go: " 12abc " reads as " 12abc"
// and as the integer 12.
const DefaultCase kDefaults[] = {
    {nullptr, "60", "60", 60},
    {"[OTHER]\nK=1\n", "99999", "99999", 99999},
    {"[S]\nOTHER=1\n", "0", "0", 0},
    {"[S]\nOTHER=1\n", "60  # note", "60", 60},
    {"[S]\nOTHER=1\n", " 12abc ", " 12abc", 12},
    {"[S]\nOTHER=1\n", "#", "", 0},
    {"[S]\nOTHER=1\n", "", "", 0},
};

struct CommentCase {
    const char* old;  // the old key line's value, nullptr: no key line
    const char* value;
    const char* line;  // the key line afterwards
    const char* read;
};

// The rule these cases trace: the comment starts at the same column if the new value fits before
// it, padded with blanks. Otherwise exactly one blank comes before "#", except when "#" stood at
// 0. For "55555# note" with "6", "#" at 5 gives "6" plus four blanks. For "5# note" with "6" there
// is no room, so "#" moves to 2.
const CommentCase kComments[] = {
    // "#" at 5: two blanks fill up, the blank before "#" comes along.
    {"60   # note", "30", "K=30   # note", "30"},
    // "#" at 3.
    {"80 # note", "5", "K=5  # note", "5"},
    // "#" at 0: the whole old value follows the new one.
    {"# note", "5", "K=5# note", "5"},
    {"# note", "", "K=# note", ""},
    // A new value longer than the gap pushes the comment right.
    {"60   # note", "123456789", "K=123456789 # note", "123456789"},
    {"60   # note", "1234", "K=1234 # note", "1234"},
    {"60   # note", "", "K=     # note", ""},
    // Blanks after "=" hold the comment's column as well.
    {"   60  # n", "7", "K=7      # n", "7"},
    {"60", "30", "K=30", "30"},
    {"", "30", "K=30", "30"},
    {nullptr, "30", "K=30", "30"},
    {"60 # a # b", "1", "K=1  # a # b", "1"},
    // A "#" right behind the old value must not drag its last character
    // into the new one.
    {"ANNA# name", "BEN", "K=BEN # name", "BEN"},
    {"5# note", "6", "K=6 # note", "6"},
    {"55555# note", "6", "K=6    # note", "6"},
};

struct NumberCase {
    double value;
    const char* written;
};

const NumberCase kNumbers[] = {
    {100.0, "100.0000000000000000"}, {85.0, "85.0000000000000000"},
    {0.5, "0.5000000000000000"},     {-2.25, "-2.2500000000000000"},
    {0.1, "0.1000000000000000"},     {1e20, "100000000000000000000.0000000000000000"},
};

struct ShippedKey {
    const char* section;
    const char* key;
    const char* value;  // the default of the key as the program reads it
};

const ShippedKey kShipped[] = {
    {"GENERAL", "MAX_FPS", "60"},
    {"GENERAL", "FULLSCREEN", "1"},
    {"GENERAL", "WAIT_FOR_RETRACE", "1"},
    {"GENERAL", "BIT_DEPTH", "0"},
    {"GENERAL", "RESOLUTION_X", "0"},
    {"GENERAL", "RESOLUTION_Y", "0"},
    {"GENERAL", "PLAYER_NAME", ""},
    {"GENERAL", "RUN_COUNT", "0"},
    {"GENERAL", "NAME_CHANGE_PASSWORD", ""},
    {"GENERAL", "KIND_COMMENTS", "1"},
    {"GENERAL", "PRACTICE_MISTAKES", "1"},
    {"GENERAL", "FLUENT_SECONDS", "0"},
    {"TEXT_MODE", "CHARS_HORZ", "80"},
    {"TEXT_MODE", "CHARS_VERT", "50"},
    {"TEXT_MODE", "CHAR_RESIZING_METHOD", "3"},
    {"TEXT_MODE", "FONT_NAME", "ASCII.fon"},
    {"TEXT_MODE", "PALETTE", "EGA.dat"},
    {"TEXT_MODE", "BACKGROUND_COLOR", "0"},
};

}  // namespace

// One folder serves every case, and WriteSettings replaces the whole file each time.
TEST(SettingsRead, CutsTheCommentAndConvertsNumbers) {
    TempProgramDir dir;
    const std::string path = dir.path + "Numbolix.ini";
    for (const ReadCase& c : kReads) {
        SCOPED_TRACE(c.line);
        dir.WriteSettings(std::string("[S]\n") + c.line + "\n");
        // The key is everything before the first "=", blanks included.
        std::string key = std::string(c.line).substr(0, std::string(c.line).find('='));
        if (c.text) {
            EXPECT_EQ(IniReadString("S", key, "dflt", path), c.text);
        }
        // The section is asked for as "s" here and is still found, because section lookup ignores
        // case. An empty value reads as 0, not as the "99" default.
        EXPECT_EQ(IniReadInt("s", key, "99", path), c.integer);
        EXPECT_EQ(IniReadFloat("S", key, "99", path), c.number);
    }
}

TEST(SettingsRead, DefaultsGoThroughTheSameCutAndConversion) {
    TempProgramDir dir;
    const std::string path = dir.path + "Numbolix.ini";
    for (const DefaultCase& c : kDefaults) {
        SCOPED_TRACE(c.fallback);
        if (c.file) {
            dir.WriteSettings(c.file);
        } else {
            // Without a settings file, every read must fall back to the default.
            std::filesystem::remove(path);
        }
        EXPECT_EQ(IniReadString("S", "K", c.fallback, path), c.text);
        EXPECT_EQ(IniReadInt("S", "K", c.fallback, path), c.integer);
        EXPECT_EQ(IniReadFloat("S", "K", c.fallback, path), static_cast<double>(c.integer));
    }
}

TEST(SettingsRead, ValuesAreCutAt10478Characters) {
    TempProgramDir dir;
    const std::string path = dir.path + "Numbolix.ini";
    for (size_t length : {size_t{10477}, size_t{10478}, size_t{10479}, size_t{20000}}) {
        SCOPED_TRACE(length);
        dir.WriteSettings("[S]\nK=" + std::string(length, 'v') + "\nNEXT=1\n");
        EXPECT_EQ(IniReadString("S", "K", "", path),
                  std::string(std::min(length, size_t{10478}), 'v'));
        // The key after an overlong line must still be read right, so the cut drops the rest of
        // the line and it does not run into the next one.
        EXPECT_EQ(IniReadInt("S", "NEXT", "0", path), 1);
    }
}

TEST(SettingsWrite, KeepsTheCommentInItsColumn) {
    TempProgramDir dir;
    const std::string path = dir.path + "Numbolix.ini";
    for (const CommentCase& c : kComments) {
        SCOPED_TRACE(c.old ? c.old : "(no key)");
        SCOPED_TRACE(c.value);
        // With no old key line, the write must append the key at the end of the section, after
        // Z=2, as the second expected text shows.
        std::string oldLine = c.old ? std::string("K=") + c.old + "\n" : "";
        dir.WriteSettings("[S]\nA=1\n" + oldLine + "Z=2\n");
        EXPECT_EQ(IniWriteString("S", "K", c.value, path), 1);
        std::string expected = c.old ? std::string("[S]\nA=1\n") + c.line + "\nZ=2\n"
                                     : std::string("[S]\nA=1\nZ=2\n") + c.line + "\n";
        EXPECT_EQ(dir.Read("Numbolix.ini"), expected);
        EXPECT_EQ(IniReadString("S", "K", "dflt", path), c.read);
    }
}

TEST(SettingsWrite, TheCommentIsLookedForInTheFirst254CharactersOnly) {
    TempProgramDir dir;
    const std::string path = dir.path + "Numbolix.ini";
    // "#" at 253 is the last one seen; what follows beyond 254 is not kept.
    dir.WriteSettings("[S]\nK=" + std::string(252, 'v') + " #" + std::string(60, 'c') + "\n");
    ASSERT_EQ(IniWriteString("S", "K", "1", path), 1);
    EXPECT_EQ(dir.Read("Numbolix.ini"), "[S]\nK=1" + std::string(251, ' ') + " #\n");

    // Here "#" is at 251, so the two "c" at 252 and 253 are inside the first 254 characters and
    // survive.
    dir.WriteSettings("[S]\nK=" + std::string(250, 'v') + " #" + std::string(60, 'c') + "\n");
    ASSERT_EQ(IniWriteString("S", "K", "1", path), 1);
    EXPECT_EQ(dir.Read("Numbolix.ini"), "[S]\nK=1" + std::string(249, ' ') + " #cc\n");

    // "#" at 254 lies beyond what is looked at: the line becomes the new value.
    dir.WriteSettings("[S]\nK=" + std::string(253, 'v') + " #" + std::string(60, 'c') + "\n");
    ASSERT_EQ(IniWriteString("S", "K", "1", path), 1);
    EXPECT_EQ(dir.Read("Numbolix.ini"), "[S]\nK=1\n");
    EXPECT_EQ(IniReadInt("S", "K", "0", path), 1);
}

TEST(SettingsWrite, FloatsAreWrittenWithSixteenPlacesAndReadBackExactly) {
    TempProgramDir dir;
    const std::string path = dir.path + "Numbolix.ini";
    for (const NumberCase& c : kNumbers) {
        SCOPED_TRACE(c.written);
        dir.WriteSettings("[S]\n");
        ASSERT_EQ(IniWriteFloat("S", "K", c.value, path), 1);
        // With no earlier value there is no comment to keep, so the line is just the fixed
        // sixteen-place text.
        EXPECT_EQ(dir.Read("Numbolix.ini"), std::string("[S]\nK=") + c.written + "\n");
        EXPECT_EQ(IniReadFloat("S", "K", "0", path), c.value);
    }
}

TEST(SettingsWrite, IntegersAreWrittenPlain) {
    TempProgramDir dir;
    const std::string path = dir.path + "Numbolix.ini";
    for (int value : {0, 7, -5, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(value);
        // The old "#" sits at column 4, so a short value is padded to 3 characters plus the one
        // blank before "#". A 10-digit value like INT_MAX gets only the one blank.
        dir.WriteSettings("[S]\nK=1   # note\n");
        ASSERT_EQ(IniWriteInt("S", "K", value, path), 1);
        std::string text = std::to_string(value);
        // This mirrors the padding rule, as in "7" becoming "7" plus two fill blanks and " #
        // note".
        std::string fill = text.size() < 3 ? std::string(3 - text.size(), ' ') : "";
        std::string expected = "[S]\nK=" + text;
        expected += fill + " # note\n";
        EXPECT_EQ(dir.Read("Numbolix.ini"), expected);
        EXPECT_EQ(IniReadInt("S", "K", "0", path), value);
    }
}

TEST(SettingsWrite, SectionsDifferingInCaseAreOne) {
    TempProgramDir dir;
    const std::string path = dir.path + "Numbolix.ini";
    dir.WriteSettings("[HIGHSCORE_ANNA]\nPLUS BIS 100 EINFACH_PERCENT=80\n");
    // A write with other casing updates the existing line in place, and the file keeps its own
    // spelling of the section and the key.
    ASSERT_EQ(IniWriteInt("HIGHSCORE_Anna", "Plus bis 100 einfach_PERCENT", 90, path), 1);
    // A new key goes into the existing section, spelled as given, rather than opening a second
    // section.
    ASSERT_EQ(IniWriteInt("highscore_anna", "PLUS BIS 100 EINFACH_GRADE", 2, path), 1);
    EXPECT_EQ(dir.Read("Numbolix.ini"),
              "[HIGHSCORE_ANNA]\nPLUS BIS 100 EINFACH_PERCENT=90\nPLUS BIS 100 EINFACH_GRADE=2\n");
    EXPECT_EQ(IniReadInt("HighScore_ANNA", "plus bis 100 einfach_percent", "0", path), 90);
}

TEST(SettingsWrite, StructureBreakingNamesAndValuesAreRefused) {
    TempProgramDir dir;
    const std::string path = dir.path + "Numbolix.ini";
    const std::string before = "[GENERAL]\nPLAYER_NAME=ANNA   # name\n";
    dir.WriteSettings(before);
    EXPECT_EQ(IniWriteString("GENERAL", "PLAYER_NAME", "BEN\n[GENERAL]", path), 0);
    EXPECT_EQ(IniWriteString("HIGHSCORE_A]B", "K", "1", path), 0);
    EXPECT_EQ(IniWriteInt("GENERAL", "RUN=COUNT", 1, path), 0);
    EXPECT_EQ(IniWriteFloat("GENERAL", "[X", 1.0, path), 0);
    EXPECT_EQ(dir.Read("Numbolix.ini"), before);
    EXPECT_EQ(IniReadString("GENERAL", "PLAYER_NAME", "", path), "ANNA");
}

TEST(SettingsWrite, UnreachableFileGivesZero) {
    TempProgramDir dir;
    // A write into a missing folder returns 0 and must not create that folder.
    EXPECT_EQ(IniWriteInt("GENERAL", "RUN_COUNT", 1, dir.path + "missing/Numbolix.ini"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path + "missing"));
}

TEST(ShippedSettings, EveryKeyIsThereWithItsDefaultAndANote) {
    TempProgramDir dir;
    const std::string path = dir.path + "Numbolix.ini";
    // Nothing is written first, so these reads see the settings file that TempProgramDir starts
    // with.
    for (const ShippedKey& k : kShipped) {
        SCOPED_TRACE(k.key);
        std::string raw;
        // The raw value still holds its comment, unlike IniReadString, so each shipped key can be
        // checked for its "#" note.
        ReadProfileString(k.section, k.key, "(missing)", raw, 10479, path);
        EXPECT_NE(raw.find('#'), std::string::npos) << raw;
        EXPECT_EQ(IniReadString(k.section, k.key, "(missing)", path), k.value);
    }
}

TEST(ShippedSettings, PlayerNameAndRunCountCanBeWrittenAgainAndAgain) {
    TempProgramDir dir;
    const std::string path = dir.path + "Numbolix.ini";
    // Names longer and shorter than the one before, and finally an empty one, each rewrite the
    // same line and must read back exactly.
    for (const char* name : {"ANNA", "BEN", "MAXIMILIAN", "AL", ""}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(IniWriteString("GENERAL", "PLAYER_NAME", name, path), 1);
        EXPECT_EQ(IniReadString("GENERAL", "PLAYER_NAME", "", path), name);
    }
    // Each run reads the count and writes it back plus one. Ending at 12 means the shipped value
    // starts at 0 and no write is lost.
    for (int run = 1; run <= 12; ++run) {
        ASSERT_EQ(IniWriteInt("GENERAL", "RUN_COUNT",
                              IniReadInt("GENERAL", "RUN_COUNT", "0", path) + 1, path),
                  1);
    }
    EXPECT_EQ(IniReadInt("GENERAL", "RUN_COUNT", "0", path), 12);
    // Rewriting GENERAL keys over and over must leave other keys and sections as shipped.
    EXPECT_EQ(IniReadInt("GENERAL", "MAX_FPS", "0", path), 60);
    EXPECT_EQ(IniReadString("TEXT_MODE", "FONT_NAME", "", path), "ASCII.fon");
}
