// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "font_probe.h"

#include <gtest/gtest.h>

#include "picture.h"

// Counts any nonzero coverage, unlike ink(), which needs an alpha of 128 or more.
int GlyphImage::Lit() const {
    int n = 0;
    for (uint8_t a : alpha) n += a != 0 ? 1 : 0;
    return n;
}

// White is drawn so that alpha alone carries the coverage. The surface is freed once it has been
// copied into a Picture. On failure the result keeps width 0.
GlyphImage RenderCode(TTF_Font* font, int code) {
    GlyphImage image;
    const SDL_Color white = {255, 255, 255, 0};
    SDL_Surface* s = TTF_RenderGlyph_Blended(font, static_cast<Uint16>(code), white);
    if (s == nullptr) return image;
    const Picture picture = PictureOf(s);
    SDL_FreeSurface(s);
    image.width = picture.width;
    image.height = picture.height;
    for (const Rgba& pixel : picture.pixels) image.alpha.push_back(pixel.a);
    return image;
}

// The byte becomes a one-character C string. When measuring fails, every field is -1.
TextSize MeasureCode(TTF_Font* font, int code) {
    const char text[2] = {static_cast<char>(code), 0};
    TextSize size;
    if (TTF_SizeText(font, text, &size.w, &size.h) != 0) return TextSize{};
    return size;
}

// Initialises only once per process. On failure the ASSERT returns from here and fails the current
// test.
void StartTtf() {
    if (TTF_WasInit() == 0) {
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    }
}
