// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The trainer's centred line and background fill on a bare screen buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glyphbox.h"
#include "ui_driver.h"

namespace {
// Resizes the global ScreenBuffer and fills every cell with character 65 ('A'), foreground 3,
// background 5 and blink 1, so a cell the print writes can be told apart from one it leaves alone,
// and a cleared blink shows. The width is cast to size_t before the multiplication, so the cell
// count is worked out in size_t.
void MakeScreen(int width, int height) {
    ScreenBuffer.width = width;
    ScreenBuffer.height = height;
    ScreenBuffer.cells.assign(static_cast<size_t>(width) * height, Cell{65, 3, 5, 1});
}
}  // namespace

// Worked cases: 16 characters on 80 columns leave 64 free, and half of that is column 32. 17
// characters leave 63, and half is truncated to 31. 16 characters on 81 columns leave 65, which
// also gives 32. A text as wide as the screen starts at column 0.
TEST(PrintCentered, StartsAtHalfTheFreeWidthTruncated) {
    struct Case {
        std::string text;
        int width;
        int column;
    };
    const Case cases[] = {
        {std::string(16, 'x'), 80, 32},
        {std::string(17, 'x'), 80, 31},
        {std::string(16, 'x'), 81, 32},
        {std::string(80, 'x'), 80, 0},
    };
    for (const Case& c : cases) {
        MakeScreen(c.width, 3);
        PrintCentered(1, c.text, -1, -1);
        const std::string row = RowText(ScreenBuffer.cells, 1);
        // Together with rfind below, this checks that the 'x's form one unbroken run at the
        // expected column; the 'A' filler never matches.
        EXPECT_EQ(row.find('x'), static_cast<size_t>(c.column)) << c.text.size();
        EXPECT_EQ(row.rfind('x'), static_cast<size_t>(c.column) + c.text.size() - 1);
    }
}

// Width 20 with "ab" leaves 18 free, so 'a' lands at column 9 and 'b' at column 10. Colours of -1
// keep the filler's 3 and 5, and 15 replaces only the foreground.
TEST(PrintCentered, KeepsColoursOfMinusOneAndClearsBlink) {
    MakeScreen(20, 3);
    PrintCentered(0, "ab", -1, -1);
    EXPECT_EQ(CellAt(9, 0).character, 'a');
    EXPECT_EQ(CellAt(9, 0).foreground, 3);
    EXPECT_EQ(CellAt(9, 0).background, 5);
    EXPECT_EQ(CellAt(9, 0).blink, 0);
    PrintCentered(2, "ab", 15, -1);
    EXPECT_EQ(CellAt(10, 2).foreground, 15);
    EXPECT_EQ(CellAt(10, 2).background, 5);
}

// The text is 22 characters on a screen 10 wide, so the free width is negative. The start ends up
// at column 0 and only the first ten characters are kept.
TEST(PrintCentered, CutsATextWiderThanTheScreenAtTheRightEdge) {
    MakeScreen(10, 2);
    // The snapshot is taken before printing. Cells are stored row by row, so before[x + 10] is row
    // 1 as it was.
    const std::vector<Cell> before = ScreenBuffer.cells;
    PrintCentered(0, "HALLO SEHR LANGER NAME", -1, -1);
    EXPECT_EQ(RowText(ScreenBuffer.cells, 0), "HALLO SEHR");
    // The row below is untouched: nothing wrapped or spilled.
    for (int x = 0; x < 10; ++x) EXPECT_EQ(CellAt(x, 1).character, before[x + 10].character);
}

// The filler's blink of 1 is also replaced, so the check shows the fill clears blink on every
// cell.
TEST(FillScreenBackground, ShadeBlockSixOnTwoEverywhere) {
    MakeScreen(7, 4);
    FillScreenBackground();
    for (const Cell& cell : ScreenBuffer.cells) {
        EXPECT_EQ(cell.character, 177);
        EXPECT_EQ(cell.foreground, 6);
        EXPECT_EQ(cell.background, 2);
        EXPECT_EQ(cell.blink, 0);
    }
}
