// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base.h"
#include "vidl.h"
#include "widget_parts.h"
#include "widgets.h"

namespace {
// The position in the list: page start and the highlight's row on the page.
struct ListPosition {
    int start;
    int row;
};

// Jumps show the page that starts at a multiple of the page size.
ListPosition AlignedSplit(int index, int page) {
    return {index / page * page, index % page};
}

int LowerInitial(const std::string& text) {
    return static_cast<unsigned char>(LowerAscii(text[0]));
}

// The next entry after `current` that starts with the letter, wrapping round
// to search from the first; -1 when none does.
int NextWithInitial(const std::vector<std::string>& items, int current, int letter) {
    const int count = static_cast<int>(items.size());
    auto matches = [&](int i) {
        const std::string& text = items[static_cast<size_t>(i)];
        return !text.empty() && LowerInitial(text) == letter;
    };
    for (int i = current + 1; i < count; ++i) {
        if (matches(i)) return i;
    }
    for (int i = 0; i < count; ++i) {
        if (matches(i)) return i;
    }
    return -1;
}
}  // namespace

int Glyphbox_ListSelect(const std::vector<std::string>& items, int x, int y, int escapeAllowed,
                        int initialIndex, int width, int selectedForeground, int selectedBackground,
                        int normalForeground, int normalBackground, int spacing, int pageRows,
                        int alignment, const ColorTable* colorTable) {
    const int count = static_cast<int>(std::min<size_t>(items.size(), INT32_MAX));
    if (count == 0) return -1;
    const int cursorWas = Glyphbox_CursorVisible();
    Glyphbox_ShowCursor(0);
    FillDefaultColors(x, y, selectedForeground, selectedBackground, normalForeground,
                      normalBackground);
    // A page always shows at least one entry, and the highlight starts on one
    // that exists.
    const int page = std::clamp(pageRows, 1, count);
    const int rowStep = spacing < INT32_MAX ? spacing + 1 : spacing;
    ListPosition at = AlignedSplit(std::clamp(initialIndex, 0, count - 1), page);
    auto draw = [&](int row) {
        Glyphbox_DrawList(items, x, y, selectedForeground, selectedBackground, normalForeground,
                          normalBackground, rowStep, page, alignment, row, at.start, width,
                          colorTable);
    };
    draw(at.row);

    // A close request leaves with -1.
    int result = -1;
    RunWidgetLoop([&](KeyRepeat& repeat, const SDL_Event& record) {
        const int key = Vidl_RepeatKeyBySymbol(repeat, record);
        const int current = at.start + at.row;
        bool moved = true;
        if (key == SDLK_ESCAPE && escapeAllowed != 0) {
            draw(-1);
            result = -1;
            return true;
        }
        if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
            result = current;
            return true;
        }
        if (key == SDLK_DOWN) {
            if (current < count - 1) {
                if (at.row >= page - 1) {
                    ++at.start;
                } else {
                    ++at.row;
                }
            } else {
                at = {0, 0};
            }
        } else if (key == SDLK_UP) {
            if (current > 0) {
                if (at.row > 0) {
                    --at.row;
                } else {
                    --at.start;
                }
            } else {
                at = AlignedSplit(count - 1, page);
            }
        } else if (key == SDLK_HOME) {
            at = {0, 0};
        } else if (key == SDLK_END) {
            at = AlignedSplit(count - 1, page);
        } else if (key == SDLK_PAGEUP) {
            at = AlignedSplit(std::max(0, current - page), page);
        } else if (key == SDLK_PAGEDOWN) {
            at = AlignedSplit(std::min(count - 1, current + page), page);
        } else if (key >= SDLK_a && key <= SDLK_z) {
            const int found = NextWithInitial(items, current, key);
            if (found >= 0) at = AlignedSplit(found, page);
        } else {
            moved = false;
        }
        if (moved) draw(at.row);
        return false;
    });
    Glyphbox_ShowCursor(cursorWas);
    return result;
}

int Glyphbox_MenuBox(const std::vector<std::string>& items, const std::string& title,
                     int escapeAllowed, int initialIndex, int width, int boxForeground,
                     int boxBackground, int selectedForeground, int selectedBackground,
                     int normalForeground, int normalBackground, int spacing, int maxRows,
                     int alignment, const ColorTable* colorTable) {
    const int count = static_cast<int>(std::min<size_t>(items.size(), INT32_MAX));
    const int64_t rowStep = int64_t{spacing} + 1;
    int64_t tall = (int64_t{count} - 1) * rowStep + 5;
    if (tall > ScreenBuffer.height) tall = rowStep * maxRows;
    // Absurd spacings or row counts give a box of at most the screen's height
    // (and a page of at least one entry, see the selection loop).
    const int height = static_cast<int>(std::clamp<int64_t>(tall, 0, ScreenBuffer.height));
    const int boxWidth = width + 4;
    const int left = (ScreenBuffer.width - boxWidth) / 2;
    const int top = (ScreenBuffer.height - height) / 2;
    Glyphbox_DrawBox(boxWidth, height, title, boxForeground, boxBackground, 0, left, top);
    return Glyphbox_ListSelect(items, left + 2, top + 2, escapeAllowed, initialIndex, width,
                               selectedForeground, selectedBackground, normalForeground,
                               normalBackground, spacing, height - 4, alignment, colorTable);
}
