// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The shipped fonts as SDL_ttf sees them: face count and cell sizes, and
// every code 0..255 showing the Terminus picture of that code page 437 code.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "font_probe.h"
#include "pcf_reader.h"
#include "program_dir.h"

namespace {

struct Cell {
    int width, height;
};
const Cell kCells[] = {{6, 12},  {8, 14},  {8, 16},  {10, 18}, {10, 20},
                       {11, 22}, {12, 24}, {14, 28}, {16, 32}};
constexpr int kFaces = sizeof kCells / sizeof kCells[0];

struct ShippedFont {
    const char* file;
    char weight;  // Terminus file letter: n normal, b bold
};
const ShippedFont kFonts[] = {{"ASCII.fon", 'n'}, {"NewDOS.fon", 'b'}};

using FontPtr = std::unique_ptr<TTF_Font, decltype(&TTF_CloseFont)>;

std::string FontPath(const ShippedFont& f) {
    return SourceDir() + "/data/Data/Fonts/" + f.file;
}

FontPtr OpenFace(const ShippedFont& f, int face) {
    // The console opens faces with the cell height as point size; bitmap faces ignore it.
    return FontPtr(TTF_OpenFontIndex(FontPath(f).c_str(), kCells[face].height, face),
                   &TTF_CloseFont);
}

class ShippedFontTest : public ::testing::TestWithParam<ShippedFont> {
protected:
    void SetUp() override { StartTtf(); }
};

TEST_P(ShippedFontTest, HasEveryTerminusSizeSmallestFirst) {
    FontPtr font(TTF_OpenFont(FontPath(GetParam()).c_str(), 0), &TTF_CloseFont);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    EXPECT_EQ(TTF_FontFaces(font.get()), kFaces);
    EXPECT_NE(TTF_FontFaceIsFixedWidth(font.get()), 0);
}

TEST_P(ShippedFontTest, EveryCodeMeasuresOneCell) {
    for (int face = 0; face < kFaces; ++face) {
        FontPtr font = OpenFace(GetParam(), face);
        ASSERT_NE(font, nullptr) << "face " << face << ": " << TTF_GetError();
        for (int code = 1; code < 256; ++code) {
            const TextSize size = MeasureCode(font.get(), code);
            ASSERT_EQ(size.w, kCells[face].width) << "face " << face << " code " << code;
            ASSERT_EQ(size.h, kCells[face].height) << "face " << face << " code " << code;
        }
    }
}

TEST_P(ShippedFontTest, BlockSpaceShadesAndHeartHaveTheirPictures) {
    for (int face = 0; face < kFaces; ++face) {
        FontPtr font = OpenFace(GetParam(), face);
        ASSERT_NE(font, nullptr) << TTF_GetError();
        const Cell cell = kCells[face];
        const GlyphImage block = RenderCode(font.get(), 219);
        ASSERT_EQ(block.width, cell.width);
        ASSERT_EQ(block.height, cell.height);
        EXPECT_EQ(block.Lit(), cell.width * cell.height) << "face " << face;
        for (uint8_t a : block.alpha) ASSERT_EQ(a, 255) << "face " << face;

        const GlyphImage space = RenderCode(font.get(), 32);
        EXPECT_EQ(space.width, cell.width);
        EXPECT_EQ(space.Lit(), 0) << "face " << face;

        const GlyphImage light = RenderCode(font.get(), 176), dark = RenderCode(font.get(), 178);
        EXPECT_GT(light.Lit(), 0) << "face " << face;
        EXPECT_GT(dark.Lit(), light.Lit()) << "face " << face;

        // A code outside the font falls back to the default glyph; the heart is not that.
        // (Code 0 is blank, so the heart's ink already tells it apart.)
        const GlyphImage heart = RenderCode(font.get(), 3);
        EXPECT_GT(heart.Lit(), 0);
        EXPECT_NE(heart.alpha, RenderCode(font.get(), 300).alpha) << "face " << face;
        EXPECT_NE(heart.alpha, RenderCode(font.get(), 4).alpha) << "face " << face;
    }
}

// Each code shows exactly the picture Terminus gives that code, except the
// three the conversion supplies.
TEST_P(ShippedFontTest, EveryCodeShowsTheTerminusPicture) {
    for (int face = 0; face < kFaces; ++face) {
        const std::string pcf_path = "/usr/share/fonts/X11/misc/ter-u" +
                                     std::to_string(kCells[face].height) + GetParam().weight +
                                     "_ibm437.pcf.gz";
        PcfFont pcf;
        std::string error;
        ASSERT_TRUE(ReadPcf(pcf_path, pcf, error)) << error;
        ASSERT_EQ(pcf.cell_width, kCells[face].width);
        ASSERT_EQ(pcf.cell_height, kCells[face].height);
        FontPtr font = OpenFace(GetParam(), face);
        ASSERT_NE(font, nullptr) << TTF_GetError();
        for (int code = 1; code < 256; ++code) {
            if (code == 7 || code == 14) continue;
            const GlyphImage g = RenderCode(font.get(), code);
            ASSERT_EQ(g.width, pcf.cell_width);
            ASSERT_EQ(g.height, pcf.cell_height);
            for (int y = 0; y < g.height; ++y) {
                for (int x = 0; x < g.width; ++x) {
                    const bool want =
                        pcf.pixels[(size_t(code) * size_t(pcf.cell_height) + size_t(y)) *
                                       size_t(pcf.cell_width) +
                                   size_t(x)] != 0;
                    ASSERT_EQ(g.ink(x, y), want)
                        << "face " << face << " code " << code << " at " << x << "," << y;
                }
            }
        }
    }
}

// Terminus lacks the bullet (7) and the beamed notes (14). Code 0 is not
// rendered here: the console never draws it, and SDL_ttf leaks on it.
TEST_P(ShippedFontTest, SuppliedGlyphsFitTheirNeighbours) {
    for (int face = 0; face < kFaces; ++face) {
        FontPtr font = OpenFace(GetParam(), face);
        ASSERT_NE(font, nullptr) << TTF_GetError();
        const GlyphImage bullet = RenderCode(font.get(), 7), inverse = RenderCode(font.get(), 8);
        ASSERT_EQ(bullet.alpha.size(), inverse.alpha.size());
        EXPECT_GT(bullet.Lit(), 0);
        for (size_t i = 0; i < bullet.alpha.size(); ++i) {
            ASSERT_NE(bullet.alpha[i] >= 128, inverse.alpha[i] >= 128) << "face " << face;
        }

        const GlyphImage note = RenderCode(font.get(), 13), notes = RenderCode(font.get(), 14);
        ASSERT_EQ(note.alpha.size(), notes.alpha.size());
        for (size_t i = 0; i < note.alpha.size(); ++i) {
            if (note.alpha[i] >= 128) {
                ASSERT_GE(notes.alpha[i], 128) << "face " << face;
            }
        }
        // A second stem and head: the lower half gains ink.
        int note_low = 0, notes_low = 0;
        for (int y = note.height / 2; y < note.height; ++y) {
            for (int x = 0; x < note.width; ++x) {
                note_low += note.ink(x, y) ? 1 : 0;
                notes_low += notes.ink(x, y) ? 1 : 0;
            }
        }
        EXPECT_GT(notes_low, note_low + note_low / 2) << "face " << face;
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, ShippedFontTest, ::testing::ValuesIn(kFonts),
                         [](const auto& param_info) {
                             const std::string file = param_info.param.file;
                             return file.substr(0, file.find('.'));
                         });

}  // namespace
