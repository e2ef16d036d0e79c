// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Fonts made by the writer, read back through SDL_ttf: face count, cell
// sizes, names and every pixel of every code.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fon_writer.h"
#include "font_probe.h"
#include "program_dir.h"

namespace {

using FontPtr = std::unique_ptr<TTF_Font, decltype(&TTF_CloseFont)>;

// Cell width, height and ascent, handed straight to MakeFonFace; one spec per face of the written
// font.
struct FaceSpec {
    int width, height, ascent;
};

// A picture that differs from code to code and from face to face.
FonFace PatternFace(const std::string& name, const FaceSpec& shape) {
    FonFace face = MakeFonFace(name, shape.width, shape.height, shape.ascent);
    for (int code = 0; code < 256; ++code) {
        for (int y = 0; y < shape.height; ++y) {
            for (int x = 0; x < shape.width; ++x) {
                // Two overlapping patterns make each code's picture different. For example, code
                // 65 at x=1, y=1 gives 7+3+65=75, which divides by 5, so it is inked. The second
                // rule draws a diagonal that shifts by one column per code.
                if ((x * 7 + y * 3 + code) % 5 == 0 || (code + x) % 11 == y % 11) {
                    SetFonPixel(face, code, x, y);
                }
            }
        }
    }
    // These lines overwrite whatever the pattern put into codes 219 and 32, making one solid cell
    // and one blank cell. Every face then also checks the all-ink and no-ink extremes.
    FillFonGlyph(face, 219);
    for (int y = 0; y < shape.height; ++y) {
        for (int x = 0; x < shape.width; ++x) SetFonPixel(face, 32, x, y, false);
    }
    return face;
}

// The label only names the test instance, through the lambda in INSTANTIATE_TEST_SUITE_P.
struct WriterCase {
    const char* label;
    std::vector<FaceSpec> faces;
};

const WriterCase kCases[] = {
    {"TwoSquareFaces", {{8, 8, 7}, {16, 16, 12}}},
    {"ConsoleSizes", {{8, 8, 7}, {8, 14, 11}, {16, 16, 13}}},
    {"OddWidths", {{6, 12, 10}, {11, 22, 17}, {9, 5, 1}}},
    {"OnePixel", {{1, 1, 1}}},
    // Past 64 KiB per face: version 3 entries and a wider resource alignment.
    {"LargeFace", {{8, 8, 8}, {200, 180, 150}}},
};

class FonWriterTest : public ::testing::TestWithParam<WriterCase> {
protected:
    void SetUp() override { StartTtf(); }
    TempProgramDir dir;
};

// One patterned face is built per spec, named Probe0, Probe1 and so on. The whole file is opened
// once to count its faces, then each face is opened by index.
TEST_P(FonWriterTest, EveryFaceReadsBackPixelForPixel) {
    std::vector<FonFace> faces;
    faces.reserve(GetParam().faces.size());
    for (size_t i = 0; i < GetParam().faces.size(); ++i) {
        faces.push_back(PatternFace("Probe" + std::to_string(i), GetParam().faces[i]));
    }
    const std::string path = dir.path + "Probe.fon";
    std::string error;
    ASSERT_TRUE(SaveFon(path, faces, error)) << error;

    // Point size 0 is enough here: this handle only answers how many faces the file holds.
    FontPtr whole(TTF_OpenFont(path.c_str(), 0), &TTF_CloseFont);
    ASSERT_NE(whole, nullptr) << TTF_GetError();
    EXPECT_EQ(TTF_FontFaces(whole.get()), static_cast<long>(faces.size()));

    for (size_t i = 0; i < faces.size(); ++i) {
        const FonFace& want = faces[i];
        // The requested size is the cell height, so that SDL_ttf picks the face at its own bitmap
        // size.
        FontPtr font(TTF_OpenFontIndex(path.c_str(), want.height, static_cast<long>(i)),
                     &TTF_CloseFont);
        ASSERT_NE(font, nullptr) << "face " << i << ": " << TTF_GetError();
        EXPECT_STREQ(TTF_FontFaceFamilyName(font.get()), want.name.c_str());
        EXPECT_NE(TTF_FontFaceIsFixedWidth(font.get()), 0);
        // A sample of low, high and edge codes must each measure exactly one cell, as fixed-width
        // console text needs.
        for (int code : {1, 3, 65, 127, 128, 176, 219, 255}) {
            const TextSize size = MeasureCode(font.get(), code);
            EXPECT_EQ(size.w, want.width) << "face " << i << " code " << code;
            EXPECT_EQ(size.h, want.height) << "face " << i << " code " << code;
        }
        // Code 0 is skipped: the console never draws it, and SDL_ttf leaks on it.
        for (int code = 1; code < 256; ++code) {
            const GlyphImage g = RenderCode(font.get(), code);
            ASSERT_EQ(g.width, want.width) << "face " << i << " code " << code;
            ASSERT_EQ(g.height, want.height) << "face " << i << " code " << code;
            for (int y = 0; y < g.height; ++y) {
                for (int x = 0; x < g.width; ++x) {
                    // Pixels are stored by code, then row, then column. For width 8 and height 8,
                    // code 65 at (3,2) is (65*8+2)*8+3 = 4179.
                    const bool ink = want.pixels[(size_t(code) * size_t(want.height) + size_t(y)) *
                                                     size_t(want.width) +
                                                 size_t(x)] != 0;
                    // ASSERT ends the test at the first wrong pixel, so one bad glyph does not
                    // flood the log.
                    ASSERT_EQ(g.ink(x, y), ink)
                        << "face " << i << " code " << code << " at " << x << "," << y;
                }
            }
        }
    }
}

// Two builds from equal faces must give equal bytes. Changing pixels of two codes in the last face
// must change the output.
TEST_P(FonWriterTest, OutputDependsOnTheFacesOnly) {
    std::vector<FonFace> faces;
    for (const FaceSpec& shape : GetParam().faces) faces.push_back(PatternFace("Same", shape));
    std::string error;
    const std::vector<uint8_t> first = BuildFon(faces, error);
    ASSERT_FALSE(first.empty()) << error;
    EXPECT_EQ(BuildFon(faces, error), first);
    SetFonPixel(faces.back(), 65, 0, 0, false);
    SetFonPixel(faces.back(), 66, 0, 0, true);
    EXPECT_NE(BuildFon(faces, error), first);
}

// Each instance is named by its case label, such as
// Faces/FonWriterTest.EveryFaceReadsBackPixelForPixel/OnePixel.
INSTANTIATE_TEST_SUITE_P(Faces, FonWriterTest, ::testing::ValuesIn(kCases),
                         [](const auto& param_info) {
                             return std::string(param_info.param.label);
                         });

// `spoil` turns a valid face into one that BuildFon is expected to refuse.
struct BadFace {
    const char* label;
    void (*spoil)(FonFace&);
};

const BadFace kBadFaces[] = {
    {"EmptyName", [](FonFace& f) { f.name.clear(); }},
    {"LongName", [](FonFace& f) { f.name = std::string(32, 'A'); }},
    {"ControlInName", [](FonFace& f) { f.name = "A\nB"; }},
    {"LongCopyright", [](FonFace& f) { f.copyright = std::string(60, 'c'); }},
    {"ZeroWidth", [](FonFace& f) { f.width = 0; }},
    {"TooTall", [](FonFace& f) { f.height = 257; }},
    {"AscentAboveHeight", [](FonFace& f) { f.ascent = f.height + 1; }},
    {"ZeroAscent", [](FonFace& f) { f.ascent = 0; }},
    {"ZeroWeight", [](FonFace& f) { f.weight = 0; }},
    {"ShortPixels", [](FonFace& f) { f.pixels.pop_back(); }},
};

// The spoiled face always comes second, after a good one. Its refusal therefore shows that faces
// past the first are checked too. An empty list and a list of 256 faces are refused as well.
TEST(FonWriter, RefusesInvalidFaces) {
    for (const BadFace& bad : kBadFaces) {
        std::vector<FonFace> faces = {MakeFonFace("Good", 8, 8, 7), MakeFonFace("Bad", 8, 8, 7)};
        bad.spoil(faces[1]);
        std::string error;
        EXPECT_TRUE(BuildFon(faces, error).empty()) << bad.label;
        EXPECT_FALSE(error.empty()) << bad.label;
    }
    std::string error;
    EXPECT_TRUE(BuildFon({}, error).empty());
    EXPECT_TRUE(BuildFon(std::vector<FonFace>(256, MakeFonFace("Many", 1, 1, 1)), error).empty());
}

// The folder does not exist, so the write fails, and SaveFon must report it in `error`.
TEST(FonWriter, SaveReportsAnUnwritablePath) {
    TempProgramDir dir;
    std::string error;
    EXPECT_FALSE(SaveFon(dir.path + "no-such-folder/x.fon", {MakeFonFace("X", 8, 8, 7)}, error));
    EXPECT_FALSE(error.empty());
}

// Out-of-range codes and x or y outside the 4x3 cell must leave the pixels untouched. The valid
// corner code 1, x=3, y=2 then lands at index (1*3+2)*4+3 = 23.
TEST(FonWriter, PixelHelpersIgnorePositionsOutsideTheFace) {
    FonFace face = MakeFonFace("Edge", 4, 3, 2);
    const std::vector<uint8_t> blank = face.pixels;
    struct Spot {
        int code, x, y;
    };
    for (const Spot& p :
         {Spot{-1, 0, 0}, Spot{256, 0, 0}, Spot{5, 4, 0}, Spot{5, 0, 3}, Spot{5, -1, 0}}) {
        SetFonPixel(face, p.code, p.x, p.y);
    }
    EXPECT_EQ(face.pixels, blank);
    SetFonPixel(face, 1, 3, 2);
    EXPECT_EQ(face.pixels[(1 * 3 + 2) * 4 + 3], 1);
}

}  // namespace
