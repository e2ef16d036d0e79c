// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Console start-up and shut-down on a real window: result codes, the state a
// started console is in, the cell and atlas sizes it derives from the window.
#include <gtest/gtest.h>

#include <cstdio>

#include "console_fixture.h"
#include "glyphbox.h"
#include "vidl.h"

namespace {
using ConsoleStart = ConsoleTest;

TEST_F(ConsoleStart, LeavesEveryCellFilledAndTheCursorHiddenAndThePointerOnTheFirstCell) {
    QuitRequested = 1;
    ASSERT_EQ(Start(1280, 1024, 80, 50), 1);
    EXPECT_EQ(QuitRequested, 0);
    ASSERT_EQ(ScreenBuffer.width, 80);
    ASSERT_EQ(ScreenBuffer.height, 50);
    ASSERT_EQ(ScreenBuffer.cells.size(), 4000u);
    for (const Cell& cell : ScreenBuffer.cells) {
        ASSERT_EQ(cell.character, 0);
        ASSERT_EQ(cell.foreground, 15);
        ASSERT_EQ(cell.background, 0);
        ASSERT_EQ(cell.blink, 0);
    }
    EXPECT_EQ(Glyphbox_CursorVisible(), 0);
    ASSERT_NE(FrameStyle, nullptr);
    const int style[9] = {FrameStyle->topLeft, FrameStyle->top,         FrameStyle->topRight,
                          FrameStyle->left,    FrameStyle->right,       FrameStyle->bottomLeft,
                          FrameStyle->bottom,  FrameStyle->bottomRight, FrameStyle->titleInverted};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(style[i], 219) << i;
    EXPECT_EQ(style[8], 1);

    // Cell 16 x 20, grid offset (0, 12): the centre of cell (0, 0) is (8, 22).
    int column = -1;
    int row = -1;
    for (int i = 0; i < 200; ++i) {
        SDL_PumpEvents();
        int x = 0;
        int y = 0;
        SDL_GetMouseState(&x, &y);
        if (x == 8 && y == 22) break;
        SDL_Delay(5);
    }
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 22);
    Glyphbox_MouseToCell(column, row);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 0);
}

// Shut-down and a new start-up leave nothing of the run before.
TEST_F(ConsoleStart, ARestartStartsFromTheSameValues) {
    ASSERT_EQ(Start(640, 480, 80, 50), 1);
    Glyphbox_StopBlinkTimers();
    Glyphbox_ShowCursor(1);
    Glyphbox_SetCursorBlinkPhase(1);
    Glyphbox_SetAttributeBlinkPhase(1);
    Glyphbox_PutCell('A', 0, 0, 4, 1, 1);
    QuitRequested = 1;
    Glyphbox_Quit();
    EXPECT_TRUE(ScreenBuffer.cells.empty());
    EXPECT_EQ(ScreenBuffer.width, 0);
    EXPECT_EQ(FrameStyle, nullptr);
    EXPECT_EQ(Glyphbox_FontFace(), -1);
    EXPECT_EQ(Glyphbox_CellWidth(), 0);
    EXPECT_EQ(QuitRequested, 1);  // the shut-down's request stands until a start-up

    ASSERT_EQ(Glyphbox_Init("Data/Fonts/Test.fon", 1, 80, 50, 0, 15, 0), 1);
    EXPECT_EQ(QuitRequested, 0);
    EXPECT_EQ(Glyphbox_CursorVisible(), 0);
    EXPECT_EQ(Glyphbox_CursorBlinkPhase(), 0);
    EXPECT_EQ(Glyphbox_AttributeBlinkPhase(), 0);
    EXPECT_EQ(Glyphbox_CellWidth(), 8);
    const Cell& first = ScreenBuffer.cells[0];
    EXPECT_EQ(first.character, 0);
    EXPECT_EQ(first.blink, 0);
}

TEST_F(ConsoleStart, BlinkPhasesStartAtZeroAndToggleAfterHalfASecond) {
    ASSERT_EQ(Start(640, 480, 80, 50), 1);
    const Uint32 started = SDL_GetTicks();
    EXPECT_EQ(Glyphbox_AttributeBlinkPhase(), 0);
    EXPECT_EQ(Glyphbox_CursorBlinkPhase(), 0);
    while (Glyphbox_AttributeBlinkPhase() == 0 && SDL_GetTicks() - started < 3000) SDL_Delay(5);
    const Uint32 toggled = SDL_GetTicks() - started;
    EXPECT_EQ(Glyphbox_AttributeBlinkPhase(), 1);
    EXPECT_GE(toggled, 450u);
    EXPECT_LT(toggled, 1000u);
    while (Glyphbox_CursorBlinkPhase() == 0 && SDL_GetTicks() - started < 3000) SDL_Delay(5);
    EXPECT_EQ(Glyphbox_CursorBlinkPhase(), 1);
    // And back again half a second later.
    while (Glyphbox_AttributeBlinkPhase() == 1 && SDL_GetTicks() - started < 3000) SDL_Delay(5);
    EXPECT_EQ(Glyphbox_AttributeBlinkPhase(), 0);
    EXPECT_GE(SDL_GetTicks() - started, 950u);
}

struct SizeCase {
    int width, height;
    int cellWidth, cellHeight;
    int atlasWidth, atlasHeight;
};
const SizeCase kSizes[] = {
    {1280, 1024, 16, 20, 256, 512},
    {1024, 768, 12, 15, 256, 256},
    {800, 600, 10, 12, 256, 256},
};

TEST_F(ConsoleStart, CellAndAtlasSizesFollowTheWindow) {
    for (const SizeCase& c : kSizes) {
        ASSERT_EQ(Start(c.width, c.height, 80, 50, 3), 1) << c.width;
        EXPECT_EQ(Glyphbox_CellWidth(), c.cellWidth) << c.width;
        EXPECT_EQ(Glyphbox_CellHeight(), c.cellHeight) << c.width;
        EXPECT_EQ(Glyphbox_AtlasWidth(), c.atlasWidth) << c.width;
        EXPECT_EQ(Glyphbox_AtlasHeight(), c.atlasHeight) << c.width;
        TearDown();
    }
}

TEST_F(ConsoleStart, EachFailingStepHasItsCode) {
    // The built-in palette is required whatever else is there.
    dir = std::make_unique<TempProgramDir>();
    dir->Use();
    WriteTestFont(*dir);
    ASSERT_EQ(std::remove((dir->path + "Data/Palettes/EGA.dat").c_str()), 0);
    ASSERT_TRUE(windowOpen = OpenTestWindow(640, 480));
    EXPECT_EQ(Glyphbox_Init("Data/Fonts/Test.fon", 3, 80, 50, 0, 15, 0), -1);
    TearDown();

    struct {
        int columns, rows;
        const char* font;
        int method;
        int result;
    } const cases[] = {
        {0, 50, "Data/Fonts/Test.fon", 3, -3},
        {80, -1, "Data/Fonts/Test.fon", 3, -3},
        {65536, 4096, "Data/Fonts/Test.fon", 3, -3},  // 16 bytes a cell: 2^32 bytes
        {80, 50, "Data/Fonts/Missing.fon", 3, -4},
        {80, 50, "Data/Palettes/EGA.dat", 3, -4},  // not a font
        {80, 50, "Data/Fonts/Test.fon", 4, -4},    // no such resizing method
        {80, 50, "Data/Fonts/Test.fon", 0, -4},
        {2000, 50, "Data/Fonts/Test.fon", 3, -4},  // cells narrower than a pixel
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Start(640, 480, c.columns, c.rows, c.method, c.font), c.result)
            << c.columns << "x" << c.rows << " " << c.font << " method " << c.method;
        TearDown();
    }
}

// After a start that found no cell size the pointer still maps, to the
// first cell, instead of dividing by a width of 0.
TEST_F(ConsoleStart, WithoutACellSizeThePointerMapsToTheFirstCell) {
    ASSERT_EQ(Start(640, 480, 2000, 50, 3), -4);
    int column = -1;
    int row = -1;
    Glyphbox_MouseToCell(column, row);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 0);
}

TEST(ConsoleBuffer, RefusesEmptyAndOversizedGrids) {
    struct {
        int columns, rows, result;
    } const cases[] = {
        {0, 1, 0},         {1, 0, 0},   {-5, 10, 0},
        {1, 1, 1},         {80, 50, 1}, {65536, 4096, 0},  // 2^32 bytes do not fit in 32 bits
        {INT32_MAX, 2, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Glyphbox_CreateBuffer(c.columns, c.rows, 7, 1, 2), c.result)
            << c.columns << "x" << c.rows;
        if (c.result == 1) {
            EXPECT_EQ(ScreenBuffer.width, c.columns);
            EXPECT_EQ(ScreenBuffer.height, c.rows);
            EXPECT_EQ(ScreenBuffer.cells.back().character, 7);
            EXPECT_EQ(ScreenBuffer.cells.back().background, 2);
        }
    }
}

TEST(ConsoleQuit, IsSafeAfterAPartialStartAndTwice) {
    Glyphbox_Quit();
    Glyphbox_Quit();
    EXPECT_EQ(FrameStyle, nullptr);
    EXPECT_TRUE(ScreenBuffer.cells.empty());
    Glyphbox_SetFrameStyle(1, 2, 3, 4, 5, 6, 7, 8, 9);  // no record: nothing to write
    EXPECT_EQ(FrameStyle, nullptr);
}
}  // namespace
