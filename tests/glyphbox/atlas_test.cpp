// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The glyph atlas: sizes, positions, the three resizing methods on small
// surfaces, and which face of a font file is chosen for the cell.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "console_fixture.h"
#include "fon_writer.h"
#include "glyphbox.h"
#include "vidl.h"

namespace {
// The expected values show that an input of zero or less gives 1, and that anything past 1 << 30
// gives 0, because the next power of two would not fit in a 32-bit int.
TEST(Atlas, NextPowerOfTwo) {
    const int cases[][2] = {{-5, 1},
                            {0, 1},
                            {1, 1},
                            {2, 2},
                            {3, 4},
                            {256, 256},
                            {257, 512},
                            {320, 512},
                            {1 << 30, 1 << 30},
                            {(1 << 30) + 1, 0},
                            {INT32_MAX, 0}};
    // Each row is {input, expected}; the input is streamed on failure, so the message names the
    // case.
    for (const auto& c : cases) EXPECT_EQ(Glyphbox_NextPowerOfTwo(c[0]), c[1]) << c[0];
}

using AtlasOnScreen = ConsoleTest;

// At 1280 x 1024 with 80 x 50 cells a cell is 16 x 20, so code 65 sits in column 65 % 16 = 1 and
// row 65 / 16 = 4, at (16, 80); code 255 sits at (15 * 16, 15 * 20) = (240, 300).
TEST_F(AtlasOnScreen, PositionIsTheCodesCellInTheSixteenBySixteenGrid) {
    ASSERT_EQ(Start(1280, 1024, 80, 50, 1), 1);
    const struct {
        int code;
        float u, v;
    } cases[] = {{65, 16, 80}, {0, 0, 0}, {15, 240, 0}, {16, 0, 20}, {255, 240, 300}};
    for (const auto& c : cases) {
        const AtlasPoint at = Glyphbox_AtlasPosition(c.code);
        EXPECT_EQ(at.u, c.u) << c.code;
        EXPECT_EQ(at.v, c.v) << c.code;
    }
}

// A glyph surface whose every pixel is distinct: (x, y) holds x + 8 y + 1.
SDL_Surface* NumberedGlyph(int bitsPerPixel) {
    // With these masks the 32- and 24-bit surfaces keep red in the first byte; zero masks at 8
    // bits make SDL create a palettized surface.
    SDL_Surface* glyph =
        bitsPerPixel == 32
            ? SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000)
        : bitsPerPixel == 24
            ? SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 24, 0xFF, 0xFF00, 0xFF0000, 0)
            : SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 8, 0, 0, 0, 0);
    if (!glyph) return nullptr;
    const int bytes = glyph->format->BytesPerPixel;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Rows are addressed through the pitch, since a surface row may hold more bytes than
            // its pixels need.
            auto* pixel = static_cast<uint8_t*>(glyph->pixels) + y * glyph->pitch + x * bytes;
            // Byte b gets the pixel's number plus b, so a swapped byte shows as well as a wrong
            // pixel; the largest value, 64 + 3, fits a byte.
            for (int b = 0; b < bytes; ++b) pixel[b] = static_cast<uint8_t>(x + 8 * y + 1 + b);
        }
    }
    return glyph;
}

// The first byte of a pixel is its number from NumberedGlyph, x + 8 y + 1.
uint8_t FirstByte(SDL_Surface* surface, int x, int y) {
    return static_cast<const uint8_t*>(
        surface->pixels)[y * surface->pitch + x * surface->format->BytesPerPixel];
}

TEST_F(AtlasOnScreen, ReplicationCopiesEachPixelIntoItsBlockAndLaterRowsWin) {
    ASSERT_EQ(Start(320, 240, 80, 50, 1), 1);
    // 8 x 8 to 16 x 20: sx = 2, sy = 2.5. Row ty of the cell shows glyph row:
    const int rowSource[20] = {0, 0, 1, 1, 1, 2, 2, 3, 3, 3, 4, 4, 5, 5, 5, 6, 6, 7, 7, 7};
    for (int bits : {32, 24, 8}) {
        SDL_Surface* glyph = NumberedGlyph(bits);
        ASSERT_NE(glyph, nullptr);
        SDL_Surface* scaled = Glyphbox_ResizeGlyph(glyph, 16, 20, 1);
        ASSERT_NE(scaled, nullptr) << bits;
        EXPECT_EQ(scaled->w, 16);
        EXPECT_EQ(scaled->h, 20);
        // The scaled surface must keep the glyph's format, or the byte-by-byte comparison below
        // would read the wrong bytes.
        EXPECT_EQ(scaled->format->BitsPerPixel, bits);
        EXPECT_EQ(scaled->format->Rmask, glyph->format->Rmask);
        const int bytes = glyph->format->BytesPerPixel;
        for (int ty = 0; ty < 20; ++ty) {
            for (int tx = 0; tx < 16; ++tx) {
                // The horizontal factor is exactly 2, so each glyph column fills two cell columns
                // with no overlap.
                const int x = tx / 2;
                const int y = rowSource[ty];
                const auto* got =
                    static_cast<const uint8_t*>(scaled->pixels) + ty * scaled->pitch + tx * bytes;
                for (int b = 0; b < bytes; ++b) {
                    ASSERT_EQ(got[b], x + 8 * y + 1 + b)
                        << bits << " bits, pixel " << tx << "," << ty << " byte " << b;
                }
            }
        }
        SDL_FreeSurface(scaled);

        // Shrinking: blocks of one pixel, the later glyph pixel wins.
        scaled = Glyphbox_ResizeGlyph(glyph, 4, 3, 1);
        ASSERT_NE(scaled, nullptr);
        // By the same block rule with factors 0.5 and 0.375, cell (0, 0) is last written by glyph
        // (1, 2), giving 1 + 1 + 16 = 18; cell (3, 2) is last written by glyph (7, 7), giving 64.
        EXPECT_EQ(FirstByte(scaled, 0, 0), 1 + 1 + 8 * 2);  // glyph (1, 2)
        EXPECT_EQ(FirstByte(scaled, 3, 2), 8 + 8 * 7);      // glyph (7, 7)
        SDL_FreeSurface(scaled);
        SDL_FreeSurface(glyph);
    }
}

TEST_F(AtlasOnScreen, ZoomMethodsGiveTheCellSizeAndOtherMethodsNothing) {
    ASSERT_EQ(Start(320, 240, 80, 50, 1), 1);
    SDL_Surface* glyph = NumberedGlyph(32);
    ASSERT_NE(glyph, nullptr);
    for (int method : {2, 3}) {
        SDL_Surface* scaled = Glyphbox_ResizeGlyph(glyph, 16, 20, method);
        ASSERT_NE(scaled, nullptr) << method;
        EXPECT_EQ(scaled->w, 16);
        EXPECT_EQ(scaled->h, 20);
        SDL_FreeSurface(scaled);
    }
    // Without smoothing the top-left pixel is the glyph's own.
    SDL_Surface* sharp = Glyphbox_ResizeGlyph(glyph, 16, 16, 2);
    ASSERT_NE(sharp, nullptr);
    // An exact factor of 2 keeps the corner pixels of the glyph, its first (1) and last (64).
    EXPECT_EQ(FirstByte(sharp, 0, 0), 1);
    EXPECT_EQ(FirstByte(sharp, 15, 15), 64);
    SDL_FreeSurface(sharp);
    // Only methods 1 to 3 scale; any other method, a zero width or a null glyph gives no surface.
    for (int method : {0, 4, -1}) {
        EXPECT_EQ(Glyphbox_ResizeGlyph(glyph, 16, 20, method), nullptr) << method;
    }
    EXPECT_EQ(Glyphbox_ResizeGlyph(glyph, 0, 20, 1), nullptr);
    EXPECT_EQ(Glyphbox_ResizeGlyph(nullptr, 16, 20, 1), nullptr);
    SDL_FreeSurface(glyph);
}

TEST_F(AtlasOnScreen, UploadPadsAnImageToPowersOfTwo) {
    ASSERT_EQ(Start(320, 240, 80, 50, 1), 1);
    SDL_Surface* image =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 5, 3, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    ASSERT_NE(image, nullptr);
    // With these masks, the low byte is red and the high byte is alpha.
    SDL_FillRect(image, nullptr, 0xFF0000FFu);  // opaque red
    const GLuint texture = Glyphbox_UploadTexture(image, GL_NEAREST, GL_NEAREST);
    ASSERT_NE(texture, 0u);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint width = 0;
    GLint height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 4);
    // An 8 x 4 texture read back as RGBA bytes, the texel (x, y) starting at (y * 8 + x) * 4.
    std::vector<uint8_t> texels(8 * 4 * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    EXPECT_EQ(texels[0], 255);                  // (0, 0) red
    EXPECT_EQ(texels[3], 255);                  // opaque
    EXPECT_EQ(texels[(2 * 8 + 4) * 4], 255);    // (4, 2) still the image
    EXPECT_EQ(texels[(2 * 8 + 5) * 4 + 3], 0);  // (5, 2) padding, transparent
    EXPECT_EQ(texels[(3 * 8 + 0) * 4 + 3], 0);  // row 3 padding
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
    SDL_FreeSurface(image);
}

// A font whose faces have the given glyph sizes, each glyph full of ink.
void WriteFaces(const TempProgramDir& dir, const std::vector<std::pair<int, int>>& sizes) {
    std::vector<FonFace> faces;
    for (const auto& [width, height] : sizes) {
        // Every face gets the same name, so only the glyph sizes tell the faces apart.
        FonFace face = MakeFonFace("Face", width, height, height - 1);
        // Code 0 is left empty; every other glyph is filled completely.
        for (int code = 1; code < 256; ++code) FillFonGlyph(face, code);
        faces.push_back(face);
    }
    std::string error;
    ASSERT_TRUE(SaveFon(dir.path + "Data/Fonts/Faces.fon", faces, error)) << error;
}

struct FaceCase {
    const char* name;
    std::vector<std::pair<int, int>> faces;
    // The index of the face that Glyphbox_Init should pick.
    int chosen;
};
const FaceCase kFaces[] = {
    // Cell 10 x 16 (an 800 x 800 window of 80 x 50 cells).
    {"taller face that still fits replaces", {{8, 8}, {8, 14}, {16, 16}}, 1},
    {"first face taken although too big", {{16, 16}, {8, 8}}, 0},
    {"maxima are not reset between faces", {{8, 8}, {16, 16}, {8, 14}}, 0},
    {"one face", {{12, 20}}, 0},
    {"wider face that fits", {{6, 12}, {10, 12}}, 1},
};

// As the cases show, the first face is taken whatever its size, and a later face replaces it only
// if it fits the cell and is wider or taller than every face seen before it, fitting or not; in
// the third case, 16 x 16 raises the maxima, so 8 x 14 no longer counts.
TEST_F(AtlasOnScreen, FaceChoiceFollowsTheRunningMaxima) {
    for (const FaceCase& c : kFaces) {
        // Each case needs a new program folder, since each writes its own Faces.fon.
        dir = std::make_unique<TempProgramDir>();
        dir->Use();
        WriteFaces(*dir, c.faces);
        ASSERT_TRUE(windowOpen = OpenTestWindow(800, 800));
        ASSERT_EQ(Glyphbox_Init("Data/Fonts/Faces.fon", 1, 80, 50, 0, 15, 0), 1) << c.name;
        EXPECT_EQ(Glyphbox_CellWidth(), 10);
        EXPECT_EQ(Glyphbox_CellHeight(), 16);
        EXPECT_EQ(Glyphbox_FontFace(), c.chosen) << c.name;
        // Closing here lets the next case open its window and load its font from the start.
        TearDown();
    }
}

// Any face index of zero or more means that the shipped font opened and a face was chosen under
// each of the three methods.
TEST_F(AtlasOnScreen, ShippedFontStartsWithEveryMethod) {
    for (int method = 1; method <= 3; ++method) {
        ASSERT_EQ(Start(1024, 768, 80, 50, method, "Data/Fonts/ASCII.fon"), 1) << method;
        EXPECT_GE(Glyphbox_FontFace(), 0);
        TearDown();
    }
}
}  // namespace
