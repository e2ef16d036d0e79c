// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The generator reproduces the committed data files byte for byte, so the
// shipped fonts and palettes can always be rebuilt from their sources.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program_dir.h"
#include "whole_program.h"

namespace {

const char* const kGenerated[] = {
    "Data/Fonts/ASCII.fon",      "Data/Fonts/NewDOS.fon",      "Data/Palettes/EGA.dat",
    "Data/Palettes/Pastell.dat", "Data/Palettes/Kontrast.dat",
};

TEST(MakeFonts, RegeneratesTheCommittedFilesExactly) {
    TempProgramDir dir;
    const std::string out = dir.path + "remade/";
    std::string output;
    ASSERT_EQ(RunCommand({MAKE_FONTS_EXE, out}, &output), 0) << output;
    for (const char* file : kGenerated) {
        const std::string committed = ReadFile(SourceDir() + "/data/" + file);
        const std::string generated = ReadFile(out + file);
        EXPECT_FALSE(committed.empty()) << file;
        EXPECT_TRUE(committed == generated)
            << file << ": committed " << committed.size() << " bytes, generated "
            << generated.size() << "; run tools/make-fonts.sh";
    }
}

TEST(MakeFonts, FailsWithoutItsSourceFonts) {
    TempProgramDir dir;
    const std::string out = dir.path + "remade/";
    EXPECT_NE(RunCommand({MAKE_FONTS_EXE, out, out + "no-such-dir"}), 0);
    EXPECT_FALSE(std::filesystem::exists(out + "Data/Fonts/ASCII.fon"));
}

// The default palette is the standard EGA text palette in index order.
TEST(MakeFonts, EgaPaletteHoldsTheStandardColours) {
    std::ifstream in(SourceDir() + "/data/Data/Palettes/EGA.dat");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const std::vector<std::string> want = {
        "0,0,0",     "0,0,170",     "0,170,0",    "0,170,170",   "170,0,0",   "170,0,170",
        "170,85,0",  "170,170,170", "85,85,85",   "85,85,255",   "85,255,85", "85,255,255",
        "255,85,85", "255,85,255",  "255,255,85", "255,255,255",
    };
    EXPECT_EQ(lines, want);
}

// Every palette a parent may choose keeps the roles the console gives entries:
// 15 is the glyph colour and must stay near white, 14 is the blink colour and
// must stand apart from every other entry.
TEST(MakeFonts, EveryPaletteKeepsGlyphAndBlinkColoursUsable) {
    for (const char* name : {"EGA.dat", "Pastell.dat", "Kontrast.dat"}) {
        std::ifstream in(SourceDir() + "/data/Data/Palettes/" + name);
        std::vector<std::array<int, 3>> entries;
        for (std::string line; std::getline(in, line);) {
            std::array<int, 3> rgb{};
            char comma1 = 0, comma2 = 0;
            std::istringstream fields(line);
            ASSERT_TRUE(fields >> rgb[0] >> comma1 >> rgb[1] >> comma2 >> rgb[2])
                << name << ": " << line;
            ASSERT_EQ(comma1, ',');
            ASSERT_EQ(comma2, ',');
            for (int v : rgb) ASSERT_TRUE(v >= 0 && v <= 255) << name << ": " << line;
            entries.push_back(rgb);
        }
        ASSERT_EQ(entries.size(), 16u) << name;
        for (int v : entries[15]) EXPECT_GE(v, 240) << name;
        for (size_t i = 0; i < 16; ++i) {
            if (i == 14) continue;
            int distance = 0;
            for (size_t c = 0; c < 3; ++c) distance += std::abs(entries[14][c] - entries[i][c]);
            EXPECT_GE(distance, 60) << name << ": entry 14 close to entry " << i;
        }
    }
}

}  // namespace
