// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Presenting frames: an unchanged picture is neither drawn nor swapped again,
// every change that shows is, the window's damage is, and the hook, the
// screen text view and frame capture keep seeing every frame.
#include <gtest/gtest.h>

#include <functional>

#include "console_fixture.h"
#include "glyphbox.h"
#include "vidl.h"
#include "vidl_testing.h"
#include "window_noise.h"

namespace {
// 1280 x 1024 with 80 x 50 cells of 16 x 20, grid offset (0, 12).
class Frames : public ConsoleTest {
protected:
    void SetUp() override {
        ASSERT_EQ(Start(1280, 1024, 80, 50, 1), 1);
        Glyphbox_StopBlinkTimers();
        ASSERT_TRUE(WarpAndSettle(79 * 16 + 8, 12 + 49 * 20 + 10));
    }
    // Whether presenting one frame rendered it.
    static bool PresentDraws() {
        const uint32_t before = Glyphbox_RenderCount();
        Vidl_PresentFrame();
        return Glyphbox_RenderCount() != before;
    }
};

// The quiet screen every case starts from: blanks in 7 on 0, one steady glyph,
// a blinking blank, the cursor hidden, both phases off, the pointer on (79, 49).
void QuietScreen() {
    Glyphbox_Clear(32, 7, 0, 0);
    Glyphbox_PutCell('B', 3, 3, 4, 1, 0);
    Glyphbox_PutCell(32, 12, 10, 4, 1, 1);
    Glyphbox_ShowCursor(0);
    Glyphbox_SetCursorPosition(30, 5);
    Glyphbox_SetCursorBlinkPhase(0);
    Glyphbox_SetAttributeBlinkPhase(0);
    Glyphbox_SetClearColor(0);
}

struct FrameCase {
    const char* name;
    std::function<void()> setup;   // on top of the quiet screen, before it is shown
    std::function<void()> change;  // after it is shown
    bool draws;
};

void Nothing() {}

const FrameCase kFrames[] = {
    {"nothing", Nothing, Nothing, false},
    {"a cell's character", Nothing, [] { Glyphbox_PutCell('A', 5, 5, 7, 0, 0); }, true},
    {"a cell's background", Nothing, [] { Glyphbox_SetColors(5, 5, 7, 2); }, true},
    {"a blank's foreground", Nothing, [] { Glyphbox_SetColors(5, 5, 9, 0); }, false},
    {"the same cell again", Nothing, [] { Glyphbox_PutCell('B', 3, 3, 4, 1, 0); }, false},
    {"blink phase, a blinking glyph shows", [] { Glyphbox_PutCell('B', 10, 10, 4, 1, 1); },
     [] { Glyphbox_SetAttributeBlinkPhase(1); }, true},
    {"blink phase, only a blinking blank", Nothing, [] { Glyphbox_SetAttributeBlinkPhase(1); },
     false},
    {"cursor shown in its on phase", [] { Glyphbox_SetCursorBlinkPhase(1); },
     [] { Glyphbox_ShowCursor(1); }, true},
    {"cursor phase while hidden", Nothing, [] { Glyphbox_SetCursorBlinkPhase(1); }, false},
    {"cursor phase while shown", [] { Glyphbox_ShowCursor(1); },
     [] { Glyphbox_SetCursorBlinkPhase(1); }, true},
    {"cursor moved while on",
     [] {
         Glyphbox_ShowCursor(1);
         Glyphbox_SetCursorBlinkPhase(1);
     },
     [] { Glyphbox_SetCursorPosition(31, 5); }, true},
    {"cursor moved in its off phase", [] { Glyphbox_ShowCursor(1); },
     [] { Glyphbox_SetCursorPosition(31, 5); }, false},
    {"pointer to another cell", Nothing,
     [] { ASSERT_TRUE(WarpAndSettle(3 * 16 + 8, 12 + 3 * 20 + 10)); }, true},
    {"pointer within its cell", Nothing,
     [] { ASSERT_TRUE(WarpAndSettle(79 * 16 + 2, 12 + 49 * 20 + 3)); }, false},
    {"clear colour", Nothing, [] { Glyphbox_SetClearColor(2); }, true},
    {"palette entry shown", Nothing, [] { Palette[1].green = 2; }, true},
    {"palette entry not shown", Nothing, [] { Palette[13].green = 2; }, false},
    {"GL state set again", Nothing, Vidl_InitGL, true},
    {"off-screen picture dropped", Nothing, Glyphbox_DropCellCache, true},
    {"atlas built again", Nothing, [] { ASSERT_EQ(Glyphbox_BuildAtlas(1), 1); }, true},
};

TEST_F(Frames, DrawsAFrameOnlyWhenWhatItShowsChanged) {
    for (const FrameCase& c : kFrames) {
        ASSERT_EQ(Glyphbox_LoadPalette("EGA.dat"), 1);
        QuietScreen();
        c.setup();
        Vidl_PresentFrame();
        ASSERT_FALSE(PresentDraws()) << c.name << ": the shown frame drawn again";
        c.change();
        EXPECT_EQ(PresentDraws(), c.draws) << c.name;
        EXPECT_FALSE(PresentDraws()) << c.name << ": drawn twice";
        ASSERT_TRUE(WarpAndSettle(79 * 16 + 8, 12 + 49 * 20 + 10));
    }
}

// Where the window takes rectangles, a frame shows what changed and no more:
// a blink phase its blinking glyphs, a pointer move the cell it left and the
// one it entered, a still screen nothing. A swap shows the whole window.
TEST_F(Frames, ABlinkOrAPointerMoveShowsOnlyItsCells) {
    constexpr int64_t kCell = 16 * 20;
    ASSERT_EQ(Vidl_PresentChangesOnly(1), 1) << "Xvfb's GL copies rectangles to the window";
    ASSERT_EQ(Glyphbox_LoadPalette("EGA.dat"), 1);
    QuietScreen();
    Glyphbox_Print("BLINK", 10, 20, 4, 1, 1);
    Glyphbox_PutCell('Z', 40, 30, 4, 1, 1);
    Vidl_PresentFrame();
    EXPECT_EQ(Vidl_LastPresentedArea(), 1280 * 1024) << "the first frame after the switch";
    Vidl_PresentFrame();
    EXPECT_EQ(Vidl_LastPresentedArea(), 0);

    // A blink recolours the glyphs' ink: no more than their six cells.
    for (const int phase : {1, 0}) {
        Glyphbox_SetAttributeBlinkPhase(phase);
        Vidl_PresentFrame();
        EXPECT_GT(Vidl_LastPresentedArea(), 0);
        EXPECT_LE(Vidl_LastPresentedArea(), 6 * kCell);
    }

    ASSERT_TRUE(WarpAndSettle(3 * 16 + 8, 12 + 3 * 20 + 10));
    Vidl_PresentFrame();
    EXPECT_EQ(Vidl_LastPresentedArea(), 2 * kCell) << "both cells swap their colours";
    Vidl_PresentFrame();
    EXPECT_EQ(Vidl_LastPresentedArea(), 0);

    ASSERT_EQ(Vidl_PresentChangesOnly(0), 0);
    Vidl_PresentFrame();
    Glyphbox_SetAttributeBlinkPhase(1);
    Vidl_PresentFrame();
    EXPECT_EQ(Vidl_LastPresentedArea(), 1280 * 1024);
}

int hookCalls = 0;

TEST_F(Frames, HookAndScreenTextSeeUnchangedFramesToo) {
    Vidl_SetFrameHook([] { ++hookCalls; });
    hookCalls = 0;
    Vidl_PresentFrame();
    const uint32_t rendered = Glyphbox_RenderCount();
    for (int i = 0; i < 5; ++i) Vidl_PresentFrame();
    EXPECT_EQ(hookCalls, 6);
    EXPECT_EQ(Glyphbox_RenderCount(), rendered);
}

TEST_F(Frames, CaptureGivesThePictureOnScreen) {
    Glyphbox_PutCell(219, 0, 0, 4, 0, 0);
    Present();  // captured: red
    ASSERT_EQ(Read(8, 22), (Pixel{170, 0, 0}));
    Vidl_CaptureFrames(0);
    Glyphbox_PutCell(219, 0, 0, 1, 0, 0);
    Vidl_PresentFrame();  // blue, not captured
    Present();            // unchanged, but the capture must not stay red
    EXPECT_EQ(Read(8, 22), (Pixel{0, 0, 170}));
    const uint32_t rendered = Glyphbox_RenderCount();
    Present();  // unchanged and captured already
    EXPECT_EQ(Glyphbox_RenderCount(), rendered);
    EXPECT_EQ(Read(8, 22), (Pixel{0, 0, 170}));
}

int framesHooked = 0;

// The console hands its renderer to the frames at its start-up and takes it
// back at its shut-down: a frame in between draws nothing that is gone.
TEST_F(Frames, OnlyAStartedConsoleIsDrawn) {
    Glyphbox_Quit();
    const uint32_t rendered = Glyphbox_RenderCount();
    framesHooked = 0;
    Vidl_SetFrameHook([] { ++framesHooked; });
    Vidl_PresentFrame();
    EXPECT_EQ(Glyphbox_RenderCount(), rendered);
    EXPECT_EQ(framesHooked, 1);  // paced and hooked all the same
    ASSERT_EQ(Glyphbox_Init("Data/Fonts/Test.fon", 1, 80, 50, 0, 15, 0), 1);
    EXPECT_TRUE(PresentDraws());
}

// A window of another client put over ours and taken away again exposes it.
TEST_F(Frames, ExposedWindowIsDrawnAgain) {
    SDL_EventState(SDL_VIDEOEXPOSE, SDL_ENABLE);
    SDL_EventState(SDL_ACTIVEEVENT, SDL_ENABLE);
    Vidl_PresentFrame();
    ASSERT_FALSE(PresentDraws());
    ASSERT_TRUE(CoverAndUncoverTestWindow());
    bool drawn = false;
    for (int i = 0; i < 200 && !drawn; ++i) {
        SDL_PumpEvents();
        drawn = PresentDraws();
        if (!drawn) SDL_Delay(5);
    }
    EXPECT_TRUE(drawn);
    EXPECT_FALSE(PresentDraws());
}
}  // namespace
