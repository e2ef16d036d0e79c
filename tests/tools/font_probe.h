// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Reads glyphs back through SDL_ttf the way the console does: one byte code
// at a time, measured with TTF_SizeText and drawn with TTF_RenderGlyph_Blended.
#pragma once

#include <SDL_ttf.h>

#include <cstdint>
#include <string>
#include <vector>

struct GlyphImage {
    int width = 0, height = 0;
    std::vector<uint8_t> alpha;  // row by row
    bool ink(int x, int y) const { return alpha[size_t(y) * size_t(width) + size_t(x)] >= 128; }
    int Lit() const;  // pixels with any coverage
};

// A white rendering of `code`; width 0 when SDL_ttf renders nothing.
GlyphImage RenderCode(TTF_Font* font, int code);

struct TextSize {
    int w = -1, h = -1;
};
// TTF_SizeText of the one-character text made of the byte `code` (1..255).
TextSize MeasureCode(TTF_Font* font, int code);

// Starts SDL_ttf for the whole test program.
void StartTtf();
