// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <algorithm>
#include <cstdint>
#include <exception>

#include "widgets.h"

namespace {
// Sizes the widgets compute from texts may be absurd; a block never exceeds this.
constexpr int64_t kMaxCells = int64_t{1} << 26;

struct Span {
    int first;
    int last;  // included; first > last means empty
};

// The part of [first, last] that lies in [0, limit).
Span Clip(int64_t first, int64_t last, int64_t limit) {
    // For example, first -3 and last 10 with limit 8 give {0, 7}. A span that lies wholly outside
    // the range gives the empty {0, -1}.
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, limit - 1);
    if (first > last) return {0, -1};
    return {static_cast<int>(first), static_cast<int>(last)};
}
}  // namespace

// Returns 1 on success and 0 on failure. Sizes that are not positive or exceed kMaxCells are
// refused before Free, so the old contents stay. After a failed assign the region is empty.
int CellRegion::Allocate(int columnCount, int rowCount, int character, int foreground,
                         int background) {
    if (columnCount <= 0 || rowCount <= 0) return 0;
    if (int64_t{columnCount} * rowCount > kMaxCells) return 0;
    Free();
    try {
        cells.assign(static_cast<size_t>(columnCount) * static_cast<size_t>(rowCount),
                     Cell{character, foreground, background, 0});
    } catch (const std::exception&) {
        Free();
        return 0;
    }
    columns = columnCount;
    rows = rowCount;
    return 1;
}

// The block is allocated only when it is empty, sized to the rectangle plus the destination
// offset. An existing block is reused at its own size, and the copy is clipped to fit it.
int CellRegion::SaveRect(int x1, int y1, int x2, int y2, int destColumn, int destRow) {
    if (cells.empty()) {
        int64_t needColumns = int64_t{x2} - x1 + 1 + destColumn;
        int64_t needRows = int64_t{y2} - y1 + 1 + destRow;
        if (needColumns <= 0 || needRows <= 0 || needColumns * needRows > kMaxCells) return 0;
        if (!Allocate(static_cast<int>(needColumns), static_cast<int>(needRows), 0, 15, 0)) {
            return 0;
        }
    }
    // Copy only cells that lie both on the screen and in the block; the shift
    // from screen to block is (destColumn - x1, destRow - y1).
    int64_t shiftX = int64_t{destColumn} - x1;
    int64_t shiftY = int64_t{destRow} - y1;
    // The columns are clipped both to the block and to the screen. For example, x1 = -2, x2 = 5,
    // destColumn 0 and 8 block columns give shiftX 2. The screen columns 0..5 then go to block
    // columns 2..7.
    Span xs = Clip(std::max<int64_t>(x1, -shiftX), std::min<int64_t>(x2, columns - 1 - shiftX),
                   ScreenBuffer.width);
    Span ys = Clip(std::max<int64_t>(y1, -shiftY), std::min<int64_t>(y2, rows - 1 - shiftY),
                   ScreenBuffer.height);
    // An empty column span copies nothing and still counts as success. An empty row span just
    // skips the loop.
    if (xs.first > xs.last) return 1;
    for (int y = ys.first; y <= ys.last; ++y) {
        const Cell* from = &ScreenBuffer.cells[static_cast<size_t>(xs.first) +
                                               static_cast<size_t>(y) * ScreenBuffer.width];
        Cell* to = &cells[static_cast<size_t>(xs.first + shiftX) +
                          static_cast<size_t>(y + shiftY) * static_cast<size_t>(columns)];
        std::copy(from, from + (xs.last - xs.first + 1), to);
    }
    return 1;
}

// This copies all of the screen only when the block is empty or at least as large as the screen;
// otherwise the copy is clipped.
int CellRegion::SaveScreen() {
    return SaveRect(0, 0, ScreenBuffer.width - 1, ScreenBuffer.height - 1, 0, 0);
}

// Copies the block's cells bx1..bx2 by by1..by2 to the screen with their top left at (x, y),
// clipped to both the block and the screen.
int CellRegion::Blit(int bx1, int by1, int bx2, int by2, int x, int y) {
    // Block cell (c, r) goes to screen cell (c + shiftX, r + shiftY).
    int64_t shiftX = int64_t{x} - bx1;
    int64_t shiftY = int64_t{y} - by1;
    Span cs = Clip(std::max<int64_t>(bx1, -shiftX),
                   std::min<int64_t>(bx2, ScreenBuffer.width - 1 - shiftX), columns);
    Span rs = Clip(std::max<int64_t>(by1, -shiftY),
                   std::min<int64_t>(by2, ScreenBuffer.height - 1 - shiftY), rows);
    if (cs.first > cs.last) return 1;
    for (int r = rs.first; r <= rs.last; ++r) {
        const Cell* from = &cells[static_cast<size_t>(cs.first) + static_cast<size_t>(r) * columns];
        Cell* to = &ScreenBuffer.cells[static_cast<size_t>(cs.first + shiftX) +
                                       static_cast<size_t>(r + shiftY) * ScreenBuffer.width];
        std::copy(from, from + (cs.last - cs.first + 1), to);
    }
    return 1;
}

// Draws the block from cell (blockColumn, blockRow) to its end, cut off at the screen's right and
// bottom edges. For example, a 10-column block restored at x = width - 4 draws 4 columns.
int CellRegion::Restore(int x, int y, int blockColumn, int blockRow) {
    int64_t w = int64_t{columns} - blockColumn;
    int64_t h = int64_t{rows} - blockRow;
    w = std::min<int64_t>(w, int64_t{ScreenBuffer.width} - x);
    h = std::min<int64_t>(h, int64_t{ScreenBuffer.height} - y);
    if (w <= 0 || h <= 0) return 1;
    return Blit(blockColumn, blockRow, static_cast<int>(blockColumn + w - 1),
                static_cast<int>(blockRow + h - 1), x, y);
}

// Clearing columns and rows marks the region as empty, so the next SaveRect allocates again.
void CellRegion::Free() {
    cells.clear();
    cells.shrink_to_fit();
    columns = 0;
    rows = 0;
}
