// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// A palette file's text read into its 16 colours. No files and no state: the
// console loads palettes through it, and a program without a window (a
// report) can link it alone to show the colours the trainer shows.
//
// A palette file: one line "red,green,blue" per colour, in decimal, up to
// 16 lines, each line ending in LF or CR LF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct PaletteEntry {
    uint8_t red, green, blue;
};

// Sixteen short lines; a larger file is no palette.
constexpr size_t kPaletteFileLimit = 64 * 1024;

// Overwrites palette[0], [1], ... with the colours of `text` in order, up to
// the first line that is empty or not three comma-separated numbers; the
// entries after it keep what they held. Each number is read as the C library
// reads a decimal, keeping its low 8 bits. Returns how many were read (16
// for a whole palette).
int ParsePaletteText(std::string_view text, PaletteEntry (&palette)[16]);
