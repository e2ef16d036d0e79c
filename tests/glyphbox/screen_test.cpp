// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The drawing primitives on a real screen buffer: what each writes, and that
// nothing is written where the clipping rules say it must not be.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "glyphbox.h"
#include "ui_driver.h"

namespace {
// The cell the tests expect wherever nothing was drawn (character 0, foreground 15, background 0,
// blink 0); it must agree with the values SetUp passes to Glyphbox_CreateBuffer.
constexpr Cell kFill = {0, 15, 0, 0};

class Screen : public ::testing::Test {
protected:
    // The loop tests call SetUp again before each case, which rebuilds the buffer so every case
    // starts from the fill.
    void SetUp() override { ASSERT_EQ(Glyphbox_CreateBuffer(80, 50, 0, 15, 0), 1); }
    // Every cell except those listed still holds the fill.
    static void ExpectUntouchedExcept(const std::vector<std::pair<int, int>>& written) {
        // Bounds come from ScreenBuffer, so after a test makes its own buffer (10 by 300 below)
        // the check covers that size; the linear search in `written` makes the whole-screen
        // rectangle cost 4000 × 4000 comparisons.
        for (int y = 0; y < ScreenBuffer.height; ++y) {
            for (int x = 0; x < ScreenBuffer.width; ++x) {
                bool listed = false;
                for (const auto& [wx, wy] : written) listed = listed || (wx == x && wy == y);
                if (listed) continue;
                const Cell& cell = CellAt(x, y);
                // ASSERT returns from the helper at the first cell that differs, so only that cell
                // is reported.
                ASSERT_EQ(cell.character, kFill.character) << x << "," << y;
                ASSERT_EQ(cell.foreground, kFill.foreground) << x << "," << y;
                ASSERT_EQ(cell.background, kFill.background) << x << "," << y;
                ASSERT_EQ(cell.blink, kFill.blink) << x << "," << y;
            }
        }
    }
};

struct PrintCase {
    const char* text;
    int x;
    int y;
    std::string expected;  // what lands in columns x.. of the row
};
// The row is 80 wide: 75 plus "ABCDE" reaches column 79, and 70 plus ten letters ends exactly at
// column 79.
const PrintCase kPrint[] = {
    {"ABCDEFGHIJ", 75, 3, "ABCDE"},  // clipped at the right edge
    {"ABCDEFGHIJ", 80, 3, ""},       // starts past the edge
    {"", 10, 3, ""},
    {"Hallo", 0, 49, "Hallo"},
    {"ABCDEFGHIJ", 70, 0, "ABCDEFGHIJ"},  // ends exactly at the edge
};

TEST_F(Screen, PrintWritesOnlyWhatFitsLeftOfTheRightEdge) {
    for (const PrintCase& c : kPrint) {
        SetUp();
        Glyphbox_Print(c.text, c.x, c.y, 4, 1, 2);
        std::vector<std::pair<int, int>> written;
        // An empty expectation leaves `written` empty, so the whole screen must still hold the
        // fill.
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const int x = c.x + static_cast<int>(i);
            written.emplace_back(x, c.y);
            EXPECT_EQ(CellAt(x, c.y).character, static_cast<unsigned char>(c.expected[i]))
                << c.text;
            EXPECT_EQ(CellAt(x, c.y).foreground, 4);
            EXPECT_EQ(CellAt(x, c.y).background, 1);
            EXPECT_EQ(CellAt(x, c.y).blink, 2);
        }
        ExpectUntouchedExcept(written);
    }
}

TEST_F(Screen, PrintTakesBytesAsCodesAbove127) {
    // With both colours -1 the cells keep the fill's colours; the bytes count as unsigned, so 0x84
    // is 132 and not a negative code.
    Glyphbox_Print("\x84\xDB", 0, 0, -1, -1, 0);
    EXPECT_EQ(CellAt(0, 0).character, 132);
    EXPECT_EQ(CellAt(1, 0).character, 219);
}

TEST_F(Screen, PutCellKeepsColoursOfMinusOneAndAlwaysSetsBlink) {
    Glyphbox_PutCell(65, 5, 5, 4, 1, 2);
    // The -1 colours keep 4 and 1 from the first call, but blink 0 replaces 2.
    Glyphbox_PutCell(66, 5, 5, -1, -1, 0);
    EXPECT_EQ(CellAt(5, 5).character, 66);
    EXPECT_EQ(CellAt(5, 5).foreground, 4);
    EXPECT_EQ(CellAt(5, 5).background, 1);
    EXPECT_EQ(CellAt(5, 5).blink, 0);
    Glyphbox_SetColors(5, 5, -1, 7);
    EXPECT_EQ(CellAt(5, 5).foreground, 4);
    EXPECT_EQ(CellAt(5, 5).background, 7);
    EXPECT_EQ(Glyphbox_GetForeground(5, 5), 4);
    EXPECT_EQ(Glyphbox_GetBackground(5, 5), 7);
}

TEST_F(Screen, PutCellClippedOutsideChangesNothing) {
    // One step past each edge, and past two edges at once; (79, 49) is the last cell on the
    // screen.
    const int outside[][2] = {{-1, 0}, {0, -1}, {80, 0}, {0, 50}, {-1, 50}, {79, 50}};
    for (const auto& p : outside) Glyphbox_PutCellClipped(65, p[0], p[1], 4, 1, 1);
    ExpectUntouchedExcept({});
    Glyphbox_PutCellClipped(65, 79, 49, 4, 1, 1);
    EXPECT_EQ(CellAt(79, 49).character, 65);
}

struct RectCase {
    int x1, y1, x2, y2;
    int cells;  // how many cells it writes
};
// The count is (x2 - x1 + 1) × (y2 - y1 + 1), e.g. 80 × 50 = 4000; a reversed pair makes the loops
// below run zero times.
const RectCase kRects[] = {
    {10, 10, 9, 12, 0},    // x2 = x1 - 1
    {10, 10, 12, 9, 0},    // y2 = y1 - 1
    {10, 10, 10, 10, 1},   // one cell
    {0, 0, 79, 49, 4000},  // the whole screen
    {78, 48, 79, 49, 4},
};

TEST_F(Screen, FillRectIncludesBothCornersAndNothingWhenReversed) {
    for (const RectCase& c : kRects) {
        SetUp();
        Glyphbox_FillRect(177, c.x1, c.y1, c.x2, c.y2, 6, 2, 0);
        std::vector<std::pair<int, int>> written;
        for (int y = c.y1; y <= c.y2; ++y) {
            for (int x = c.x1; x <= c.x2; ++x) {
                written.emplace_back(x, y);
                EXPECT_EQ(CellAt(x, y).character, 177);
                EXPECT_EQ(CellAt(x, y).foreground, 6);
                EXPECT_EQ(CellAt(x, y).background, 2);
            }
        }
        EXPECT_EQ(static_cast<int>(written.size()), c.cells);
        ExpectUntouchedExcept(written);
    }
}

TEST_F(Screen, HLineAndColorRunWithNoCountWriteNothing) {
    // As the expectations read, the second argument is the count: zero and -5 both write nothing.
    Glyphbox_HLine(65, 0, 3, 3, 4, 1, 0);
    Glyphbox_HLine(65, -5, 3, 3, 4, 1, 0);
    Glyphbox_HColorRun(4, 1, 0, 3, 3, 1);
    ExpectUntouchedExcept({});
    Glyphbox_Print("abc", 3, 3, 7, 0, 0);
    // Covers columns 3 and 4 of row 3 and leaves the characters alone; background -1 keeps the 0
    // that Print wrote, and column 5 keeps foreground 7 and blink 0.
    Glyphbox_HColorRun(4, -1, 2, 3, 3, 2);
    EXPECT_EQ(CellAt(3, 3).character, 'a');
    EXPECT_EQ(CellAt(4, 3).foreground, 4);
    EXPECT_EQ(CellAt(4, 3).background, 0);
    EXPECT_EQ(CellAt(4, 3).blink, 2);
    EXPECT_EQ(CellAt(5, 3).foreground, 7);
    EXPECT_EQ(CellAt(5, 3).blink, 0);
}

TEST_F(Screen, GeometryBeyondTheScreenWritesOnlyCellsOnIt) {
    // A count of INT32_MAX from x -10 clips to all of row 2 without overflowing.
    Glyphbox_HLine(65, INT32_MAX, -10, 2, 4, 1, 0);
    Glyphbox_HLine(66, 5, INT32_MAX - 2, 3, 4, 1, 0);
    Glyphbox_HLine(66, 5, 0, 50, 4, 1, 0);
    Glyphbox_HColorRun(4, 1, INT32_MAX, INT32_MIN, 4, 1);
    // x from 78 to INT32_MAX and y from -1000 to 1 clip to the 2 × 2 corner (78..79, 0..1).
    Glyphbox_FillRect(67, 78, -1000, INT32_MAX, 1, 4, 1, 0);
    // Starting at -1 drops 'x' and puts 'y' and 'z' in columns 0 and 1.
    Glyphbox_Print("xyz", -1, 5, 4, 1, 0);
    Glyphbox_Print("xyz", INT32_MAX - 1, 5, 4, 1, 0);
    // A null text writes nothing.
    Glyphbox_Print(nullptr, 0, 5, 4, 1, 0);
    std::vector<std::pair<int, int>> written;
    for (int x = 0; x < 80; ++x) {
        written.emplace_back(x, 2);
        EXPECT_EQ(CellAt(x, 2).character, 65);
    }
    for (int y = 0; y < 2; ++y) {
        for (int x = 78; x < 80; ++x) {
            written.emplace_back(x, y);
            EXPECT_EQ(CellAt(x, y).character, 67);
        }
    }
    written.emplace_back(0, 5);
    written.emplace_back(1, 5);
    EXPECT_EQ(CellAt(0, 5).character, 'y');
    EXPECT_EQ(CellAt(1, 5).character, 'z');
    ExpectUntouchedExcept(written);
}

TEST_F(Screen, ClearFillsEveryCell) {
    Glyphbox_Clear(177, 6, 2, 0);
    for (const Cell& cell : ScreenBuffer.cells) {
        ASSERT_EQ(cell.character, 177);
        ASSERT_EQ(cell.foreground, 6);
        ASSERT_EQ(cell.background, 2);
    }
}

TEST_F(Screen, CharTableWrapsAtPerRowAndReportsTheLastCell) {
    int lastX = -1;
    int lastY = -1;
    // 256 codes at 78 per row from (1, 1): code 255 sits at 255 % 78 = 21 and 255 / 78 = 3, hence
    // the last cell (22, 4).
    Glyphbox_PrintCharTable(lastX, lastY, 1, 1, 78, 15, 1);
    EXPECT_EQ(lastX, 22);
    EXPECT_EQ(lastY, 4);
    std::vector<std::pair<int, int>> written;
    for (int code = 0; code < 256; ++code) {
        const int x = 1 + code % 78;
        const int y = 1 + code / 78;
        written.emplace_back(x, y);
        ASSERT_EQ(CellAt(x, y).character, code);
        ASSERT_EQ(CellAt(x, y).background, 1);
    }
    ExpectUntouchedExcept(written);
}

TEST_F(Screen, CharTableTakesGivenCodesAndPutsEachOnItsRowWhenPerRowIsZero) {
    // A 10 × 300 buffer leaves room for one code per row, since 5 + 256 rows fit below 300.
    ASSERT_EQ(Glyphbox_CreateBuffer(10, 300, 0, 15, 0), 1);
    std::vector<int> codes(256);
    for (int j = 0; j < 256; ++j) codes[static_cast<size_t>(j)] = 255 - j;
    int lastX = -1;
    int lastY = -1;
    Glyphbox_PrintCharTable(lastX, lastY, 2, 5, 0, 15, 1, codes.data());
    // The row check comes before each write, so even the first code moves down.
    EXPECT_EQ(lastX, 2);
    EXPECT_EQ(lastY, 5 + 256);
    for (int j = 0; j < 256; ++j) ASSERT_EQ(CellAt(2, 6 + j).character, 255 - j);
    // The start row and the column beside the codes keep the fill.
    EXPECT_EQ(CellAt(2, 5).character, 0);
    EXPECT_EQ(CellAt(3, 6).character, 0);
}

TEST_F(Screen, ColorBlocksStopAtTheBottomAndClipAtTheRight) {
    // Sixteen foreground rows of sixteen four-cell blocks; from row 45 only rows 45 to 49 fit, so
    // foregrounds 0 to 4 appear.
    Glyphbox_PrintColorBlocks(0, 45);
    for (int f = 0; f < 5; ++f) {
        for (int b = 0; b < 16; ++b) {
            const int shades[4] = {178, 177, 176, 32};
            for (int k = 0; k < 4; ++k) {
                const Cell& cell = CellAt(4 * b + k, 45 + f);
                ASSERT_EQ(cell.character, shades[k]);
                ASSERT_EQ(cell.foreground, f);
                ASSERT_EQ(cell.background, b);
            }
        }
    }
    EXPECT_EQ(CellAt(64, 45).character, 0);  // the pattern is 64 columns wide
    // Nothing is written above the starting row.
    EXPECT_EQ(CellAt(0, 44).character, 0);

    SetUp();
    Glyphbox_PrintColorBlocks(30, 0);         // half of it lies beyond column 79
    EXPECT_EQ(CellAt(79, 0).character, 177);  // column 30 + 49: block 12, second shade
    // Row 15 carries foreground 15, and column 79 still lies within block 12.
    EXPECT_EQ(CellAt(79, 15).foreground, 15);
    EXPECT_EQ(CellAt(30, 16).character, 0);  // 16 rows only
}
}  // namespace
