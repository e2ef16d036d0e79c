// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <cstdlib>

#include "vidl.h"
#include "vidl_state.h"
#include "vidl_testing.h"

// All 32 rows transparent: over the window only the highlighted cell shows
// where the pointer is.
const char* const kEmptyPointer[37] = {
    "    32    32        3            1",
    "X c #000000",
    ". c #ffffff",
    "  c None",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "16,16",
};

// Reads a 37-row picture: row 0 and the colour rows 1 to 3 are never looked at, rows 4 to 35 are
// the 32 pixel rows and row 36 holds the hot spot as "x,y". Each row packs into 4 bytes, leftmost
// pixel in the highest bit: 'X' sets data and mask (black in SDL's cursor planes), '.' sets the
// mask only (white), any other character leaves both clear (transparent).
PointerPlanes Vidl_MakePointerPlanes(const char* const image[37]) {
    // Value-initialised, so both planes start all zero and every pixel not set below stays
    // transparent.
    PointerPlanes planes{};
    for (int r = 0; r < 32; ++r) {
        const char* row = image[4 + r];
        // A short or missing row is transparent where it has no character.
        for (int c = 0; row && c < 32 && row[c] != '\0'; ++c) {
            // Row 2, column 10 lands in byte 2*4+1 = 9, bit 0x80>>2 = 0x20.
            const int byte = r * 4 + c / 8;
            const auto bit = static_cast<uint8_t>(0x80u >> (c % 8));
            if (row[c] == 'X') {
                planes.data[byte] |= bit;
                planes.mask[byte] |= bit;
            } else if (row[c] == '.') {
                planes.mask[byte] |= bit;
            }
        }
    }
    // Stays 0,0 when row 36 is null or does not start with a number followed by a comma.
    planes.hotX = planes.hotY = 0;
    if (image[36]) {
        char* end = nullptr;
        const long x = std::strtol(image[36], &end, 10);
        if (end != image[36] && *end == ',') {
            // Parsed without a check, so "16," gives a y of 0.
            const long y = std::strtol(end + 1, nullptr, 10);
            // SDL refuses a hot spot outside the picture anyway; keep it in range.
            planes.hotX = static_cast<int>(x < 0 ? 0 : (x > 31 ? 31 : x));
            planes.hotY = static_cast<int>(y < 0 ? 0 : (y > 31 ? 31 : y));
        }
    }
    return planes;
}

// Fixed at 32 by 32; the result is null where SDL_CreateCursor fails, and the caller owns it.
SDL_Cursor* Vidl_MakePointer(const char* const image[37]) {
    PointerPlanes planes = Vidl_MakePointerPlanes(image);
    return SDL_CreateCursor(planes.data, planes.mask, 32, 32, planes.hotX, planes.hotY);
}

int Vidl_SetPointer(const char* const image[37]) {
    // The old cursor is freed before the new one is made, so a failure leaves vidl.pointer null
    // and the next call frees nothing twice.
    if (vidl.pointer) SDL_FreeCursor(vidl.pointer);
    vidl.pointer = Vidl_MakePointer(image);
    // Returns 0 without calling SDL_SetCursor.
    if (!vidl.pointer) return 0;
    SDL_SetCursor(vidl.pointer);
    return 1;
}
