// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// A real window and a started console for the tests of the console and of
// vidl, with a font made for the test so every glyph's pixels are known.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "program_dir.h"
#include "ui_driver.h"

// "Data/Fonts/Test.fon": one 8 x 8 face. Code 219 and 65 ("A") are full
// blocks, 95 ("_") has ink in its two bottom rows only, 66 ("B") ink in its
// left half; every other code has one pixel at its top-left.
void WriteTestFont(const TempProgramDir& dir);

// Moves the pointer and waits until SDL reports it there (bounded).
bool WarpAndSettle(int x, int y);

// The window's pixels as the X server holds them, after every request of ours
// has reached it: RGBA rows from the top, like a captured frame. False when
// the window cannot be read.
bool ReadWindowFromServer(std::vector<uint8_t>& rgba, int& width, int& height);

// Pixels that differ in red, green or blue between two pictures of one size.
size_t DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

struct Pixel {
    int red, green, blue;
    bool operator==(const Pixel&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Pixel& pixel);

// A window of the given size with the console started on the test font.
class ConsoleTest : public ::testing::Test {
protected:
    void TearDown() override;
    int Start(int width, int height, int columns, int rows, int resizingMethod = 1,
              const std::string& fontPath = "Data/Fonts/Test.fon");
    // Presents one frame and returns the window pixel at (x, y) from the top-left.
    Pixel PresentAndRead(int x, int y);
    Pixel Read(int x, int y) const;
    void Present();

    std::unique_ptr<TempProgramDir> dir;
    std::vector<uint8_t> frame;
    int frameWidth = 0;
    int frameHeight = 0;
    bool windowOpen = false;
};
