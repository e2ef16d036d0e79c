// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <algorithm>
#include <cstdint>

#include "vidl.h"
#include "widgets.h"

namespace {
// Loops over box edges run only over the cells on screen, so that an absurd
// size costs nothing.
int ClampToScreen(int64_t value, int limit) {
    // The range -1 to limit covers the screen plus one cell either side. Those two cells fail
    // Inside, so edge cells beyond the screen are dropped, yet loops stay short.
    return static_cast<int>(std::clamp<int64_t>(value, -1, limit));
}

int Length(const std::string& text) {
    return static_cast<int>(std::min<size_t>(text.size(), INT32_MAX));
}

// The key wait does not keep a close request; the box does, so no later page
// and no caller asks again. False when the window is to close.
bool WaitForPage(int mouseEnds) {
    // Glyphbox_WaitKey alone does not report a close request, so the result of Vidl_QuitAfterWait
    // is checked after the wait.
    Glyphbox_WaitKey(mouseEnds);
    return Vidl_QuitAfterWait() == 0;
}
}  // namespace

// Passing -1 for x or y centres the box on that axis. This happens before the size check.
void Glyphbox_DrawBox(int width, int height, const std::string& title, int foreground,
                      int background, int titleBlink, int x, int y) {
    if (x == -1) x = (ScreenBuffer.width - width) / 2;
    if (y == -1) y = (ScreenBuffer.height - height) / 2;
    if (width <= 0 || height <= 0) return;
    const FrameStyleRecord style = FrameStyle ? *FrameStyle : kDefaultFrameStyle;
    // The far edges are computed in 64 bits, so a box reaching past INT32_MAX does not overflow.
    const int64_t right = int64_t{x} + width - 1;
    const int64_t bottom = int64_t{y} + height - 1;
    const int innerLeft = ClampToScreen(int64_t{x} + 1, ScreenBuffer.width);
    const int innerRight = ClampToScreen(right - 1, ScreenBuffer.width);
    const int innerTop = ClampToScreen(int64_t{y} + 1, ScreenBuffer.height);
    const int innerBottom = ClampToScreen(bottom - 1, ScreenBuffer.height);
    // This is zero or negative for boxes 2 or 1 wide. Glyphbox_HLine then draws no top or bottom
    // edge between the corners.
    const int edgeCells = innerRight - innerLeft + 1;
    const int rightColumn = ClampToScreen(right, ScreenBuffer.width);
    const int bottomRow = ClampToScreen(bottom, ScreenBuffer.height);

    Glyphbox_PutCell(style.topLeft, x, y, foreground, background, 0);
    Glyphbox_HLine(style.top, edgeCells, innerLeft, y, foreground, background, 0);
    // A right edge past the screen clamps to the width, which is off the grid, so these cells are
    // dropped.
    Glyphbox_PutCell(style.topRight, rightColumn, y, foreground, background, 0);
    for (int row = innerTop; row <= innerBottom; ++row) {
        Glyphbox_PutCell(style.left, x, row, foreground, background, 0);
        Glyphbox_PutCell(style.right, rightColumn, row, foreground, background, 0);
    }
    Glyphbox_PutCell(style.bottomLeft, x, bottomRow, foreground, background, 0);
    Glyphbox_HLine(style.bottom, edgeCells, innerLeft, bottomRow, foreground, background, 0);
    Glyphbox_PutCell(style.bottomRight, rightColumn, bottomRow, foreground, background, 0);
    // Code 0 fills the interior, and the renderer draws no glyph for 0.
    Glyphbox_FillRect(0, innerLeft, innerTop, innerRight, innerBottom, foreground, background, 0);

    // A box under 3 wide has no room between the corners for a title.
    if (title.empty() || width < 3) return;
    const std::string shown = title.substr(0, static_cast<size_t>(width - 2));
    const int n = Length(shown);
    // Inverted style swaps the colours for the title only.
    if (style.titleInverted != 0) {
        Glyphbox_Print(shown.c_str(), x + (width - n) / 2, y, background, foreground, titleBlink);
    } else {
        Glyphbox_Print(shown.c_str(), x + (width - n) / 2, y, foreground, background, titleBlink);
    }
}

// Carriage returns are dropped, and each tab becomes 8 spaces wherever it falls. Every LF starts a
// new line, so empty lines are kept.
void Glyphbox_LayoutText(const std::string& text, std::vector<std::string>& lines, int width,
                         int& longest) {
    lines.clear();
    longest = 0;
    // A width below one could never make a line short enough.
    const size_t limit = static_cast<size_t>(std::max(width, 1));

    std::string flat;
    flat.reserve(text.size());
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\t') {
            flat.append(8, ' ');
        } else {
            flat.push_back(c);
        }
    }

    size_t start = 0;
    while (true) {
        size_t end = flat.find('\n', start);
        std::string line = flat.substr(start, end == std::string::npos ? end : end - start);
        // A split-off rest is wrapped next, before the following line.
        while (line.size() > limit) {
            // line[limit] exists since the line is longer than limit. Breaking at a space drops
            // that space. Example with limit 10: "hello world again" gives "hello", "world",
            // "again". With no space after position 0, the line is cut hard at limit.
            size_t p = limit;
            while (p > 0 && line[p] != ' ') --p;
            if (p > 0) {
                lines.push_back(line.substr(0, p));
                line.erase(0, p + 1);
            } else {
                lines.push_back(line.substr(0, limit));
                line.erase(0, limit);
            }
        }
        lines.push_back(std::move(line));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    for (const std::string& line : lines) longest = std::max(longest, Length(line));
}

// Counts LFs and the longest run between them. Unlike the layout, tabs are not expanded and CRs
// are counted.
void Glyphbox_MeasureText(const std::string& text, int& lineBreaks, int& longest) {
    lineBreaks = 0;
    longest = 0;
    size_t start = 0;
    size_t end = 0;
    while ((end = text.find('\n', start)) != std::string::npos) {
        ++lineBreaks;
        longest = std::max(longest, static_cast<int>(std::min<size_t>(end - start, INT32_MAX)));
        start = end + 1;
    }
    longest = std::max(longest, static_cast<int>(std::min<size_t>(text.size() - start, INT32_MAX)));
}

void Glyphbox_MessageBox(const std::string& text, const std::string& title, int mouseEnds,
                         int foreground, int background, int titleBlink, int narrow) {
    const int screenWidth = ScreenBuffer.width;
    const int screenHeight = ScreenBuffer.height;
    // Narrow wraps at two thirds of the screen, truncated: 80 gives 53. Otherwise it leaves 2
    // columns each side.
    const int wrapWidth = narrow ? static_cast<int>(screenWidth / 1.5) : screenWidth - 4;
    std::vector<std::string> lines;
    int longest = 0;
    Glyphbox_LayoutText(text, lines, wrapWidth, longest);

    const int64_t maxHeight = narrow ? static_cast<int64_t>(screenHeight / 1.5) : screenHeight;
    // The 4 extra rows are the border plus a blank row above and below the text. Taller text is
    // paged.
    const int64_t h = std::min<int64_t>(static_cast<int64_t>(lines.size()) + 4, maxHeight);
    const int64_t w = int64_t{std::max(Length(title), longest)} + 4;
    // A page of less than one line could never show the text.
    if (w > screenWidth || h > screenHeight || h - 4 < 1) return;
    const int boxWidth = static_cast<int>(w);
    const int boxHeight = static_cast<int>(h);
    const int x = (screenWidth - boxWidth) / 2;
    const int y = (screenHeight - boxHeight) / 2;

    CellRegion saved;
    saved.SaveScreen();
    Glyphbox_DrawBox(boxWidth, boxHeight, title, foreground, background, titleBlink, x, y);
    // Rows between the margins. The text starts 2 cells in from the box's corner.
    const int page = boxHeight - 4;
    int row = 0;
    for (const std::string& line : lines) {
        if (row == page) {
            if (!WaitForPage(mouseEnds)) break;
            // Redrawing the box clears the previous page through its interior fill.
            Glyphbox_DrawBox(boxWidth, boxHeight, title, foreground, background, titleBlink, x, y);
            row = 0;
        }
        // -1 keeps the box's colours under the text.
        Glyphbox_Print(line.c_str(), x + 2, y + 2 + row, -1, -1, 0);
        ++row;
    }
    // After a close request no further key is awaited. The saved screen is still put back.
    if (!QuitRequested) WaitForPage(mouseEnds);
    saved.Restore(0, 0, 0, 0);
    saved.Free();
}
