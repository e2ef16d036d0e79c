// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "picture.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>

// int{} makes each uint8_t print as a number instead of a character.
std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << int{c.r} << "," << int{c.g} << "," << int{c.b} << "," << int{c.a} << ")";
}

// The surface stays locked while its pixels are read. Each pixel copies only BytesPerPixel bytes
// into a zeroed Uint32, so formats of 1 to 3 bytes are read without going past the pixel.
// SDL_GetRGBA then maps the value through the surface's format.
Picture PictureOf(SDL_Surface* surface) {
    Picture p;
    const int bytes = surface->format->BytesPerPixel;
    p.width = surface->w;
    p.height = surface->h;
    SDL_LockSurface(surface);
    for (int y = 0; y < p.height; ++y) {
        const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < p.width; ++x) {
            Uint32 value = 0;
            std::memcpy(&value, row + x * bytes, static_cast<size_t>(bytes));
            Rgba c;
            SDL_GetRGBA(value, surface->format, &c.r, &c.g, &c.b, &c.a);
            p.pixels.push_back(c);
        }
    }
    SDL_UnlockSurface(surface);
    return p;
}

// A picture that is not 4 bytes a pixel gives a failed expectation and an empty picture. The
// surface is freed in either case.
Picture LoadPicture(const std::string& path, PictureLoader loader) {
    SDL_Surface* surface =
        loader == PictureLoader::Bmp ? SDL_LoadBMP(path.c_str()) : IMG_Load(path.c_str());
    Picture p;
    if (!surface) return p;
    EXPECT_EQ(surface->format->BytesPerPixel, 4) << path << ": no alpha channel";
    if (surface->format->BytesPerPixel == 4) p = PictureOf(surface);
    SDL_FreeSurface(surface);
    return p;
}
