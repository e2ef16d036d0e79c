#include "font_probe.h"

#include <gtest/gtest.h>

#include <cstring>

int GlyphImage::Lit() const {
    int n = 0;
    for (uint8_t a : alpha) n += a != 0 ? 1 : 0;
    return n;
}

GlyphImage RenderCode(TTF_Font* font, int code) {
    GlyphImage image;
    const SDL_Color white = {255, 255, 255, 0};
    SDL_Surface* s = TTF_RenderGlyph_Blended(font, static_cast<Uint16>(code), white);
    if (s == nullptr) return image;
    SDL_LockSurface(s);
    image.width = s->w;
    image.height = s->h;
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
            Uint32 pixel = 0;
            std::memcpy(&pixel, row + x * s->format->BytesPerPixel, sizeof pixel);
            Uint8 r = 0, g = 0, b = 0, a = 0;
            SDL_GetRGBA(pixel, s->format, &r, &g, &b, &a);
            image.alpha.push_back(a);
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return image;
}

TextSize MeasureCode(TTF_Font* font, int code) {
    const char text[2] = {static_cast<char>(code), 0};
    TextSize size;
    if (TTF_SizeText(font, text, &size.w, &size.h) != 0) return TextSize{};
    return size;
}

void StartTtf() {
    if (TTF_WasInit() == 0) {
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    }
}
