// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "widget_parts.h"
#include "widgets.h"

// Order matters: the normal colours are resolved first, so a selected colour left at -1 copies the
// already-resolved normal one. For example, with all four at -1 and a cell of foreground 7 on
// background 1, normal becomes 7 on 1 and selected becomes 1 on 7.
void FillDefaultColors(int x, int y, int& selectedForeground, int& selectedBackground,
                       int& normalForeground, int& normalBackground) {
    if (normalForeground == -1) normalForeground = Glyphbox_GetForeground(x, y);
    if (normalBackground == -1) normalBackground = Glyphbox_GetBackground(x, y);
    if (selectedForeground == -1) selectedForeground = normalBackground;
    if (selectedBackground == -1) selectedBackground = normalForeground;
}

namespace {
// The blink value is passed as the last argument of the print and fill calls: 2 for a table value
// below zero, otherwise 0.
struct EntryLook {
    int foreground;
    int blink;
};

// The table's value for the entry, when it has a usable one: a palette index,
// negative to blink.
bool TableLook(const ColorTable* colorTable, int64_t entry, EntryLook& look) {
    if (!colorTable || entry < 0 || entry >= static_cast<int64_t>(colorTable->size())) {
        return false;
    }
    const int32_t value = (*colorTable)[static_cast<size_t>(entry)];
    // A value outside -15..15 is ignored, and the caller's look stays as it was. For example, -4
    // gives foreground 4 with blink 2, while 20 changes nothing.
    if (value < -15 || value > 15) return false;
    look = {value < 0 ? -value : value, value < 0 ? 2 : 0};
    return true;
}

// Cuts the text to `width` cells and ends it with "..." when it is too long. For example,
// "Einstellungen" at width 8 becomes "Einst...". Widths below 3 cut without dots, and a negative
// width gives "".
std::string Shortened(const std::string& text, int width) {
    if (TextLength(text) <= width) return text;
    if (width < 3) return text.substr(0, static_cast<size_t>(std::max(width, 0)));
    return text.substr(0, static_cast<size_t>(width - 3)) + "...";
}
}  // namespace

void Glyphbox_DrawList(const std::vector<std::string>& items, int x, int y, int selectedForeground,
                       int selectedBackground, int normalForeground, int normalBackground,
                       int rowStep, int page, int alignment, int row, int pageStart, int width,
                       const ColorTable* colorTable) {
    const int64_t count = static_cast<int64_t>(items.size());
    // Rows below the screen are never seen; stop there instead of counting on.
    for (int k = 0; k < page; ++k) {
        // The sum is taken in 64 bits so that a large rowStep cannot overflow. The INT32_MIN test
        // keeps the cast to int below in range.
        const int64_t screenRow = int64_t{y} + int64_t{k} * rowStep;
        if (screenRow >= ScreenBuffer.height || screenRow < INT32_MIN) break;
        const int line = static_cast<int>(screenRow);
        const int64_t entry = int64_t{pageStart} + k;
        EntryLook look{normalForeground, 0};
        TableLook(colorTable, entry, look);
        Glyphbox_HLine(' ', width, x, line, look.foreground, normalBackground, look.blink);
        // Rows past the end of the list are still cleared, so a short last page shows blank rows.
        if (entry < 0 || entry >= count) continue;
        const std::string text = Shortened(items[static_cast<size_t>(entry)], width);
        const int n = TextLength(text);
        int column = x;
        if (alignment == 0) {
            // Alignment 0 centres the text, 1 puts it at the left and 2 at the right; any other
            // value leaves the row blank. For example, width 10 and a 4-cell text give column x +
            // 3.
            column = n >= width ? x : x + (width - n) / 2;
        } else if (alignment == 2) {
            column = x + width - n;
        } else if (alignment != 1) {
            continue;
        }
        Glyphbox_Print(text.c_str(), column, line, look.foreground, normalBackground, look.blink);
    }
    // The highlight only recolours the row with HColorRun and leaves its text as printed above; -1
    // means no row is highlighted.
    if (row == -1) return;
    EntryLook look{selectedForeground, 0};
    TableLook(colorTable, int64_t{pageStart} + row, look);
    const int64_t screenRow = int64_t{y} + int64_t{row} * rowStep;
    if (screenRow < 0 || screenRow >= ScreenBuffer.height) return;
    Glyphbox_HColorRun(look.foreground, selectedBackground, width, x, static_cast<int>(screenRow),
                       look.blink);
}
