#include "console_fixture.h"

#include <ostream>

#include "fon_writer.h"
#include "glyphbox.h"
#include "ui_driver.h"
#include "vidl.h"
#include "window_noise.h"

void WriteTestFont(const TempProgramDir& dir) {
    FonFace face = MakeFonFace("Test", 8, 8, 7);
    for (int code = 1; code < 256; ++code) SetFonPixel(face, code, 0, 0);
    FillFonGlyph(face, 219);
    FillFonGlyph(face, 65);
    for (int x = 0; x < 8; ++x) {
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

std::ostream& operator<<(std::ostream& out, const Pixel& pixel) {
    return out << "(" << pixel.red << ", " << pixel.green << ", " << pixel.blue << ")";
}

void ConsoleTest::TearDown() {
    Vidl_CaptureFrames(0);
    Vidl_SetFrameHook(nullptr);
    Glyphbox_Quit();
    if (windowOpen) Vidl_Quit();
    windowOpen = false;
}

int ConsoleTest::Start(int width, int height, int columns, int rows, int resizingMethod,
                       const std::string& fontPath) {
    dir = std::make_unique<TempProgramDir>();
    dir->Use();
    WriteTestFont(*dir);
    windowOpen = OpenTestWindow(width, height);
    if (!windowOpen) return 0;
    return Glyphbox_Init(fontPath, resizingMethod, columns, rows, 0, 15, 0);
}

void ConsoleTest::Present() {
    Vidl_CaptureFrames(1);
    Vidl_PresentFrame();
    Vidl_ReadFramePixels(frame, frameWidth, frameHeight);
}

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
