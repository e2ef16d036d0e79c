// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Reads X11 PCF bitmap fonts (gzip-compressed or plain) into one fixed-size
// cell per 8-bit code, the form the .fon writer takes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PcfFont {
    int cell_width = 0;   // advance of the widest glyph
    int cell_height = 0;  // font ascent + font descent
    int ascent = 0;       // rows above the baseline
    // 256 cells, code-major then row-major: pixels[(code * cell_height + y) * cell_width + x],
    // 1 = ink. Codes the font lacks stay blank.
    std::vector<uint8_t> pixels;
    std::vector<bool> present;  // 256 flags: the font has a glyph for this code
};

// Reads `path` (".gz" files are inflated through zlib). On failure returns false and
// says why in `error`. Only glyphs whose encoding is 0..255 (first byte 0) are kept.
bool ReadPcf(const std::string& path, PcfFont& font, std::string& error);

// Same, for a PCF image already in memory.
bool ParsePcf(const std::vector<uint8_t>& data, PcfFont& font, std::string& error);
