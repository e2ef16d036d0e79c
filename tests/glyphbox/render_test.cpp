// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The renderer's pixels, read back from the presented frame: where the grid
// lies, which colours a cell shows in each blink phase, the pointer's cell,
// the cursor, and the margins.
#include <gtest/gtest.h>

#include "console_fixture.h"
#include "glyphbox.h"
#include "vidl.h"

namespace {
// EGA colours of the shipped palette.
constexpr Pixel kBlack = {0, 0, 0};
constexpr Pixel kBlue = {0, 0, 170};
constexpr Pixel kGreen = {0, 170, 0};
constexpr Pixel kRed = {170, 0, 0};
constexpr Pixel kGrey = {170, 170, 170};
constexpr Pixel kYellow = {255, 255, 85};
constexpr Pixel kWhite = {255, 255, 255};

// 1280 x 1024 with 80 x 50 cells: cell 16 x 20, grid offset (0, 12); the 8 x 8
// test glyphs replicate to exactly 2 x 2.5 pixels.
class Render : public ConsoleTest {
protected:
    void SetUp() override {
        ASSERT_EQ(Start(1280, 1024, 80, 50, 1), 1);
        Glyphbox_StopBlinkTimers();
        Glyphbox_SetAttributeBlinkPhase(0);
        Glyphbox_SetCursorBlinkPhase(0);
        PointAt(79, 49);
    }
    static int Left(int column) { return column * 16; }
    static int Top(int row) { return 12 + row * 20; }
    static void PointAt(int column, int row) {
        ASSERT_TRUE(WarpAndSettle(Left(column) + 8, Top(row) + 10));
    }
    // "B" has ink in the left half of its cell only.
    Pixel LeftHalf(int column, int row) const { return Read(Left(column) + 3, Top(row) + 10); }
    Pixel RightHalf(int column, int row) const { return Read(Left(column) + 12, Top(row) + 10); }
};

TEST_F(Render, DrawsTheGlyphInTheForegroundOverTheBackground) {
    Glyphbox_PutCell('B', 5, 3, 4, 1, 0);
    Present();
    EXPECT_EQ(LeftHalf(5, 3), kRed);
    EXPECT_EQ(RightHalf(5, 3), kBlue);
    // The glyph's edge lies exactly between pixel columns 7 and 8 of the cell.
    EXPECT_EQ(Read(Left(5) + 7, Top(3)), kRed);
    EXPECT_EQ(Read(Left(5) + 8, Top(3)), kBlue);
    EXPECT_EQ(Read(Left(5) + 7, Top(3) + 19), kRed);
    // Neighbours keep the fill: character 0 draws no glyph, background 0.
    EXPECT_EQ(Read(Left(4) + 15, Top(3) + 10), kBlack);
    EXPECT_EQ(Read(Left(6), Top(3) + 10), kBlack);
    EXPECT_EQ(Read(Left(5) + 3, Top(2) + 19), kBlack);
}

TEST_F(Render, BlankCodesDrawNoGlyph) {
    Glyphbox_PutCell(0, 1, 1, 4, 2, 0);
    Glyphbox_PutCell(32, 2, 1, 4, 2, 0);
    Glyphbox_PutCell(219, 3, 1, 4, 2, 0);
    Present();
    for (int x = 0; x < 16; x += 5) {
        EXPECT_EQ(Read(Left(1) + x, Top(1) + 5), kGreen);
        EXPECT_EQ(Read(Left(2) + x, Top(1) + 5), kGreen);
        EXPECT_EQ(Read(Left(3) + x, Top(1) + 5), kRed);
    }
}

TEST_F(Render, BlinkingCellShowsColourFourteenInTheOnPhase) {
    Glyphbox_PutCell('B', 10, 10, 4, 1, 2);
    Glyphbox_PutCell('B', 11, 10, 4, 1, 0);
    Present();
    EXPECT_EQ(LeftHalf(10, 10), kRed);
    Glyphbox_SetAttributeBlinkPhase(1);
    Present();
    EXPECT_EQ(LeftHalf(10, 10), kYellow);
    EXPECT_EQ(RightHalf(10, 10), kBlue);
    EXPECT_EQ(LeftHalf(11, 10), kRed);  // steady cells are not touched
    Glyphbox_SetAttributeBlinkPhase(0);
    Present();
    EXPECT_EQ(LeftHalf(10, 10), kRed);
}

TEST_F(Render, CellUnderThePointerSwapsItsColours) {
    Glyphbox_PutCell('B', 20, 7, 15, 1, 0);
    Glyphbox_PutCell('B', 21, 7, 15, 1, 0);
    PointAt(20, 7);
    int column = -1;
    int row = -1;
    Glyphbox_MouseToCell(column, row);
    ASSERT_EQ(column, 20);
    ASSERT_EQ(row, 7);
    Present();
    EXPECT_EQ(LeftHalf(20, 7), kBlue);    // glyph in the background colour
    EXPECT_EQ(RightHalf(20, 7), kWhite);  // rectangle in the foreground colour
    EXPECT_EQ(LeftHalf(21, 7), kWhite);
    EXPECT_EQ(RightHalf(21, 7), kBlue);
}

TEST_F(Render, CursorShowsOnlyInItsOnPhaseInTheCellsColour) {
    // "_" has ink in the two bottom rows of 8: rows 15 to 19 of the cell.
    Glyphbox_PutCell(32, 30, 5, 7, 0, 0);
    Glyphbox_SetCursorPosition(30, 5);
    Glyphbox_ShowCursor(1);
    Glyphbox_SetCursorBlinkPhase(1);
    Present();
    EXPECT_EQ(Read(Left(30) + 8, Top(5) + 17), kGrey);
    EXPECT_EQ(Read(Left(30) + 8, Top(5) + 15), kGrey);
    EXPECT_EQ(Read(Left(30) + 8, Top(5) + 14), kBlack);
    Glyphbox_SetCursorBlinkPhase(0);
    Present();
    EXPECT_EQ(Read(Left(30) + 8, Top(5) + 17), kBlack);
    Glyphbox_SetCursorBlinkPhase(1);
    Glyphbox_ShowCursor(0);
    Present();
    EXPECT_EQ(Read(Left(30) + 8, Top(5) + 17), kBlack);
}

TEST_F(Render, CursorOnABlinkingGlyphTakesTheGlyphsColour) {
    Glyphbox_PutCell('B', 31, 5, 4, 1, 1);
    Glyphbox_SetCursorPosition(31, 5);
    Glyphbox_ShowCursor(1);
    Glyphbox_SetCursorBlinkPhase(1);
    Glyphbox_SetAttributeBlinkPhase(1);
    Present();
    // The right half has no glyph ink: only the cursor's bottom rows colour it.
    EXPECT_EQ(Read(Left(31) + 12, Top(5) + 18), kYellow);
    EXPECT_EQ(Read(Left(31) + 12, Top(5) + 10), kBlue);
    Glyphbox_SetAttributeBlinkPhase(0);
    Present();
    EXPECT_EQ(Read(Left(31) + 12, Top(5) + 18), kRed);
}

TEST_F(Render, MarginsShowTheClearColour) {
    Glyphbox_Clear(219, 4, 1, 0);
    Glyphbox_SetClearColor(2);
    Present();
    EXPECT_EQ(Read(0, 0), kGreen);
    EXPECT_EQ(Read(640, 11), kGreen);
    EXPECT_EQ(Read(1279, 1023), kGreen);
    EXPECT_EQ(Read(640, 12), kRed);
    EXPECT_EQ(Read(640, 1011), kRed);
    EXPECT_EQ(Read(640, 1012), kGreen);
}

TEST_F(Render, CellColoursOutsideThePaletteNeverReadPastIt) {
    Glyphbox_PutCell('B', 40, 40, 16 + 4, -15, 0);  // taken modulo 16: 4 on 1
    Present();
    EXPECT_EQ(LeftHalf(40, 40), kRed);
    EXPECT_EQ(RightHalf(40, 40), kBlue);
}

// 1024 x 768: cell 12 x 15, grid offset (32, 9).
using Offset = ConsoleTest;

TEST_F(Offset, GridIsCentredAndCellZeroCoversItsPixels) {
    ASSERT_EQ(Start(1024, 768, 80, 50, 3), 1);
    ASSERT_TRUE(WarpAndSettle(1000, 700));
    Glyphbox_SetClearColor(2);
    Glyphbox_PutCell(0, 0, 0, 15, 4, 0);
    Present();
    EXPECT_EQ(Read(32, 9), kRed);
    EXPECT_EQ(Read(43, 23), kRed);
    EXPECT_EQ(Read(31, 9), kGreen);
    EXPECT_EQ(Read(32, 8), kGreen);
    EXPECT_EQ(Read(44, 9), kBlack);
    EXPECT_EQ(Read(32, 24), kBlack);
    EXPECT_EQ(Read(1023, 767), kGreen);
    EXPECT_EQ(Read(991, 758), kBlack);  // last pixel of cell (79, 49)
    EXPECT_EQ(Read(992, 758), kGreen);
}

struct MouseCase {
    int x, y;
    int column, row;
};
const MouseCase kMouse[] = {
    {10, 5, 0, 0},      {1023, 767, 79, 49}, {32, 9, 0, 0},   {44, 24, 1, 1},     {43, 23, 0, 0},
    {991, 758, 79, 49}, {986, 16, 79, 0},    {0, 767, 0, 49}, {512, 384, 40, 25},
};

TEST_F(Offset, MouseMapsToTheCellUnderItClampedToTheGrid) {
    ASSERT_EQ(Start(1024, 768, 80, 50, 3), 1);
    for (const MouseCase& c : kMouse) {
        ASSERT_TRUE(WarpAndSettle(c.x, c.y)) << c.x << "," << c.y;
        int column = -1;
        int row = -1;
        Glyphbox_MouseToCell(column, row);
        EXPECT_EQ(column, c.column) << c.x << "," << c.y;
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
    }
}

TEST_F(Offset, WarpGoesToTheCentreOfTheCell) {
    ASSERT_EQ(Start(1024, 768, 80, 50, 3), 1);
    const struct {
        int column, row, x, y;
    } cases[] = {{79, 0, 986, 16}, {0, 0, 38, 16}, {0, 49, 38, 751}, {40, 25, 518, 391}};
    for (const auto& c : cases) {
        Glyphbox_WarpToCell(c.column, c.row);
        int x = -1;
        int y = -1;
        for (int i = 0; i < 200 && (x != c.x || y != c.y); ++i) {
            SDL_PumpEvents();
            SDL_GetMouseState(&x, &y);
            SDL_Delay(2);
        }
        EXPECT_EQ(x, c.x) << c.column << "," << c.row;
        EXPECT_EQ(y, c.y) << c.column << "," << c.row;
        int column = -1;
        int row = -1;
        Glyphbox_MouseToCell(column, row);
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(row, c.row);
    }
}
}  // namespace
