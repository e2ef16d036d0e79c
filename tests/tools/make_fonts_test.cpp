// The generator reproduces the committed data files byte for byte, so the
// shipped fonts and palettes can always be rebuilt from their sources.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "program_dir.h"

namespace {

std::vector<char> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const char* const kGenerated[] = {
    "Data/Fonts/ASCII.fon",      "Data/Fonts/NewDOS.fon",      "Data/Palettes/EGA.dat",
    "Data/Palettes/Pastell.dat", "Data/Palettes/Kontrast.dat",
};

TEST(MakeFonts, RegeneratesTheCommittedFilesExactly) {
    char pattern[] = "/tmp/make-fonts-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path out = pattern;
    const std::string command = std::string("'") + MAKE_FONTS_EXE + "' '" + out.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const char* file : kGenerated) {
        const std::vector<char> committed = ReadBytes(SourceDir() + "/data/" + file);
        const std::vector<char> generated = ReadBytes(out / file);
        EXPECT_FALSE(committed.empty()) << file;
        EXPECT_TRUE(committed == generated)
            << file << ": committed " << committed.size() << " bytes, generated "
            << generated.size() << "; run tools/make-fonts.sh";
    }
    std::filesystem::remove_all(out);
}

TEST(MakeFonts, FailsWithoutItsSourceFonts) {
    char pattern[] = "/tmp/make-fonts-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path out = pattern;
    const std::string command = std::string("'") + MAKE_FONTS_EXE + "' '" + out.string() + "' '" +
                                out.string() + "/no-such-dir' 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(out / "Data/Fonts/ASCII.fon"));
    std::filesystem::remove_all(out);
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
