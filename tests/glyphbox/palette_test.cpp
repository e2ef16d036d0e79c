// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Palette files read line by line from a temporary program directory, and the
// clear colour as OpenGL holds it.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_fixture.h"
#include "glyphbox.h"
#include "program_dir.h"
#include "vidl.h"

namespace {
// 7, 8, 9 appears in no case line, so an entry that was replaced can be told apart from one left
// alone.
const PaletteEntry kOld = {7, 8, 9};

std::string Lines(int count, const std::string& line) {
    std::string text;
    for (int i = 0; i < count; ++i) text += line + "\n";
    return text;
}

// One palette file, the result expected from loading it, and how many leading entries it replaces.
struct PaletteCase {
    const char* name;
    std::string file;
    int result;
    int replaced;                        // entries 0 .. replaced-1 hold new colours
    std::vector<PaletteEntry> expected;  // the first entries, when checked
};

// Traces: 256 keeps its low byte 0 and -1 becomes 255. 4294967297 is 2^32 + 1, so it gives 1. -257
// gives 255, and 1000 is 3 * 256 + 232, so it gives 232. "12x" reads 12 and "+34" reads 34. Text
// after a third comma is ignored, and a word without digits reads 0. A file of 15 good lines
// replaces 15 entries but still returns 0.
const PaletteCase kCases[] = {
    {"seventeen lines", Lines(16, "1,2,3") + "bad line\n", 1, 16, {{1, 2, 3}}},
    {"carriage returns", Lines(16, "10,20,30\r"), 1, 16, {{10, 20, 30}}},
    {"empty sixth line", Lines(5, "1,2,3") + "\n" + Lines(10, "1,2,3"), 0, 5, {}},
    {"two numbers", Lines(3, "1,2,3") + "4,5\n" + Lines(12, "1,2,3"), 0, 3, {}},
    {"nothing after second comma", Lines(2, "1,2,3") + "4,5,\n" + Lines(13, "1,2,3"), 0, 2, {}},
    {"nothing after first comma", "1,\n" + Lines(15, "1,2,3"), 0, 0, {}},
    {"no comma", "123\n" + Lines(15, "1,2,3"), 0, 0, {}},
    {"words without digits", "red,green,blue\n" + Lines(15, "1,2,3"), 1, 16, {{0, 0, 0}}},
    {"low eight bits", "256,0,-1\n" + Lines(15, "1,2,3"), 1, 16, {{0, 0, 255}}},
    {"blanks around numbers", " 255, 85 ,0\n" + Lines(15, "1,2,3"), 1, 16, {{255, 85, 0}}},
    {"third comma and trailing text",
     "1,2,3,4\n12x,+34,56 7\n" + Lines(14, "1,2,3"),
     1,
     16,
     {{1, 2, 3}, {12, 34, 56}}},
    {"huge number keeps its low byte",
     "4294967297,-257,1000\n" + Lines(15, "1,2,3"),
     1,
     16,
     {{1, 255, 232}}},
    {"short file", Lines(15, "1,2,3"), 0, 15, {}},
    {"empty file", "", 0, 0, {}},
};

TEST(Palette, LoadReadsUpToTheFirstBadLineAndKeepsTheRest) {
    TempProgramDir dir;
    dir.Use();
    for (const PaletteCase& c : kCases) {
        // Palette is global and shared by all cases, so each case starts from the same old values.
        for (PaletteEntry& entry : Palette) entry = kOld;
        dir.Write("Data/Palettes/test.dat", c.file);
        EXPECT_EQ(Glyphbox_LoadPalette("test.dat"), c.result) << c.name;
        for (int i = 0; i < 16; ++i) {
            const bool replaced = i < c.replaced;
            const PaletteEntry& e = Palette[i];
            // Three outcomes are checked. Entries past the replaced count must still be old.
            // Replaced entries with a listed value must match it. The other replaced entries only
            // need to differ from the old value.
            if (!replaced) {
                EXPECT_TRUE(e.red == kOld.red && e.green == kOld.green && e.blue == kOld.blue)
                    << c.name << " entry " << i << " was changed";
            } else if (static_cast<size_t>(i) < c.expected.size()) {
                const PaletteEntry& x = c.expected[static_cast<size_t>(i)];
                EXPECT_EQ(e.red, x.red) << c.name << " entry " << i;
                EXPECT_EQ(e.green, x.green) << c.name << " entry " << i;
                EXPECT_EQ(e.blue, x.blue) << c.name << " entry " << i;
            } else {
                EXPECT_FALSE(e.red == kOld.red && e.green == kOld.green && e.blue == kOld.blue)
                    << c.name << " entry " << i << " was not read";
            }
        }
    }
}

// A file that cannot be opened returns 0 and leaves every entry as it was.
TEST(Palette, MissingFileLeavesThePaletteAlone) {
    TempProgramDir dir;
    dir.Use();
    for (PaletteEntry& entry : Palette) entry = kOld;
    EXPECT_EQ(Glyphbox_LoadPalette("nowhere.dat"), 0);
    EXPECT_EQ(Palette[0].red, kOld.red);
    EXPECT_EQ(Palette[15].blue, kOld.blue);
}

TEST(Palette, ShippedEgaPaletteLoads) {
    TempProgramDir dir;
    dir.Use();
    ASSERT_EQ(Glyphbox_LoadPalette("EGA.dat"), 1);
    EXPECT_EQ(Palette[1].blue, 170);
    EXPECT_EQ(Palette[14].red, 255);
    EXPECT_EQ(Palette[14].blue, 85);
    EXPECT_EQ(Palette[15].green, 255);
}

// The clear colour is each component divided by 255, with alpha 0. For example, 51 / 255 gives
// 0.2.
TEST(Palette, ClearColorCopiesTheEntryAtTheTimeOfTheCall) {
    TempProgramDir dir;
    dir.Use();
    // glGetFloatv needs a current OpenGL context, which the window provides.
    ASSERT_TRUE(OpenTestWindow(320, 240));
    Palette[3] = {255, 0, 0};
    Palette[4] = {0, 51, 255};
    struct {
        int index;
        float rgba[4];
    } const cases[] = {{3, {1, 0, 0, 0}}, {4, {0, 0.2f, 1, 0}}};
    for (const auto& c : cases) {
        Glyphbox_SetClearColor(c.index);
        float got[4] = {-1, -1, -1, -1};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, got);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], c.rgba[k], 1e-6) << c.index;
    }
    // The clear colour keeps the value set by the call. Blue stays 1 after entry 4 changes.
    Palette[4] = {9, 9, 9};  // a later change does not reach the clear colour
    float got[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, got);
    EXPECT_NEAR(got[2], 1.0f, 1e-6);
    // Index 16 and index -1 are both refused. Green still holds 0.2 from the earlier call with
    // index 4.
    Glyphbox_SetClearColor(16);  // refused: outside the palette
    Glyphbox_SetClearColor(-1);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, got);
    EXPECT_NEAR(got[1], 0.2f, 1e-6);
    // This test does not use the console fixture, so it closes the window it opened itself.
    Vidl_Quit();
}
}  // namespace
