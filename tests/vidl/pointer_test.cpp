// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The mouse pointer picture: the bit planes SDL is given, and the pointer set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_fixture.h"
#include "vidl.h"
#include "vidl_testing.h"

namespace {
// The empty picture sets no bit in either plane across all 128 bytes, four for each of its 32
// rows, and puts its hot spot at (16, 16).
TEST(Pointer, EmptyPictureHasNoBitsAndItsHotSpotInTheMiddle) {
    const PointerPlanes planes = Vidl_MakePointerPlanes(kEmptyPointer);
    for (int i = 0; i < 128; ++i) {
        ASSERT_EQ(planes.data[i], 0) << i;
        ASSERT_EQ(planes.mask[i], 0) << i;
    }
    EXPECT_EQ(planes.hotX, 16);
    EXPECT_EQ(planes.hotY, 16);
}

// A picture built from the empty one with some rows replaced.
struct Picture {
    // Copies of the 37 image lines; `pointers` is filled from them only after they are final, so
    // no later growth of `lines` moves the strings it points at.
    std::vector<std::string> lines;
    std::vector<const char*> pointers;
    explicit Picture(const std::vector<std::pair<int, std::string>>& rows,
                     const char* hotSpot = "3,4") {
        for (int i = 0; i < 37; ++i) lines.emplace_back(kEmptyPointer[i]);
        for (const auto& [row, text] : rows) lines[static_cast<size_t>(row) + 4] = text;
        lines[36] = hotSpot;
        for (const std::string& line : lines) pointers.push_back(line.c_str());
    }
    const char* const* Image() const { return pointers.data(); }
};

// An 'X' sets a bit in both planes, a '.' only in the mask, and a space or 'o' in neither; bits
// run from the high end, so column 0 is 0x80 of byte 0.
TEST(Pointer, BlackSetsBothPlanesWhiteOnlyTheMask) {
    const std::string blank16(16, ' ');
    // In the second case, column 0 gives 0x80 in both planes, the dots in columns 1 to 7 fill the
    // mask byte up to 0xFF, and the X in column 31 is 0x01 of byte 3.
    const struct {
        std::string row;
        uint8_t data[4];
        uint8_t mask[4];
    } cases[] = {
        {"XXXXXXXX........" + blank16, {0xFF, 0, 0, 0}, {0xFF, 0xFF, 0, 0}},
        {"X......." + std::string(23, ' ') + "X", {0x80, 0, 0, 0x01}, {0xFF, 0, 0, 0x01}},
        {" .X" + std::string(29, 'o'), {0x20, 0, 0, 0}, {0x60, 0, 0, 0}},
        {"XX", {0xC0, 0, 0, 0}, {0xC0, 0, 0, 0}},  // a short row is transparent after its end
    };
    for (const auto& c : cases) {
        const Picture picture({{5, c.row}});
        const PointerPlanes planes = Vidl_MakePointerPlanes(picture.Image());
        for (int b = 0; b < 4; ++b) {
            // Row 5 occupies bytes 20 to 23 of each plane.
            EXPECT_EQ(planes.data[5 * 4 + b], c.data[b]) << c.row << " byte " << b;
            EXPECT_EQ(planes.mask[5 * 4 + b], c.mask[b]) << c.row << " byte " << b;
        }
        // Every byte outside row 5 stays clear in both planes.
        for (int i = 0; i < 128; ++i) {
            if (i / 4 == 5) continue;
            ASSERT_EQ(planes.data[i] | planes.mask[i], 0) << c.row << " byte " << i;
        }
        EXPECT_EQ(planes.hotX, 3);
        EXPECT_EQ(planes.hotY, 4);
    }
}

// A hot spot off the picture is kept on it, so (40, -3) becomes (31, 0); text that is not two
// numbers gives (0, 0).
TEST(Pointer, HotSpotIsReadAsTwoNumbersAndKeptOnThePicture) {
    const struct {
        const char* line;
        int x, y;
    } cases[] = {{"0,31", 0, 31}, {"16,16", 16, 16}, {"40,-3", 31, 0}, {"junk", 0, 0}, {"7", 0, 0}};
    for (const auto& c : cases) {
        const Picture picture({}, c.line);
        const PointerPlanes planes = Vidl_MakePointerPlanes(picture.Image());
        EXPECT_EQ(planes.hotX, c.x) << c.line;
        EXPECT_EQ(planes.hotY, c.y) << c.line;
    }
}

// After a second picture replaces the first, SDL still has a current cursor; Vidl_Quit closes the
// window opened here.
TEST(Pointer, SetPointerReplacesTheWindowsPointer) {
    TempProgramDir dir;
    dir.Use();
    ASSERT_TRUE(OpenTestWindow(320, 240));
    EXPECT_EQ(Vidl_SetPointer(kEmptyPointer), 1);
    SDL_Cursor* first = SDL_GetCursor();
    ASSERT_NE(first, nullptr);
    const Picture arrow({{0, "X"}, {1, "XX"}, {2, "X.X"}}, "0,0");
    EXPECT_EQ(Vidl_SetPointer(arrow.Image()), 1);
    EXPECT_NE(SDL_GetCursor(), nullptr);
    Vidl_Quit();
}
}  // namespace
