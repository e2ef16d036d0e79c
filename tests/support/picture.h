// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Pictures as plain pixels, for the tests that look at icons and glyphs.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgba& c);

// A picture as plain pixels, row by row from the top-left.
struct Picture {
    int width = 0, height = 0;
    std::vector<Rgba> pixels;
    Rgba At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// Every pixel of `surface` as its format reads (1 to 4 bytes a pixel).
Picture PictureOf(SDL_Surface* surface);

enum class PictureLoader { Bmp, Image };  // SDL_LoadBMP, SDL_image's IMG_Load
// Empty (0 x 0) when the loader fails; a failed test when the picture has no
// alpha channel, which every icon of ours has.
Picture LoadPicture(const std::string& path, PictureLoader loader);
