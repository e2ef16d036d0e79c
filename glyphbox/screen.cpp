// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "glyphbox.h"

// The cell grid, row by row: cell (x, y) is at x + y * width. The renderer and the screen dump
// read it as well.
ScreenBufferState ScreenBuffer;

namespace {
// No bounds check. Callers test Inside first. Example: with width 80, (3, 2) is cell 163.
Cell& At(int x, int y) {
    return ScreenBuffer.cells[static_cast<size_t>(x) + static_cast<size_t>(y) * ScreenBuffer.width];
}

bool Inside(int x, int y) {
    return x >= 0 && y >= 0 && x < ScreenBuffer.width && y < ScreenBuffer.height;
}

// The columns of x .. x + count - 1 that lie on the screen, as [first, end):
// a run of any length costs at most one screen width, and x + count cannot
// overflow.
struct Span {
    // First column on screen, inclusive.
    int first;
    // One past the last column on screen. It equals first when nothing shows.
    int end;
};
// Traced with width 80: x = -5, count = 10 gives [0, 5). x = INT32_MAX, count = 10 adds in 64
// bits, so end clamps to 80, first >= end, and the result is {0, 0}.
Span ColumnsOnScreen(int x, int count) {
    const int64_t first = std::max<int64_t>(x, 0);
    const int64_t end = std::min<int64_t>(static_cast<int64_t>(x) + count, ScreenBuffer.width);
    if (count <= 0 || first >= end) return {0, 0};
    return {static_cast<int>(first), static_cast<int>(end)};
}
}  // namespace

// Cells outside the buffer are dropped everywhere: a caller's geometry that
// overflows a small screen must never write past the buffer.

void Glyphbox_SetChar(int character, int x, int y) {
    // Colours and blink stay as they were.
    if (Inside(x, y)) At(x, y).character = character;
}

// A colour of -1 keeps the cell's colour, as the message box's text does. Character and blink are
// always replaced.
void Glyphbox_PutCell(int character, int x, int y, int foreground, int background, int blink) {
    if (!Inside(x, y)) return;
    Cell& cell = At(x, y);
    cell.character = character;
    if (foreground != -1) cell.foreground = foreground;
    if (background != -1) cell.background = background;
    cell.blink = blink;
}

// Same as Glyphbox_PutCell, which already drops cells off the grid.
void Glyphbox_PutCellClipped(int character, int x, int y, int foreground, int background,
                             int blink) {
    Glyphbox_PutCell(character, x, y, foreground, background, blink);
}

void Glyphbox_SetColors(int x, int y, int foreground, int background) {
    if (!Inside(x, y)) return;
    Cell& cell = At(x, y);
    if (foreground != -1) cell.foreground = foreground;
    if (background != -1) cell.background = background;
}

void Glyphbox_SetBlink(int x, int y, int blink) {
    if (Inside(x, y)) At(x, y).blink = blink;
}

// A cell off the grid reads as colour 0.
int Glyphbox_GetForeground(int x, int y) {
    return Inside(x, y) ? At(x, y).foreground : 0;
}

int Glyphbox_GetBackground(int x, int y) {
    return Inside(x, y) ? At(x, y).background : 0;
}

// Text starting left of the screen is entered part-way. With x = -3, column 0 shows text[3]. Each
// byte is read as unsigned char, so codes 128 to 255 stay positive. Lengths beyond INT32_MAX are
// capped.
void Glyphbox_Print(const char* text, int x, int y, int foreground, int background, int blink) {
    if (!text || y < 0 || y >= ScreenBuffer.height) return;
    const size_t length = std::strlen(text);
    const int n = static_cast<int>(std::min<size_t>(length, static_cast<size_t>(INT32_MAX)));
    const Span span = ColumnsOnScreen(x, n);
    for (int column = span.first; column < span.end; ++column) {
        Glyphbox_PutCell(static_cast<unsigned char>(text[column - x]), column, y, foreground,
                         background, blink);
    }
}

void Glyphbox_HLine(int character, int count, int x, int y, int foreground, int background,
                    int blink) {
    if (y < 0 || y >= ScreenBuffer.height) return;
    const Span span = ColumnsOnScreen(x, count);
    for (int column = span.first; column < span.end; ++column) {
        Glyphbox_PutCell(character, column, y, foreground, background, blink);
    }
}

// Changes colours and blink only. The characters stay.
void Glyphbox_HColorRun(int foreground, int background, int count, int x, int y, int blink) {
    if (y < 0 || y >= ScreenBuffer.height) return;
    const Span span = ColumnsOnScreen(x, count);
    for (int column = span.first; column < span.end; ++column) {
        Glyphbox_SetColors(column, y, foreground, background);
        Glyphbox_SetBlink(column, y, blink);
    }
}

// Corners are inclusive. The width is computed in 64 bits, so x1 = INT32_MIN, x2 = INT32_MAX does
// not overflow. Rows are clamped before looping, so a huge height costs only the screen's rows.
void Glyphbox_FillRect(int character, int x1, int y1, int x2, int y2, int foreground,
                       int background, int blink) {
    if (x2 < x1 || y2 < y1) return;
    const int64_t count = static_cast<int64_t>(x2) - x1 + 1;
    const int firstRow = std::max(y1, 0);
    const int lastRow = std::min(y2, ScreenBuffer.height - 1);
    for (int row = firstRow; row <= lastRow; ++row) {
        Glyphbox_HLine(character, static_cast<int>(std::min<int64_t>(count, INT32_MAX)), x1, row,
                       foreground, background, blink);
    }
}

// Every cell is set, since the rectangle is exactly the grid.
void Glyphbox_Clear(int character, int foreground, int background, int blink) {
    Glyphbox_FillRect(character, 0, 0, ScreenBuffer.width - 1, ScreenBuffer.height - 1, foreground,
                      background, blink);
}

// Text wider than the screen is cut to the width. Otherwise it is centred: width 80 with 10
// characters starts at column 35.
void PrintCentered(int row, const std::string& text, int foreground, int background) {
    const int width = ScreenBuffer.width;
    if (width <= 0) return;
    std::string line = text;
    if (static_cast<int>(line.size()) > width) line.resize(static_cast<size_t>(width));
    const int column = (width - static_cast<int>(line.size())) / 2;
    Glyphbox_Print(line.c_str(), column, row, foreground, background, 0);
}

void FillScreenBackground() {
    Glyphbox_Clear(177, 6, 2, 0);
}

// Writes exactly 256 cells, code j or codes[j], so codes must hold 256 entries. It wraps after
// perRow per row. lastX and lastY give the last cell written: perRow 16 ends at (x + 15, y + 15).
// With perRow <= 0, each code goes on its own row at column x.
void Glyphbox_PrintCharTable(int& lastX, int& lastY, int x, int y, int perRow, int foreground,
                             int background, const int* codes) {
    int column = 0;
    int rowsAdvanced = 0;
    int row = y;
    for (int j = 0; j < 256; ++j) {
        if (column >= perRow) {
            ++rowsAdvanced;
            ++row;
            column = 0;
        }
        Glyphbox_PutCell(codes ? codes[j] : j, x + column, row, foreground, background, 0);
        ++column;
    }
    lastX = x + column - 1;
    lastY = y + rowsAdvanced;
}

// Each foreground gets one row of 16 four-cell blocks, one per background, 64 columns in all. It
// stops at the bottom row. Cells past the right edge are dropped.
void Glyphbox_PrintColorBlocks(int x, int y) {
    static const int kShades[4] = {178, 177, 176, 32};
    int row = y;
    for (int foreground = 0; foreground < 16; ++foreground) {
        for (int background = 0; background < 16; ++background) {
            for (int k = 0; k < 4; ++k) {
                Glyphbox_PutCellClipped(kShades[k], x + 4 * background + k, row, foreground,
                                        background, 0);
            }
        }
        if (++row >= ScreenBuffer.height) break;
    }
}
