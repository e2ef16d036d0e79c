// The off-screen picture, redrawn cell by cell where the screen changed, gives
// every frame the very pixels of drawing all cells straight into the window in
// two passes: the same sequence of screens is presented both ways and read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base.h"
#include "console_fixture.h"
#include "glyphbox.h"
#include "vidl.h"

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

class CellCache : public ConsoleTest {
protected:
    // Presents the sequence and keeps every frame read back.
    std::vector<std::vector<uint8_t>> PresentSequence(const ScreenCase& c, bool cached) {
        EXPECT_EQ(Glyphbox_LoadPalette("EGA.dat"), 1);
        EXPECT_EQ(Glyphbox_UseCellCache(cached ? 1 : 0), cached ? 1 : 0) << c.name;
        Random random{2024u};
        std::vector<std::vector<uint8_t>> frames;
        for (int step = 0; step < kSteps; ++step) {
            BuildScreen(random, step, c.width, c.height);
            Present();
            frames.push_back(frame);
        }
        return frames;
    }
    void Stop() {
        Glyphbox_Quit();
        Vidl_Quit();
        windowOpen = false;
    }
};

TEST_F(CellCache, FramesMatchTheTwoPassPicture) {
    for (const ScreenCase& c : kScreens) {
        ASSERT_EQ(Start(c.width, c.height, c.columns, c.rows, c.method, c.font), 1) << c.name;
        if (c.extraColumns > 0 || c.extraRows > 0) {
            ASSERT_EQ(
                Glyphbox_CreateBuffer(c.columns + c.extraColumns, c.rows + c.extraRows, 0, 15, 0),
                1);
        }
        Glyphbox_StopBlinkTimers();
        const auto cached = PresentSequence(c, true);
        const auto reference = PresentSequence(c, false);
        ASSERT_EQ(cached.size(), reference.size());
        for (size_t step = 0; step < cached.size(); ++step) {
            ASSERT_EQ(cached[step].size(), static_cast<size_t>(c.width) * c.height * 4u);
            ASSERT_EQ(cached[step].size(), reference[step].size());
            size_t differing = 0;
            int largest = 0;
            for (size_t i = 0; i < cached[step].size(); i += 4) {
                bool differs = false;
                for (size_t channel = 0; channel < 3; ++channel) {
                    const int d =
                        std::abs(cached[step][i + channel] - reference[step][i + channel]);
                    largest = std::max(largest, d);
                    differs = differs || d != 0;
                }
                if (differs) ++differing;
            }
            EXPECT_EQ(differing, 0u)
                << c.name << ", step " << step << ": largest difference " << largest;
        }
        Stop();
    }
}
}  // namespace
