// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Screen buffers for widget tests: a buffer of any size filled with a pattern
// in which every cell differs, so a misplaced copy shows.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "glyphbox.h"
#include "ui_driver.h"

inline Cell PatternCell(int x, int y) {
    return Cell{(x * 7 + y * 13) % 256, x % 16, y % 16, (x + y) % 3};
}

// Replaces the screen buffer with a width x height pattern.
inline void MakePatternScreen(int width, int height) {
    ScreenBuffer.width = width;
    ScreenBuffer.height = height;
    ScreenBuffer.cells.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Cell{});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            ScreenBuffer.cells[static_cast<size_t>(x + y * width)] = PatternCell(x, y);
        }
    }
}

inline bool SameCell(const Cell& a, const Cell& b) {
    return a.character == b.character && a.foreground == b.foreground &&
           a.background == b.background && a.blink == b.blink;
}

// Every cell of two screens, equal or the first difference.
inline ::testing::AssertionResult SameScreen(const std::vector<Cell>& before,
                                             const std::vector<Cell>& after) {
    if (before.size() != after.size()) return ::testing::AssertionFailure() << "sizes differ";
    for (size_t i = 0; i < before.size(); ++i) {
        if (!SameCell(before[i], after[i])) {
            return ::testing::AssertionFailure()
                   << "cell " << i % static_cast<size_t>(ScreenBuffer.width) << ","
                   << i / static_cast<size_t>(ScreenBuffer.width) << " differs";
        }
    }
    return ::testing::AssertionSuccess();
}
