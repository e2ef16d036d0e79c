// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Widget parts that only touch the screen buffer: regions, box drawing, text
// layout and drawing a page of a list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen_fill.h"
#include "widgets.h"

namespace {

// ---- Regions -------------------------------------------------------------------

TEST(CellRegion, InputBoxAreaComesBackExactly) {
    MakePatternScreen(80, 50);
    const std::vector<Cell> before = ScreenBuffer.cells;
    CellRegion region;
    // The corners are inclusive, so columns 20 to 59 give 40 columns and rows 22 to 26 give 5
    // rows; the last two arguments are where in the block the copy lands.
    ASSERT_EQ(region.SaveRect(20, 22, 59, 26, 0, 0), 1);
    EXPECT_EQ(region.columns, 40);
    EXPECT_EQ(region.rows, 5);
    Glyphbox_FillRect('X', 20, 22, 59, 26, 1, 2, 0);
    EXPECT_EQ(CellAt(20, 22).character, 'X');
    // Restoring at the saved corner with block offset (0, 0) puts every overwritten cell back;
    // SameScreen compares the whole buffer, so no cell outside the rectangle may change either.
    EXPECT_EQ(region.Restore(20, 22, 0, 0), 1);
    EXPECT_TRUE(SameScreen(before, ScreenBuffer.cells));
}

TEST(CellRegion, WholeScreenComesBackAfterClear) {
    MakePatternScreen(80, 50);
    const std::vector<Cell> before = ScreenBuffer.cells;
    CellRegion region;
    // Glyph 177 then overwrites every cell, so only the saved block can bring the pattern back.
    ASSERT_EQ(region.SaveScreen(), 1);
    Glyphbox_Clear(177, 6, 2, 0);
    region.Restore(0, 0, 0, 0);
    EXPECT_TRUE(SameScreen(before, ScreenBuffer.cells));
}

TEST(CellRegion, RestorePastTheRightEdgeCopiesWhatFits) {
    MakePatternScreen(80, 50);
    CellRegion region;
    region.SaveRect(0, 0, 9, 1, 0, 0);  // columns 0-9 of rows 0-1
    Glyphbox_Clear(' ', 0, 0, 0);
    // On an 80-wide screen only columns 75 to 79 fit, so just the first 5 of the 10 saved columns
    // are copied on each row.
    region.Restore(75, 10, 0, 0);
    for (int c = 0; c < 5; ++c) {
        EXPECT_TRUE(SameCell(CellAt(75 + c, 10), PatternCell(c, 0))) << c;
        EXPECT_TRUE(SameCell(CellAt(75 + c, 11), PatternCell(c, 1))) << c;
    }
    // Nothing wrapped round onto the next row.
    EXPECT_EQ(CellAt(0, 11).character, ' ');
    EXPECT_EQ(CellAt(0, 12).character, ' ');
}

TEST(CellRegion, AllocateWithEmptySizeKeepsTheBlock) {
    CellRegion region;
    // A 3 by 2 block of six cells, each holding 'a' with colours 1 and 2.
    ASSERT_EQ(region.Allocate(3, 2, 'a', 1, 2), 1);
    // A zero or negative size returns 0 and leaves the earlier block, size and contents unchanged.
    EXPECT_EQ(region.Allocate(0, 5, 'b', 3, 4), 0);
    EXPECT_EQ(region.Allocate(5, -1, 'b', 3, 4), 0);
    ASSERT_EQ(region.columns, 3);
    ASSERT_EQ(region.rows, 2);
    ASSERT_EQ(region.cells.size(), 6u);
    EXPECT_TRUE(SameCell(region.cells[5], Cell{'a', 1, 2, 0}));
}

TEST(CellRegion, FreshBlockStartsBlackAndKeepsItsOffset) {
    MakePatternScreen(20, 10);
    CellRegion region;
    // A 2 by 1 rectangle copied to block offset (2, 1) makes a block of 4 by 2, the rectangle plus
    // its offset; cells are indexed x + y * columns.
    ASSERT_EQ(region.SaveRect(4, 3, 5, 3, 2, 1), 1);
    ASSERT_EQ(region.columns, 4);
    ASSERT_EQ(region.rows, 2);
    // Cells the copy does not reach keep the fresh value: character 0, foreground 15, background
    // 0.
    EXPECT_TRUE(SameCell(region.cells[0], Cell{0, 15, 0, 0}));
    EXPECT_TRUE(SameCell(region.cells[2 + 4], PatternCell(4, 3)));
    EXPECT_TRUE(SameCell(region.cells[3 + 4], PatternCell(5, 3)));
    region.Free();
    EXPECT_TRUE(region.cells.empty());
    EXPECT_EQ(region.columns, 0);
    EXPECT_EQ(region.rows, 0);
}

// Rectangles that stick out of the screen or the block copy only the cells
// that are in both; nothing else is touched (the sanitizer build checks the
// indexing).
TEST(CellRegion, CopiesAreClippedToScreenAndBlock) {
    MakePatternScreen(20, 10);
    CellRegion region;
    // Half off the top-left: the block keeps the full size, the on-screen part
    // lands at its place.
    ASSERT_EQ(region.SaveRect(-3, -2, 2, 1, 0, 0), 1);
    ASSERT_EQ(region.columns, 6);
    ASSERT_EQ(region.rows, 4);
    EXPECT_TRUE(SameCell(region.cells[0], Cell{0, 15, 0, 0}));
    EXPECT_TRUE(SameCell(region.cells[3 + 2 * 6], PatternCell(0, 0)));
    EXPECT_TRUE(SameCell(region.cells[5 + 3 * 6], PatternCell(2, 1)));

    // A rectangle larger than the existing block copies only what fits.
    ASSERT_EQ(region.SaveRect(0, 0, 19, 9, 0, 0), 1);
    EXPECT_EQ(region.columns, 6);
    EXPECT_TRUE(SameCell(region.cells[5 + 3 * 6], PatternCell(5, 3)));
    // An offset past the block still returns 1.
    ASSERT_EQ(region.SaveRect(0, 0, 3, 3, 10, 10), 1);  // destination outside the block

    MakePatternScreen(20, 10);
    const std::vector<Cell> before = ScreenBuffer.cells;
    region.Blit(-5, -5, 50, 50, 0, 0);  // block rectangle beyond the block
    EXPECT_TRUE(SameCell(CellAt(5, 3), PatternCell(5, 3)));
    EXPECT_TRUE(SameCell(CellAt(0, 0), PatternCell(0, 0)));  // block cell (-5, -5) is none
    EXPECT_TRUE(SameCell(CellAt(6, 0), PatternCell(6, 0)));
    // The buffer is reset before each clipped restore so every check below reads against the
    // pattern.
    ScreenBuffer.cells = before;
    // The 6 by 4 block placed at (-4, -3) covers screen x -4 to 1 and y -3 to 0, so only block
    // cells (4, 3) and (5, 3) reach the screen, at (0, 0) and (1, 0).
    region.Restore(-4, -3, 0, 0);  // negative screen position
    EXPECT_TRUE(SameCell(CellAt(0, 0), region.cells[4 + 3 * 6]));
    EXPECT_TRUE(SameCell(CellAt(1, 0), region.cells[5 + 3 * 6]));
    EXPECT_TRUE(SameCell(CellAt(2, 0), PatternCell(2, 0)));
    EXPECT_TRUE(SameCell(CellAt(0, 1), PatternCell(0, 1)));
    // At (19, 9) on a 20 by 10 screen only block cell (0, 0) fits, on the bottom-right cell.
    region.Restore(19, 9, 0, 0);
    EXPECT_TRUE(SameCell(CellAt(19, 9), region.cells[0]));
    region.Restore(0, 0, 10, 10);  // start past the block
    // A block start of (-3, -3) shifts the copy, so block cell (0, 0) lands three cells in, at
    // screen (3, 3).
    region.Restore(0, 0, -3, -3);  // start before the block
    EXPECT_TRUE(SameCell(CellAt(3, 3), region.cells[0]));
}

TEST(CellRegion, RestoreWithoutBlockCopiesNothing) {
    MakePatternScreen(20, 10);
    const std::vector<Cell> before = ScreenBuffer.cells;
    CellRegion region;
    // With no block, Restore and Blit still return 1 but write no cell.
    EXPECT_EQ(region.Restore(0, 0, 0, 0), 1);
    EXPECT_EQ(region.Blit(0, 0, 5, 5, 0, 0), 1);
    EXPECT_TRUE(SameScreen(before, ScreenBuffer.cells));
    // A reversed rectangle makes no block.
    EXPECT_EQ(region.SaveRect(5, 5, 2, 2, 0, 0), 0);
    EXPECT_TRUE(region.cells.empty());
}

// ---- Boxes -----------------------------------------------------------------------

TEST(DrawBox, FrameBandTitleCutOutAndEmptyInside) {
    MakePatternScreen(80, 50);
    // A 16 by 5 box with both positions -1 is centred on 80 by 50: (80 - 16) / 2 = 32 and (50 - 5)
    // / 2 = 22, so its edges are columns 32 and 47 and rows 22 and 26.
    Glyphbox_DrawBox(16, 5, "TITEL", 15, 1, 1, -1, -1);  // centred: (32, 22)
    for (int x = 32; x < 48; ++x) {
        for (int y : {22, 26}) {
            // Columns 37 to 41 of the top row hold the title instead of the frame glyph.
            if (y == 22 && x >= 37 && x < 42) continue;
            EXPECT_TRUE(SameCell(CellAt(x, y), Cell{219, 15, 1, 0})) << x << "," << y;
        }
    }
    for (int y = 23; y < 26; ++y) {
        EXPECT_TRUE(SameCell(CellAt(32, y), Cell{219, 15, 1, 0}));
        EXPECT_TRUE(SameCell(CellAt(47, y), Cell{219, 15, 1, 0}));
        for (int x = 33; x < 47; ++x) EXPECT_TRUE(SameCell(CellAt(x, y), Cell{0, 15, 1, 0}));
    }
    // Title centred at 32 + (16 - 5) / 2, blue letters on the white band.
    EXPECT_EQ(RowText(37, 22, 5), "TITEL");
    // The title's cell takes the box's two colours swapped and blink 1.
    EXPECT_TRUE(SameCell(CellAt(37, 22), Cell{'T', 1, 15, 1}));
    // Cells just outside each edge of the box keep the pattern.
    EXPECT_TRUE(SameCell(CellAt(31, 22), PatternCell(31, 22)));
    EXPECT_TRUE(SameCell(CellAt(48, 22), PatternCell(48, 22)));
    EXPECT_TRUE(SameCell(CellAt(32, 27), PatternCell(32, 27)));
}

TEST(DrawBox, LongTitleIsCutToTheTopEdge) {
    MakePatternScreen(80, 50);
    Glyphbox_DrawBox(8, 4, "ABCDEFGHIJ", 15, 1, 0, 10, 10);
    // An 8-wide box leaves 6 cells between its two frame glyphs, so a 10-letter title keeps only
    // its first 6.
    EXPECT_EQ(RowText(10, 10, 8), std::string("\xdb") + "ABCDEF" + "\xdb");
}

// Boxes far larger than the screen or off it write only on-screen cells.
TEST(DrawBox, GeometryBeyondTheScreenIsClipped) {
    MakePatternScreen(10, 6);
    // With a million by a million box drawn from (-3, -2), the last screen cell is inside the box
    // and gets the empty inner cell.
    Glyphbox_DrawBox(1000000, 1000000, std::string(5000, 'T'), 15, 1, 0, -3, -2);
    EXPECT_TRUE(SameCell(CellAt(9, 5), Cell{0, 15, 1, 0}));
    MakePatternScreen(10, 6);
    // A 4 by 3 box at (8, 4) on a 10 by 6 screen has only its top-left 2 by 2 on screen: the frame
    // corner at (8, 4) and an inner cell at (9, 5).
    Glyphbox_DrawBox(4, 3, "T", 15, 1, 0, 8, 4);
    EXPECT_TRUE(SameCell(CellAt(8, 4), Cell{219, 15, 1, 0}));
    EXPECT_TRUE(SameCell(CellAt(9, 5), Cell{0, 15, 1, 0}));
    EXPECT_TRUE(SameCell(CellAt(0, 5), PatternCell(0, 5)));
    EXPECT_TRUE(SameCell(CellAt(0, 4), PatternCell(0, 4)));
    // A box placed far off the screen and a box of width 0 must leave the screen unchanged.
    Glyphbox_DrawBox(4, 3, "", 15, 1, 0, -100000, 100000);
    Glyphbox_DrawBox(0, 3, "X", 15, 1, 0, 0, 0);
    EXPECT_TRUE(SameCell(CellAt(0, 0), PatternCell(0, 0)));
}

// ---- Text layout -----------------------------------------------------------------

struct LayoutCase {
    // Each case gives the text, the wrap width, and the expected longest line and lines.
    const char* name;
    std::string text;
    int width;
    int longest;
    std::vector<std::string> lines;
};

// In "ab  cd ef" at width 4, the break falls on the second space, which is dropped, while the
// first space stays on "ab "; a width of 0 breaks after every character, so the longest line is 1.
const LayoutCase kLayout[] = {
    {"break at the space at the width", "eins zwei drei", 9, 9, {"eins zwei", "drei"}},
    {"hard cut without spaces", "abcdefghijkl", 5, 5, {"abcde", "fghij", "kl"}},
    {"leading space is never a break", " abcdefgh", 5, 5, {" abcd", "efgh"}},
    {"tab is eight blanks", "a\tb", 80, 10, {"a        b"}},
    {"carriage returns vanish", "ab\r\ncd\r", 80, 2, {"ab", "cd"}},
    {"trailing line feed gives an empty line", "ab\n", 80, 2, {"ab", ""}},
    {"empty text is one empty line", "", 80, 0, {""}},
    {"only the breaking space is dropped", "ab  cd ef", 4, 3, {"ab ", "cd", "ef"}},
    {"rest of a split line is wrapped again", "aaa bbb ccc ddd", 7, 7, {"aaa bbb", "ccc ddd"}},
    {"split rests come before the next line", "abcdefg\nxy", 3, 3, {"abc", "def", "g", "xy"}},
    {"width below one wraps per character", "ab c", 0, 1, {"a", "b", "c"}},
};

TEST(LayoutText, Cases) {
    for (const LayoutCase& c : kLayout) {
        // The vector and longest start with values that must be overwritten, so a result that only
        // appends or leaves longest alone fails.
        std::vector<std::string> lines = {"old"};
        int longest = -1;
        Glyphbox_LayoutText(c.text, lines, c.width, longest);
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_EQ(longest, c.longest) << c.name;
    }
}

TEST(LayoutText, NoLineIsLongerThanTheWidth) {
    std::string text;
    // Words of 0 to 22 letters, so some are longer than the width of 10 and must be hard-cut.
    for (int i = 0; i < 500; ++i) text += std::string(static_cast<size_t>(i % 23), 'x') + " ";
    std::vector<std::string> lines;
    int longest = 0;
    Glyphbox_LayoutText(text, lines, 10, longest);
    EXPECT_LE(longest, 10);
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 10u);
        joined += line;
    }
    std::string letters;
    for (char ch : text) {
        if (ch != ' ') letters.push_back(ch);
    }
    std::string joinedLetters;
    for (char ch : joined) {
        if (ch != ' ') joinedLetters.push_back(ch);
    }
    // Spaces are stripped from both sides because breaking spaces are dropped; the letters must
    // survive in the same order.
    EXPECT_EQ(joinedLetters, letters);  // nothing lost
}

struct MeasureCase {
    std::string text;
    int lineBreaks;
    int longest;
};

// Breaks count each line feed, and longest is the longest run between them; "eins\nzwei
// drei\nvier" gives 2 breaks and 9 for "zwei drei".
const MeasureCase kMeasure[] = {
    {"", 0, 0},      {"Bist du sicher?", 0, 15}, {"eins\nzwei drei\nvier", 2, 9},
    {"abc\n", 1, 3}, {"a\tb\r", 0, 4},  // tabs and returns count as characters
    {"\n\n", 2, 0},
};

TEST(MeasureText, Cases) {
    for (const MeasureCase& c : kMeasure) {
        int breaks = -1;
        int longest = -1;
        Glyphbox_MeasureText(c.text, breaks, longest);
        EXPECT_EQ(breaks, c.lineBreaks) << c.text;
        EXPECT_EQ(longest, c.longest) << c.text;
    }
}

// ---- A page of a list --------------------------------------------------------------

TEST(DrawList, AlignmentsAndShortening) {
    const std::vector<std::string> items = {"abc", std::string(40, 'z'), ""};
    struct Case {
        int alignment;
        int column;  // where "abc" starts
    };
    // In a 10-wide row, alignment 0 centres "abc" at 10 + (10 - 3) / 2 = 13, 1 starts it at 10 and
    // 2 ends it at the right edge, at 17.
    for (Case c : {Case{0, 10 + 3}, Case{1, 10}, Case{2, 10 + 7}}) {
        MakePatternScreen(40, 10);
        // The colours 4 and 15 are the highlight, 6 and 8 the normal text; then come the row step,
        // the row count, the alignment, the highlighted row (-1 for none), the page start and the
        // width.
        Glyphbox_DrawList(items, 10, 2, 4, 15, 6, 8, 1, 3, c.alignment, -1, 0, 10);
        EXPECT_EQ(RowText(10, 2, 10),
                  std::string(10, ' ').replace(static_cast<size_t>(c.column - 10), 3, "abc"))
            << c.alignment;
        EXPECT_TRUE(SameCell(CellAt(c.column, 2), Cell{'a', 6, 8, 0}));
        // An item too long for 10 cells keeps 7 characters followed by three dots.
        EXPECT_EQ(RowText(10, 3, 10), "zzzzzzz...") << c.alignment;
        EXPECT_EQ(RowText(10, 4, 10), std::string(10, ' '));
        EXPECT_TRUE(SameCell(CellAt(9, 2), PatternCell(9, 2)));
        EXPECT_TRUE(SameCell(CellAt(20, 2), PatternCell(20, 2)));
    }
    MakePatternScreen(40, 10);
    Glyphbox_DrawList(items, 10, 2, 4, 15, 6, 8, 1, 3, 7, -1, 0, 10);
    // An alignment outside 0 to 2 leaves the row blank.
    EXPECT_EQ(RowText(10, 2, 10), std::string(10, ' '));
}

TEST(DrawList, TruncatesAtWidth32To29CharactersAndDots) {
    MakePatternScreen(80, 50);
    const std::vector<std::string> items = {
        std::string("Das ist ein sehr langer Eintrag mit 40 Z")};
    ASSERT_EQ(items[0].size(), 40u);
    Glyphbox_DrawList(items, 24, 8, 4, 15, 6, 8, 1, 1, 1, 0, 0, 32);
    EXPECT_EQ(RowText(24, 8, 32), items[0].substr(0, 29) + "...");
}

TEST(DrawList, RowStepPageStartAndHighlight) {
    MakePatternScreen(40, 20);
    const std::vector<std::string> items = {"null", "eins", "zwei", "drei"};
    // Page start 2 begins at "zwei", and a row step of 2 puts the three rows at y 1, 3 and 5.
    Glyphbox_DrawList(items, 2, 1, 4, 15, 6, 8, 2, 3, 1, 1, 2, 6);
    EXPECT_EQ(RowText(2, 1, 6), "zwei  ");
    EXPECT_EQ(RowText(2, 3, 6), "drei  ");
    EXPECT_EQ(RowText(2, 5, 6), "      ");                   // past the end: blank
    EXPECT_TRUE(SameCell(CellAt(2, 2), PatternCell(2, 2)));  // spacing rows untouched
    // Row 1 of the page is highlighted: colours only, characters stay.
    for (int x = 2; x < 8; ++x) {
        EXPECT_EQ(CellAt(x, 3).foreground, 4);
        EXPECT_EQ(CellAt(x, 3).background, 15);
    }
    EXPECT_EQ(CellAt(2, 1).foreground, 6);
    EXPECT_EQ(CellAt(2, 1).background, 8);
}

TEST(DrawList, ColourTableColoursBlinkAndHighlight) {
    MakePatternScreen(40, 20);
    const std::vector<std::string> items = {"a", "b", "c", "d"};
    // The table's entries are read per item: -6 gives foreground 6 with blink 2, 3 gives
    // foreground 3, while 99 and the missing entry fall back to the normal foreground 7.
    const ColorTable table = {-6, 3, 99};  // "d" has no value, "c" an unusable one
    Glyphbox_DrawList(items, 0, 0, 4, 15, 7, 8, 1, 4, 1, -1, 0, 5, &table);
    EXPECT_TRUE(SameCell(CellAt(0, 0), Cell{'a', 6, 8, 2}));
    EXPECT_TRUE(SameCell(CellAt(4, 0), Cell{' ', 6, 8, 2}));
    EXPECT_TRUE(SameCell(CellAt(0, 1), Cell{'b', 3, 8, 0}));
    EXPECT_TRUE(SameCell(CellAt(0, 2), Cell{'c', 7, 8, 0}));
    EXPECT_TRUE(SameCell(CellAt(0, 3), Cell{'d', 7, 8, 0}));
    Glyphbox_DrawList(items, 0, 0, 4, 15, 7, 8, 1, 4, 1, 0, 0, 5, &table);
    // A highlighted row keeps the table's foreground and blink but takes the highlight background
    // 15, padding cells included.
    EXPECT_TRUE(SameCell(CellAt(0, 0), Cell{'a', 6, 15, 2}));
    EXPECT_TRUE(SameCell(CellAt(4, 0), Cell{' ', 6, 15, 2}));
    Glyphbox_DrawList(items, 0, 0, 4, 15, 7, 8, 1, 4, 1, 3, 0, 5, &table);
    // An item without a table entry takes both highlight colours when highlighted.
    EXPECT_TRUE(SameCell(CellAt(0, 3), Cell{'d', 4, 15, 0}));
}

}  // namespace
