// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Writes Windows bitmap font files (.fon): an NE executable holding one FNT
// resource per face plus the font directory, the form FreeType's Windows-font
// driver (and so SDL_ttf) opens. Every face covers codes 0..255 at a fixed
// width with the OEM charset, so a byte code reaches its picture unchanged.
//
// Typical use in a test:
//   FonFace face = MakeFonFace("Probe", 8, 14, 11);
//   SetFonPixel(face, 219, 0, 0);            // code 219, column 0, row 0
//   std::string error;
//   if (!SaveFon(dir + "/Probe.fon", {face}, error)) FAIL() << error;
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FonFace {
    std::string name;       // face name, printable ASCII, 1..31 characters
    std::string copyright;  // optional, at most 59 characters
    int width = 0;          // pixel width of every glyph, 1..256
    int height = 0;         // pixel height of every glyph, 1..256
    // Rows above the baseline, 1..height. SDL_ttf measures a face of ascent 0
    // one row taller than its glyphs, so 0 is refused.
    int ascent = 0;
    int weight = 400;  // 1..1000; 400 normal, 700 bold (FreeType calls >= 800 bold)
    // 256 glyphs, code-major then row-major, nonzero = ink:
    // pixels[(code * height + y) * width + x]; size 256 * width * height.
    std::vector<uint8_t> pixels;
};

// A blank face of the given size (weight 400, every glyph empty).
FonFace MakeFonFace(const std::string& name, int width, int height, int ascent);

// Sets (ink = true) or clears one pixel; positions outside the face are ignored.
void SetFonPixel(FonFace& face, int code, int x, int y, bool ink = true);

// Fills the whole glyph of `code` with ink.
void FillFonGlyph(FonFace& face, int code);

// The bytes of a .fon holding `faces` in order (face index i = faces[i]).
// Each FNT is version 0x200 while it fits in 64 KiB, otherwise 0x300.
// Returns an empty vector and says why in `error` when a face is invalid
// (see the field limits above) or there are no faces or more than 255.
// The output depends on the input only: no time stamps.
std::vector<uint8_t> BuildFon(const std::vector<FonFace>& faces, std::string& error);

// BuildFon, then writes the bytes to `path` (replacing the file).
bool SaveFon(const std::string& path, const std::vector<FonFace>& faces, std::string& error);
