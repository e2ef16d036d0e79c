// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "console_fixture.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <ostream>

#include "fon_writer.h"
#include "glyphbox.h"
#include "ui_driver.h"
#include "vidl.h"
#include "vidl_testing.h"
#include "window_noise.h"

// The loop gives codes 1 to 255 their top-left pixel (code 0 gets none), and the glyphs after it
// change that default. The order matters: 219, 65 and 66 only add ink, and 95 clears its top-left
// pixel again. If the font cannot be saved, ASSERT_TRUE records a fatal failure and returns from
// this function only, so the caller carries on.
void WriteTestFont(const TempProgramDir& dir) {
    FonFace face = MakeFonFace("Test", 8, 8, 7);
    for (int code = 1; code < 256; ++code) SetFonPixel(face, code, 0, 0);
    FillFonGlyph(face, 219);
    FillFonGlyph(face, 65);
    for (int x = 0; x < 8; ++x) {
        // The false clears the pixel set by the first loop, so "_" keeps ink only in rows 6 and 7.
        SetFonPixel(face, 95, x, 0, false);
        SetFonPixel(face, 95, x, 6);
        SetFonPixel(face, 95, x, 7);
    }
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 4; ++x) SetFonPixel(face, 66, x, y);
    }
    std::string error;
    ASSERT_TRUE(SaveFon(dir.path + "Data/Fonts/Test.fon", {face}, error)) << error;
}

// Makes up to 200 tries, 5 ms apart, and succeeds on the first pump after which SDL's pointer
// state equals (x, y). The window is raised and the pointer warped again on tries 0, 20, …, 180,
// which is ten warps in all.
bool WarpAndSettle(int x, int y) {
    for (int i = 0; i < 200; ++i) {
        // Another test's window may have come over ours since the last try.
        if (i % 20 == 0) {
            RaiseTestWindow();
            SDL_WarpMouse(static_cast<Uint16>(x), static_cast<Uint16>(y));
        }
        SDL_PumpEvents();
        int mx = -1;
        int my = -1;
        SDL_GetMouseState(&mx, &my);
        if (mx == x && my == y) return true;
        SDL_Delay(5);
    }
    return false;
}

namespace {
// Counts the zero bits below the mask's lowest set bit, so 0x00FF0000 gives 16; a zero mask gives
// 0.
int LowestBit(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}
}  // namespace

// Works only on the X11 backend. SDL's lock brackets every Xlib call made on SDL's own display
// connection.
bool ReadWindowFromServer(std::vector<uint8_t>& rgba, int& width, int& height) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    info.info.x11.lock_func();
    // The GL shows frames through this connection: once it is in sync, the
    // server has every one of them.
    XSync(display, False);
    XWindowAttributes attributes{};
    XImage* image = nullptr;
    // When the window's attributes cannot be read, `image` stays null and the function returns
    // false after unlocking.
    if (XGetWindowAttributes(display, info.info.x11.window, &attributes) != 0) {
        image =
            XGetImage(display, info.info.x11.window, 0, 0, static_cast<unsigned>(attributes.width),
                      static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    }
    // The conversion below reads only the client-side XImage, so the display lock can be dropped
    // first.
    info.info.x11.unlock_func();
    if (!image) return false;
    width = attributes.width;
    height = attributes.height;
    // The loop never writes the alpha byte, so the 255 fill leaves every pixel opaque.
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u, 255);
    // Each channel is masked and shifted down by its mask's lowest bit: with red_mask 0xFF0000 and
    // pixel 0x123456, red is 0x12.
    const int red = LowestBit(image->red_mask);
    const int green = LowestBit(image->green_mask);
    const int blue = LowestBit(image->blue_mask);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            uint8_t* out = rgba.data() + (static_cast<size_t>(y) * width + x) * 4u;
            out[0] = static_cast<uint8_t>((p & image->red_mask) >> red);
            out[1] = static_cast<uint8_t>((p & image->green_mask) >> green);
            out[2] = static_cast<uint8_t>((p & image->blue_mask) >> blue);
        }
    }
    XDestroyImage(image);
    return true;
}

// When the sizes differ, every pixel of the larger picture counts as differing, e.g. 400 against
// 800 bytes gives 200. Alpha is never compared, and a trailing partial pixel is skipped.
size_t DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size()) / 4u;
    size_t differing = 0;
    for (size_t i = 0; i + 3 < a.size(); i += 4) {
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++differing;
    }
    return differing;
}

std::ostream& operator<<(std::ostream& out, const Pixel& pixel) {
    return out << "(" << pixel.red << ", " << pixel.green << ", " << pixel.blue << ")";
}

// Stops frame capture and removes the frame hook before the console quits, and closes the window
// only if Start opened it. Resetting windowOpen makes a second TearDown skip Vidl_Quit.
void ConsoleTest::TearDown() {
    Vidl_CaptureFrames(0);
    Vidl_SetFrameHook(nullptr);
    Glyphbox_Quit();
    if (windowOpen) Vidl_Quit();
    windowOpen = false;
}

// Makes the fresh directory current and writes the test font into it before the window opens. It
// returns 0 without starting the console when the window fails to open; otherwise it returns
// Glyphbox_Init's result. `dir` lives in the fixture, so the files outlast Start.
int ConsoleTest::Start(int width, int height, int columns, int rows, int resizingMethod,
                       const std::string& fontPath) {
    dir = std::make_unique<TempProgramDir>();
    dir->Use();
    WriteTestFont(*dir);
    windowOpen = OpenTestWindow(width, height);
    if (!windowOpen) return 0;
    return Glyphbox_Init(fontPath, resizingMethod, columns, rows, 0, 15, 0);
}

// Capture is enabled for one frame before presenting, so that frame's pixels and size land in
// frame, frameWidth and frameHeight.
void ConsoleTest::Present() {
    Vidl_CaptureFrames(1);
    Vidl_PresentFrame();
    Vidl_ReadFramePixels(frame, frameWidth, frameHeight);
}

// Outside the captured frame the result is (-1, -1, -1), which no byte value can equal. Pixel (2,
// 1) of a 10-pixel-wide frame starts at byte (1 * 10 + 2) * 4 = 48.
Pixel ConsoleTest::Read(int x, int y) const {
    if (x < 0 || y < 0 || x >= frameWidth || y >= frameHeight) return {-1, -1, -1};
    const size_t at =
        (static_cast<size_t>(y) * static_cast<size_t>(frameWidth) + static_cast<size_t>(x)) * 4u;
    return {frame[at], frame[at + 1], frame[at + 2]};
}

Pixel ConsoleTest::PresentAndRead(int x, int y) {
    Present();
    return Read(x, y);
}
