#include <cstring>

#include "glyphbox.h"

ScreenBufferState ScreenBuffer;

namespace {
Cell& At(int x, int y) {
    return ScreenBuffer.cells[static_cast<size_t>(x) + static_cast<size_t>(y) * ScreenBuffer.width];
}

bool Inside(int x, int y) {
    return x >= 0 && y >= 0 && x < ScreenBuffer.width && y < ScreenBuffer.height;
}
}  // namespace

// Cells outside the buffer are dropped everywhere: a caller's geometry that
// overflows a small screen must never write past the buffer.

void Glyphbox_SetChar(int character, int x, int y) {
    if (Inside(x, y)) At(x, y).character = character;
}

void Glyphbox_PutCell(int character, int x, int y, int foreground, int background, int blink) {
    if (!Inside(x, y)) return;
    Cell& cell = At(x, y);
    cell.character = character;
    if (foreground != -1) cell.foreground = foreground;
    if (background != -1) cell.background = background;
    cell.blink = blink;
}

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

int Glyphbox_GetForeground(int x, int y) {
    return Inside(x, y) ? At(x, y).foreground : 0;
}

int Glyphbox_GetBackground(int x, int y) {
    return Inside(x, y) ? At(x, y).background : 0;
}

void Glyphbox_Print(const char* text, int x, int y, int foreground, int background, int blink) {
    int n = static_cast<int>(std::strlen(text));
    if (x + n > ScreenBuffer.width) n = ScreenBuffer.width - x;
    for (int i = 0; i < n; ++i) {
        Glyphbox_PutCell(static_cast<unsigned char>(text[i]), x + i, y, foreground, background,
                         blink);
    }
}

void Glyphbox_HLine(int character, int count, int x, int y, int foreground, int background,
                    int blink) {
    for (int i = 0; i < count; ++i) {
        Glyphbox_PutCell(character, x + i, y, foreground, background, blink);
    }
}

void Glyphbox_HColorRun(int foreground, int background, int count, int x, int y, int blink) {
    for (int i = 0; i < count; ++i) {
        Glyphbox_SetColors(x + i, y, foreground, background);
        Glyphbox_SetBlink(x + i, y, blink);
    }
}

void Glyphbox_FillRect(int character, int x1, int y1, int x2, int y2, int foreground,
                       int background, int blink) {
    for (int row = y1; row <= y2; ++row) {
        Glyphbox_HLine(character, x2 - x1 + 1, x1, row, foreground, background, blink);
    }
}

void Glyphbox_Clear(int character, int foreground, int background, int blink) {
    Glyphbox_FillRect(character, 0, 0, ScreenBuffer.width - 1, ScreenBuffer.height - 1, foreground,
                      background, blink);
}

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
