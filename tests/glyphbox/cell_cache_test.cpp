// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The off-screen picture, redrawn cell by cell where the screen changed, gives
// every frame the very pixels of drawing all cells straight into the window in
// two passes, and the window shows them whether a frame copies only its
// changed rectangles or swaps the whole window: the same sequence of screens
// is presented each way, read back from the back buffer and from the X
// server. The server is a private one, so no other test's window covers ours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base.h"
#include "console_fixture.h"
#include "glyphbox.h"
#include "vidl.h"
#include "vidl_testing.h"
#include "whole_program.h"
#include "window_noise.h"

namespace {
struct ScreenCase {
    const char* name;
    int width, height, columns, rows, method;
    const char* font;
    int extraColumns = 0, extraRows = 0;  // the grid beyond the window, cells cut at its edges
};
const ScreenCase kScreens[] = {
    // Cell 16 x 20, offset (0, 12); the smoothed glyphs blend partly.
    {"shipped font smoothed", 1280, 1024, 80, 50, 3, "Data/Fonts/ASCII.fon"},
    // Cell 12 x 15, offset (32, 9).
    {"offset 32, 9", 1024, 768, 80, 50, 3, "Data/Fonts/ASCII.fon"},
    // Cell 12 x 16, offsets (27, 7) both odd; zoomed without smoothing.
    {"odd offsets", 1003, 767, 79, 47, 2, "Data/Fonts/ASCII.fon"},
    // Cell 10 x 12, the test font replicated.
    {"test font", 800, 600, 80, 50, 1, "Data/Fonts/Test.fon"},
    // Cell 12 x 15 for 80 x 50 in 1003 x 767, then a grid of 87 x 53: it
    // starts 20 pixels left of the window and 16 above it.
    {"grid past the window", 1003, 767, 80, 50, 3, "Data/Fonts/ASCII.fon", 7, 3},
};

constexpr int kSteps = 6;

// The shared source from one seed for both runs, so they build the same screens.
struct Random {
    explicit Random(uint32_t seed) { SeedRandom(seed); }
    static int Next(int n) { return NextRandom() % n; }
};

// Step 0 sets every cell, later steps some hundreds and a block of equal
// cells, step 2 all cells alike first; blink values, both phases, the cursor
// and the pointer change at random, now and then the clear colour and a
// palette entry too. Step 4 changes only a block inside the grid, away from
// every edge of the picture.
void BuildScreen(Random& random, int step, int width, int height) {
    // The program's background: every cell alike.
    if (step == 2) Glyphbox_Clear(177, 6, 2, 0);
    if (step == 4) {
        Glyphbox_FillRect(random.Next(256), 30, 20, 55, 29, random.Next(16), random.Next(16), 0);
        return;
    }
    const int changed =
        step == 0 ? ScreenBuffer.width * ScreenBuffer.height : 50 + random.Next(400);
    for (int i = 0; i < changed; ++i) {
        const int x = step == 0 ? i % ScreenBuffer.width : random.Next(ScreenBuffer.width);
        const int y = step == 0 ? i / ScreenBuffer.width : random.Next(ScreenBuffer.height);
        const int character = random.Next(4) == 0 ? 32 * random.Next(2) : random.Next(256);
        Glyphbox_PutCell(character, x, y, random.Next(16), random.Next(16),
                         random.Next(4) == 0 ? 1 : 0);
    }
    // Runs of equal cells, as backgrounds, lines and frames make them.
    if (step > 0) {
        const int x = random.Next(ScreenBuffer.width);
        const int y = random.Next(ScreenBuffer.height);
        Glyphbox_FillRect(random.Next(256), x - 5, y - 3, x + 20, y + 6, random.Next(16),
                          random.Next(16), random.Next(2));
    }
    Glyphbox_SetAttributeBlinkPhase(random.Next(2));
    Glyphbox_SetCursorBlinkPhase(step % 3 == 2 ? 0 : 1);
    Glyphbox_ShowCursor(step % 4 == 3 ? 0 : 1);
    Glyphbox_SetCursorPosition(random.Next(ScreenBuffer.width), random.Next(ScreenBuffer.height));
    if (step == 0 || random.Next(3) == 0) Glyphbox_SetClearColor(random.Next(16));
    if (step == 5) Palette[random.Next(16)] = {12, 200, 77};
    ASSERT_TRUE(WarpAndSettle(random.Next(width), random.Next(height)));
}

// How a sequence is drawn and shown.
struct PathCase {
    const char* name;
    bool cached;       // the kept picture; else every cell straight into the window
    bool changesOnly;  // only the changed rectangles copied; else the whole window swapped
};
const PathCase kPaths[] = {
    {"kept picture, changes only", true, true},
    {"kept picture, swapped", true, false},
    {"two passes, changes only", false, true},
};
// The reference: every cell drawn into the window, the whole window swapped.
const PathCase kReference = {"two passes, swapped", false, false};

class CellCache : public ConsoleTest {
protected:
    void SetUp() override {
        server = std::make_unique<XServer>();
        const char* display = std::getenv("DISPLAY");
        sharedDisplay = display ? display : "";
        setenv("DISPLAY", server->display.c_str(), 1);
    }
    void TearDown() override {
        ConsoleTest::TearDown();
        setenv("DISPLAY", sharedDisplay.c_str(), 1);
        server.reset();
    }

    struct Shown {
        std::vector<std::vector<uint8_t>> frames;  // the back buffer of each frame
        std::vector<std::vector<uint8_t>> window;  // the window on the server after it
    };
    // Presents the sequence one way and keeps every frame read back both ways.
    Shown PresentSequence(const ScreenCase& c, const PathCase& path) {
        Shown shown;
        EXPECT_EQ(Glyphbox_LoadPalette("EGA.dat"), 1);
        EXPECT_EQ(Glyphbox_UseCellCache(path.cached ? 1 : 0), path.cached ? 1 : 0) << c.name;
        EXPECT_EQ(Vidl_PresentChangesOnly(path.changesOnly ? 1 : 0), path.changesOnly ? 1 : 0)
            << c.name << ": Xvfb's GL copies rectangles to the window";
        Random random{2024u};
        for (int step = 0; step < kSteps; ++step) {
            BuildScreen(random, step, c.width, c.height);
            Present();
            shown.frames.push_back(frame);
            std::vector<uint8_t> window;
            int width = 0;
            int height = 0;
            EXPECT_TRUE(ReadWindowFromServer(window, width, height));
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
            shown.window.push_back(window);
        }
        return shown;
    }
    void Stop() {
        Glyphbox_Quit();
        Vidl_Quit();
        windowOpen = false;
    }

    std::unique_ptr<XServer> server;
    std::string sharedDisplay;
};

// Largest difference in red, green or blue, for the message.
int LargestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int largest = 0;
    for (size_t i = 0; i + 3 < std::min(a.size(), b.size()); i += 4) {
        for (size_t channel = 0; channel < 3; ++channel) {
            largest = std::max(largest, std::abs(a[i + channel] - b[i + channel]));
        }
    }
    return largest;
}

TEST_F(CellCache, FramesMatchTheTwoPassPictureOnEveryPath) {
    for (const ScreenCase& c : kScreens) {
        ASSERT_EQ(Start(c.width, c.height, c.columns, c.rows, c.method, c.font), 1) << c.name;
        if (c.extraColumns > 0 || c.extraRows > 0) {
            ASSERT_EQ(
                Glyphbox_CreateBuffer(c.columns + c.extraColumns, c.rows + c.extraRows, 0, 15, 0),
                1);
        }
        Glyphbox_StopBlinkTimers();
        const Shown reference = PresentSequence(c, kReference);
        for (const PathCase& path : kPaths) {
            const Shown shown = PresentSequence(c, path);
            ASSERT_EQ(shown.frames.size(), reference.frames.size());
            for (size_t step = 0; step < shown.frames.size(); ++step) {
                const auto& expected = reference.frames[step];
                ASSERT_EQ(expected.size(), static_cast<size_t>(c.width) * c.height * 4u);
                EXPECT_EQ(DifferingPixels(shown.frames[step], expected), 0u)
                    << c.name << ", " << path.name << ", step " << step << ": largest difference "
                    << LargestDifference(shown.frames[step], expected);
                EXPECT_EQ(DifferingPixels(shown.window[step], expected), 0u)
                    << c.name << ", " << path.name << ", step " << step
                    << ", on the server: largest difference "
                    << LargestDifference(shown.window[step], expected);
                EXPECT_EQ(DifferingPixels(reference.window[step], expected), 0u)
                    << c.name << ", the reference on the server, step " << step;
            }
        }
        Stop();
    }
}

// Another client's window over ours and taken away leaves the uncovered part
// stale until the program repaints: after the next frames the server holds
// the whole picture again, on either way of showing frames.
TEST_F(CellCache, NothingStaysStaleAfterAnExpose) {
    for (const bool changesOnly : {true, false}) {
        ASSERT_EQ(Start(1024, 768, 80, 50, 3, "Data/Fonts/ASCII.fon"), 1);
        Glyphbox_StopBlinkTimers();
        SDL_EventState(SDL_VIDEOEXPOSE, SDL_ENABLE);
        SDL_EventState(SDL_ACTIVEEVENT, SDL_ENABLE);
        ASSERT_EQ(Vidl_PresentChangesOnly(changesOnly ? 1 : 0), changesOnly ? 1 : 0);
        // Light cells under the place of the other window, which is black;
        // the pointer away from it.
        ASSERT_TRUE(WarpAndSettle(1000, 700));
        Glyphbox_Clear(177, 14, 1, 0);
        Glyphbox_Print("UNTER DEM ANDEREN FENSTER", 12, 10, 15, 4, 0);
        Present();
        const std::vector<uint8_t> expected = frame;
        // A few cells changed, so that the frames after the expose are no
        // first frame; then the screen is as it was.
        Glyphbox_PutCell('X', 70, 45, 2, 0, 0);
        Present();
        Glyphbox_PutCell(177, 70, 45, 14, 1, 0);
        Present();
        ASSERT_EQ(DifferingPixels(frame, expected), 0u);

        std::vector<uint8_t> window;
        int width = 0;
        int height = 0;
        ASSERT_TRUE(ReadWindowFromServer(window, width, height));
        ASSERT_EQ(DifferingPixels(window, expected), 0u) << "before the expose";
        ASSERT_TRUE(CoverAndUncoverTestWindow());
        ASSERT_TRUE(ReadWindowFromServer(window, width, height));
        EXPECT_GT(DifferingPixels(window, expected), 0u)
            << "the server repainted the window itself: the test shows nothing";

        // The frames after it show the picture the program has now (the
        // pointer's cell may have changed with the other window).
        for (int i = 0; i < 200; ++i) {
            SDL_PumpEvents();
            Present();
            ASSERT_TRUE(ReadWindowFromServer(window, width, height));
            if (DifferingPixels(window, frame) == 0) break;
            SDL_Delay(5);
        }
        EXPECT_EQ(DifferingPixels(window, frame), 0u)
            << (changesOnly ? "changes only" : "swapped") << ": stale after the expose";
        Stop();
    }
}

// Full screen at the desktop's size shows only what changed, and the server
// shows the picture; at another size SDL's compat layer keeps its scaling
// (it scales the picture to the screen, as before), and frames are swapped
// whole.
TEST_F(CellCache, FullScreenAtAnotherSizeKeepsItsScaling) {
    struct Case {
        int width, height;
        bool changesOnly;
    };
    for (const Case& c : {Case{0, 0, true}, Case{1024, 768, false}}) {
        dir = std::make_unique<TempProgramDir>();
        dir->Use();
        WriteTestFont(*dir);
        ASSERT_EQ(Vidl_Init("Numbolix test", "", c.width, c.height, 0, SDL_FULLSCREEN, 1000, 0), 1);
        windowOpen = true;
        ASSERT_EQ(Glyphbox_Init("Data/Fonts/Test.fon", 1, 80, 50, 0, 15, 0), 1);
        Glyphbox_StopBlinkTimers();
        EXPECT_EQ(Vidl_PresentChangesOnly(1), c.changesOnly ? 1 : 0) << c.width;
        Glyphbox_Print("VOLLBILD", 10, 10, 14, 1, 0);
        Present();
        Glyphbox_PutCell('X', 20, 20, 4, 2, 0);
        Present();
        // Scaled, the compat layer's picture is its own (and on a server
        // without a window manager the window keeps the size asked for).
        if (c.changesOnly) {
            std::vector<uint8_t> window;
            int width = 0;
            int height = 0;
            ASSERT_TRUE(ReadWindowFromServer(window, width, height));
            EXPECT_EQ(width, 1280);
            EXPECT_EQ(DifferingPixels(window, frame), 0u);
        }
        Stop();
    }
}
}  // namespace
