// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Pieces the widget loops share; private to the widgets module.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

// Text lengths as cell counts.
inline int TextLength(const std::string& text) {
    return static_cast<int>(std::min<size_t>(text.size(), INT32_MAX));
}

// Colours given as -1 follow the cell at (x, y) as it is now: normal from the
// cell, selected as the normal ones swapped.
void FillDefaultColors(int x, int y, int& selectedForeground, int& selectedBackground,
                       int& normalForeground, int& normalBackground);
