// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The font opener: opening a font file, choosing its face, rendering and
// scaling all glyphs and uploading the atlas. It runs against a real OpenGL
// context: on the X display when there is one (the tests run under Xvfb),
// else on SDL's offscreen driver, chosen explicitly here. Input: one byte for
// the grid and the resizing method, then the font file.
#include <SDL_ttf.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "glyphbox.h"
#include "vidl.h"

namespace {
// A small window keeps cells (and so the atlas) small: 4 to 32 pixels.
constexpr int kDisplaySize = 256;
}  // namespace

// The OpenGL driver, unloaded by SDL_Quit at exit, leaves allocations that
// LeakSanitizer can no longer name, so no suppression reaches them. Leaks of
// one input are still found: libFuzzer checks after every input that
// allocated more than it freed.
// The sanitizer runtime looks the options up by this reserved name.
extern "C" const char* __asan_default_options() {  // NOLINT(bugprone-reserved-identifier)
    return "leak_check_at_exit=0";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!Vidl_Init("Numbolix fuzz", nullptr, kDisplaySize, kDisplaySize, 32, 0, 60, 0)) {
        std::fprintf(stderr, "fuzz_font: no OpenGL window: %s\n", SDL_GetError());
        std::abort();
    }
    if (TTF_Init() != 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int columns = 8 << (data[0] & 0x03);      // 8, 16, 32, 64
    const int rows = 8 << ((data[0] >> 2) & 0x03);  // 8, 16, 32, 64
    const int method = (data[0] >> 4) & 0x03;       // 0 is refused
    const std::string path = FuzzDirectory() + "Fuzz.fon";
    FuzzWriteFile(path, std::string(reinterpret_cast<const char*>(data + 1), size - 1));

    const int opened = Glyphbox_OpenFont(path, columns, rows, method);
    const int cellWidth = kDisplaySize / columns;
    const int cellHeight = kDisplaySize / rows;
    FUZZ_CHECK(Glyphbox_CellWidth() == cellWidth && Glyphbox_CellHeight() == cellHeight, "");
    if (opened) {
        FUZZ_CHECK(method != 0, "a font opened with resizing method 0");
        FUZZ_CHECK(Glyphbox_FontFace() >= 0, "");
        const int w = Glyphbox_AtlasWidth();
        const int h = Glyphbox_AtlasHeight();
        FUZZ_CHECK(w >= 16 * cellWidth && (w & (w - 1)) == 0 && w < 32 * cellWidth,
                   std::to_string(w));
        FUZZ_CHECK(h >= 16 * cellHeight && (h & (h - 1)) == 0 && h < 32 * cellHeight,
                   std::to_string(h));
    }
    return 0;
}
