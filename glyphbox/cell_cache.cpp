// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The window's picture kept between frames. The cells are drawn on the
// processor into the picture in memory, only those that show otherwise than
// last time, and only their rectangles go to the back buffer: as quads
// textured from a texture that holds the picture. The GL then draws just
// one simple pipeline (texel to pixel), and drawing a few hundred cells is
// cheaper in plain code than through the software GL's rasterizer. At the
// start-up the first frame's one quad costs about half of a framebuffer
// blit, whose first use sets up a whole blitter.
#include <GL/gl.h>

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "console_state.h"
#include "glyphbox.h"
#include "vidl.h"

namespace {
// The texture takes the window whole: a GL 2 one takes textures of any size.
bool ContextTakesPictureTexture(int width, int height) {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const bool anySize = (version && std::atoi(version) >= 2) ||
                         (extensions && std::strstr(extensions, "GL_ARB_texture_non_power_of_two"));
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    return anySize && width <= largest && height <= largest;
}

// The cache holds 8 bits a channel; a window with fewer would round
// differently from drawing into it directly.
bool WindowHasEightBitChannels() {
    GLint red = 0;
    GLint green = 0;
    GLint blue = 0;
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_GREEN_BITS, &green);
    glGetIntegerv(GL_BLUE_BITS, &blue);
    return red == 8 && green == 8 && blue == 8;
}

// Words of the picture and the atlas: red in the lowest byte, then green,
// blue and alpha, as GL_UNSIGNED_INT_8_8_8_8_REV reads them.
constexpr uint32_t Channel(uint32_t word, int index) {
    return (word >> (8 * index)) & 0xFF;
}

uint32_t Word(uint32_t rgb, uint32_t alpha) {
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16) | (alpha << 24);
}

// The product of two 8-bit values as fractions of 255, rounded to nearest:
// the texture colour times the vertex colour.
constexpr uint32_t Multiply(uint32_t a, uint32_t b) {
    const uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// A product in the GL's 8-bit blending: the division by 255 done by shifts,
// rounded as Mesa's software rasterizer does (other GLs may differ by one).
constexpr uint32_t Weighted(uint32_t value, uint32_t weight) {
    uint32_t t = value * weight;
    t += t >> 8;
    return (t + 128) >> 8;
}

// One channel of `source` over `target` as GL_SRC_ALPHA,
// GL_ONE_MINUS_SRC_ALPHA blends it: an alpha of 255 gives the source, 0 the
// target.
constexpr uint32_t Blend(uint32_t source, uint32_t target, uint32_t alpha) {
    return std::min<uint32_t>(Weighted(source, alpha) + Weighted(target, 255 - alpha), 255);
}

// A glyph texel in a colour (the atlas modulated by it) over a picture pixel.
uint32_t BlendTexel(uint32_t texel, uint32_t colour, uint32_t target) {
    const uint32_t alpha = Channel(texel, 3);
    if (alpha == 0) return target;
    uint32_t result = 0;
    for (int i = 0; i < 3; ++i) {
        const uint32_t source = Multiply(Channel(colour, i), Channel(texel, i));
        result |= Blend(source, Channel(target, i), alpha) << (8 * i);
    }
    return result | (Blend(alpha, Channel(target, 3), alpha) << 24);
}

uint8_t ClearChannel(float value) {
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// A cell's rectangle on the picture, clipped to it. The picture's rows run
// from the bottom, like the texture's.
struct Span {
    int left, right, top, bottom;  // right and bottom exclusive, rows from the top
    bool Empty() const { return left >= right || top >= bottom; }
};

Span CellSpan(int x, int y) {
    return {std::max(x, 0), std::min(x + console.cellWidth, console.cacheWidth), std::max(y, 0),
            std::min(y + console.cellHeight, console.cacheHeight)};
}

uint32_t* PictureRow(int rowFromTop) {
    return console.cachePixels.get() + static_cast<size_t>(console.cacheHeight - 1 - rowFromTop) *
                                           static_cast<size_t>(console.cacheWidth);
}

void FillCell(int x, int y, uint32_t word) {
    const Span span = CellSpan(x, y);
    if (span.Empty()) return;
    for (int row = span.top; row < span.bottom; ++row) {
        std::fill(PictureRow(row) + span.left, PictureRow(row) + span.right, word);
    }
}

void BlendGlyph(int x, int y, int code, uint32_t colour) {
    const Span span = CellSpan(x, y);
    if (span.Empty()) return;
    const AtlasPoint at = Glyphbox_AtlasPosition(code & 255);
    const int u = static_cast<int>(at.u) - x;
    const int v = static_cast<int>(at.v) - y;
    for (int row = span.top; row < span.bottom; ++row) {
        if (row + v < 0 || row + v >= console.atlasHeight) continue;
        const uint32_t* texels =
            console.atlasPixels.data() + static_cast<size_t>(row + v) * console.atlasWidth;
        uint32_t* pixels = PictureRow(row);
        const int left = std::max(span.left, -u);
        const int right = std::min(span.right, console.atlasWidth - u);
        for (int column = left; column < right; ++column) {
            pixels[column] = BlendTexel(texels[column + u], colour, pixels[column]);
        }
    }
}

// Outside the grid the picture shows the clear colour.
void FillMargins(int gridLeft, int gridTop, int gridRight, int gridBottom, uint32_t word) {
    const int width = console.cacheWidth;
    const int left = std::clamp(gridLeft, 0, width);
    const int right = std::clamp(gridRight, left, width);
    for (int row = 0; row < console.cacheHeight; ++row) {
        uint32_t* pixels = PictureRow(row);
        if (row < gridTop || row >= gridBottom) {
            std::fill(pixels, pixels + width, word);
            continue;
        }
        std::fill(pixels, pixels + left, word);
        std::fill(pixels + right, pixels + width, word);
    }
}

bool WhollyOnPicture(int x, int y) {
    return x >= 0 && y >= 0 && x + console.cellWidth <= console.cacheWidth &&
           y + console.cellHeight <= console.cacheHeight;
}

// Both cells lie wholly on the picture.
void CopyCell(int fromX, int fromY, int x, int y) {
    assert(WhollyOnPicture(fromX, fromY) && WhollyOnPicture(x, y));
    for (int row = 0; row < console.cellHeight; ++row) {
        std::memcpy(PictureRow(y + row) + x, PictureRow(fromY + row) + fromX,
                    static_cast<size_t>(console.cellWidth) * sizeof(uint32_t));
    }
}

// Each rectangle a frame shows costs a request to the X server of its own:
// past this many, the frame shows the one rectangle around them all. A
// blinking menu of a new player changes one band of ink in each of its 22
// scored entries.
constexpr size_t kMaxShownRects = 32;

// The changed cells as few rectangles: a run of changed cells in a row is one,
// and runs over the same columns in the rows below it make it taller.
class ChangedRects {
public:
    // Cells come row by row, each row from the left.
    void Add(int column, int row) {
        assert(row > row_ || (row == row_ && column >= runEnd_));
        if (row == row_ && column == runEnd_) {
            ++runEnd_;
            return;
        }
        EndRun();
        if (row != row_) {
            above_.swap(current_);
            current_.clear();
            // Only rectangles that reach the row just above can grow.
            if (row != row_ + 1) above_.clear();
            aboveAt_ = 0;
            row_ = row;
        }
        runStart_ = column;
        runEnd_ = column + 1;
    }

    const std::vector<CellRect>& Finish() {
        EndRun();
        row_ = -1;
        return rects_;
    }

private:
    void EndRun() {
        if (runEnd_ <= runStart_) return;
        // The runs of the row above come from the left as well.
        while (aboveAt_ < above_.size() && rects_[above_[aboveAt_]].left < runStart_) ++aboveAt_;
        if (aboveAt_ < above_.size()) {
            CellRect& above = rects_[above_[aboveAt_]];
            if (above.left == runStart_ && above.right == runEnd_) {
                above.bottom = row_ + 1;
                current_.push_back(above_[aboveAt_]);
                runStart_ = runEnd_ = 0;
                return;
            }
        }
        current_.push_back(rects_.size());
        rects_.push_back({runStart_, runEnd_, row_, row_ + 1});
        runStart_ = runEnd_ = 0;
    }

    std::vector<CellRect> rects_;
    std::vector<size_t> above_;    // rectangles that reach the row above, from the left
    std::vector<size_t> current_;  // those that reach this row
    size_t aboveAt_ = 0;
    int row_ = -1;
    int runStart_ = 0;
    int runEnd_ = 0;
};

// The window rectangles of changed cells, clipped to the picture, and the
// rectangle around them all.
struct ChangedSpans {
    std::vector<Span> spans;
    Span around{INT_MAX, INT_MIN, INT_MAX, INT_MIN};
};

Span Around(const Span& a, const Span& b) {
    return {std::min(a.left, b.left), std::max(a.right, b.right), std::min(a.top, b.top),
            std::max(a.bottom, b.bottom)};
}

void AddSpan(ChangedSpans& changed, const Span& span) {
    if (span.Empty()) return;
    changed.spans.push_back(span);
    changed.around = Around(changed.around, span);
}

// The changes of a row of cells smaller than their cells (a blink recolours
// the ink of its letters), gathered into the one rectangle around them: the
// picture holds every pixel, so drawing and showing a few unchanged ones
// between the letters costs less than a request for each letter.
class RowOfChanges {
public:
    void Add(ChangedSpans& changed, int row, const Span& span) {
        if (span.Empty()) return;
        if (row != row_) Flush(changed);
        row_ = row;
        band_ = band_.Empty()
                    ? span
                    : Span{std::min(band_.left, span.left), std::max(band_.right, span.right),
                           std::min(band_.top, span.top), std::max(band_.bottom, span.bottom)};
    }
    void Flush(ChangedSpans& changed) {
        AddSpan(changed, band_);
        band_ = {0, 0, 0, 0};
        row_ = -1;
    }

private:
    Span band_{0, 0, 0, 0};
    int row_ = -1;
};

int64_t Area(const Span& span) {
    return int64_t{span.right - span.left} * (span.bottom - span.top);
}

void AddCellRects(ChangedSpans& changed, const std::vector<CellRect>& rects,
                  const GridOffset& offset) {
    for (const CellRect& cells : rects) {
        AddSpan(changed,
                {std::max(offset.x + cells.left * console.cellWidth, 0),
                 std::min(offset.x + cells.right * console.cellWidth, console.cacheWidth),
                 std::max(offset.y + cells.top * console.cellHeight, 0),
                 std::min(offset.y + cells.bottom * console.cellHeight, console.cacheHeight)});
    }
}

// A cell's pixels as they were before it is drawn again, to find where it
// changed: a blink changes the ink of its glyph, not the whole cell.
class CellBefore {
public:
    // (x, y) lies wholly on the picture, here and in Changed.
    void Keep(int x, int y) {
        assert(WhollyOnPicture(x, y));
        const auto row = static_cast<size_t>(console.cellWidth);
        pixels_.resize(row * static_cast<size_t>(console.cellHeight));
        for (int line = 0; line < console.cellHeight; ++line) {
            std::memcpy(pixels_.data() + static_cast<size_t>(line) * row, PictureRow(y + line) + x,
                        row * sizeof(uint32_t));
        }
    }
    // The rectangle of pixels that differ now (empty when none does).
    Span Changed(int x, int y) const {
        assert(WhollyOnPicture(x, y) && !pixels_.empty());
        Span changed{console.cellWidth, 0, console.cellHeight, 0};
        const auto row = static_cast<size_t>(console.cellWidth);
        for (int line = 0; line < console.cellHeight; ++line) {
            const uint32_t* was = pixels_.data() + static_cast<size_t>(line) * row;
            const uint32_t* now = PictureRow(y + line) + x;
            if (std::memcmp(was, now, row * sizeof(uint32_t)) == 0) continue;
            int left = 0;
            while (was[left] == now[left]) ++left;
            int right = console.cellWidth;
            while (was[right - 1] == now[right - 1]) --right;
            changed = {std::min(changed.left, left), std::max(changed.right, right),
                       std::min(changed.top, line), line + 1};
        }
        if (changed.Empty()) return {0, 0, 0, 0};
        return {x + changed.left, x + changed.right, y + changed.top, y + changed.bottom};
    }

private:
    std::vector<uint32_t> pixels_;
};

// The picture's rectangles into the back buffer, as quads textured from the
// picture: each pixel its texel (nearest texel, no blending, the texture's
// colour). The texture takes the part of the picture around them first.
void DrawSpans(const ChangedSpans& changed) {
    const int width = console.cacheWidth;
    const int height = console.cacheHeight;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, width);
    glBindTexture(GL_TEXTURE_2D, console.cacheTexture);
    const auto upload = [&](const Span& part) {
        const int firstRow = height - part.bottom;  // the picture's rows run from the bottom
        glTexSubImage2D(GL_TEXTURE_2D, 0, part.left, firstRow, part.right - part.left,
                        part.bottom - part.top, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV,
                        console.cachePixels.get() + static_cast<size_t>(firstRow) * width +
                            static_cast<size_t>(part.left));
    };
    // The rectangles each, where they cover much less than the one around
    // them (a blink's bands of ink far apart), else that one.
    int64_t covered = 0;
    for (const Span& span : changed.spans) covered += Area(span);
    if (changed.spans.size() <= kMaxShownRects && 2 * covered < Area(changed.around)) {
        for (const Span& span : changed.spans) upload(span);
    } else {
        upload(changed.around);
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glDisable(GL_BLEND);
    glBegin(GL_QUADS);
    const auto s = [&](int x) { return static_cast<float>(x) / static_cast<float>(width); };
    const auto t = [&](int y) {
        return static_cast<float>(height - y) / static_cast<float>(height);
    };
    for (const Span& span : changed.spans) {
        glTexCoord2f(s(span.left), t(span.top));
        glVertex2i(span.left, span.top);
        glTexCoord2f(s(span.right), t(span.top));
        glVertex2i(span.right, span.top);
        glTexCoord2f(s(span.right), t(span.bottom));
        glVertex2i(span.right, span.bottom);
        glTexCoord2f(s(span.left), t(span.bottom));
        glVertex2i(span.left, span.bottom);
    }
    glEnd();
    glEnable(GL_BLEND);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Showing a rectangle costs a request, and with Mesa's software rasteriser a
// round trip to the X server, about what copying this many pixels more costs
// it: a rectangle goes with the one before it when the rectangle around both
// adds no more unchanged pixels than that (the rows of a blinking menu's ink
// go as one). The back buffer holds what the window shows around them.
constexpr int64_t kPixelsPerRequest = 8192;

void ShowSpan(const Span& span) {
    Vidl_AddChangedRect(span.left, span.top, span.right - span.left, span.bottom - span.top);
}

// Shows the rectangles, neighbours joined, or past a few of them the one
// around them all.
void ShowSpans(const ChangedSpans& changed) {
    if (changed.spans.size() > kMaxShownRects) {
        ShowSpan(changed.around);
        return;
    }
    Span shown{0, 0, 0, 0};
    for (const Span& span : changed.spans) {
        if (!shown.Empty()) {
            const Span both = Around(shown, span);
            if (Area(both) - Area(shown) - Area(span) <= kPixelsPerRequest) {
                shown = both;
                continue;
            }
            ShowSpan(shown);
        }
        shown = span;
    }
    if (!shown.Empty()) ShowSpan(shown);
}

// Cells drawn lately, each by what it shows, so that a cell showing the same
// again is a copy: a blink goes back and forth between two pictures of the
// same cells, and blending a glyph costs many times its copy. One slot for
// each key (a later cell takes the slot of an earlier one); made at the
// first frame that changes a few cells, not at the start-up.
constexpr size_t kTileSlots = 512;

size_t TileSlot(const DrawnCell& cell) {
    uint64_t key = cell.background;
    key = key * 0x9E3779B97F4A7C15u + static_cast<uint32_t>(cell.glyph);
    key = key * 0x9E3779B97F4A7C15u + cell.glyphColour;
    key = key * 0x9E3779B97F4A7C15u + static_cast<uint32_t>(cell.cursor);
    key = key * 0x9E3779B97F4A7C15u + cell.cursorColour;
    return static_cast<size_t>((key ^ (key >> 29)) % kTileSlots);
}

bool PrepareTiles() {
    TileCache& tiles = console.tiles;
    if (tiles.cellWidth != console.cellWidth || tiles.cellHeight != console.cellHeight ||
        tiles.atlasVersion != console.atlasVersion) {
        tiles = TileCache{};
        tiles.cellWidth = console.cellWidth;
        tiles.cellHeight = console.cellHeight;
        tiles.atlasVersion = console.atlasVersion;
    }
    if (tiles.pixels.empty()) {
        const size_t area = static_cast<size_t>(std::max(console.cellWidth, 0)) *
                            static_cast<size_t>(std::max(console.cellHeight, 0));
        if (area == 0 || area > 4096) return false;  // a huge cell is drawn each time
        tiles.keys.assign(kTileSlots, DrawnCell{});
        tiles.filled.assign(kTileSlots, false);
        tiles.pixels.resize(kTileSlots * area);
    }
    return true;
}

uint32_t* TilePixels(size_t slot) {
    return console.tiles.pixels.data() +
           slot * static_cast<size_t>(console.cellWidth) * static_cast<size_t>(console.cellHeight);
}

// The kept picture of `cell`, its rows from the top; none when none is kept.
const uint32_t* FindTile(const DrawnCell& cell) {
    const size_t slot = TileSlot(cell);
    if (!console.tiles.filled[slot] || !(console.tiles.keys[slot] == cell)) return nullptr;
    return TilePixels(slot);
}

// A cell's pixels from `from` (its top row; the next row `stride` words on)
// to (x, y), which lies wholly on the picture; the rectangle of pixels that
// changed (empty when none did). Comparing before copying finds the change
// without keeping the old pixels: a blink copies its cells from the tiles.
Span CopyNoting(const uint32_t* from, ptrdiff_t stride, int x, int y) {
    assert(WhollyOnPicture(x, y));
    Span changed{console.cellWidth, 0, console.cellHeight, 0};
    const auto row = static_cast<size_t>(console.cellWidth);
    for (int line = 0; line < console.cellHeight; ++line, from += stride) {
        uint32_t* to = PictureRow(y + line) + x;
        if (std::memcmp(to, from, row * sizeof(uint32_t)) == 0) continue;
        int left = 0;
        while (to[left] == from[left]) ++left;
        int right = console.cellWidth;
        while (to[right - 1] == from[right - 1]) --right;
        std::memcpy(to + left, from + left, static_cast<size_t>(right - left) * sizeof(uint32_t));
        changed = {std::min(changed.left, left), std::max(changed.right, right),
                   std::min(changed.top, line), line + 1};
    }
    if (changed.Empty()) return {0, 0, 0, 0};
    return {x + changed.left, x + changed.right, y + changed.top, y + changed.bottom};
}

Span CopyTileNoting(const uint32_t* tile, int x, int y) {
    return CopyNoting(tile, console.cellWidth, x, y);
}

// Rows of the picture run from the bottom: the next row down is a row back.
Span CopyCellNoting(int fromX, int fromY, int x, int y) {
    return CopyNoting(PictureRow(fromY) + fromX, -static_cast<ptrdiff_t>(console.cacheWidth), x, y);
}

void CopyTile(const uint32_t* tile, int x, int y) {
    const auto row = static_cast<size_t>(console.cellWidth);
    for (int line = 0; line < console.cellHeight; ++line, tile += row) {
        std::memcpy(PictureRow(y + line) + x, tile, row * sizeof(uint32_t));
    }
}

void KeepTile(const DrawnCell& cell, int x, int y) {
    assert(WhollyOnPicture(x, y));
    const size_t slot = TileSlot(cell);
    console.tiles.keys[slot] = cell;
    console.tiles.filled[slot] = true;
    uint32_t* to = TilePixels(slot);
    const auto row = static_cast<size_t>(console.cellWidth);
    for (int line = 0; line < console.cellHeight; ++line, to += row) {
        std::memcpy(to, PictureRow(y + line) + x, row * sizeof(uint32_t));
    }
}
}  // namespace

bool PrepareCellCache() {
    const int width = Vidl_DisplayWidth();
    const int height = Vidl_DisplayHeight();
    if (console.cacheTexture && console.cacheWidth == width && console.cacheHeight == height) {
        return true;
    }
    Glyphbox_DropCellCache();
    if (width < 1 || height < 1 || !ContextTakesPictureTexture(width, height) ||
        !WindowHasEightBitChannels()) {
        return false;
    }
    console.cachePixels.reset(static_cast<uint32_t*>(Platform_AllocateLargeBlock(
        static_cast<size_t>(width) * static_cast<size_t>(height) * sizeof(uint32_t))));
    if (!console.cachePixels) return false;
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenTextures(1, &console.cacheTexture);
    glBindTexture(GL_TEXTURE_2D, console.cacheTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (glGetError() != GL_NO_ERROR) {
        Glyphbox_DropCellCache();
        return false;
    }
    console.cacheWidth = width;
    console.cacheHeight = height;
    return true;
}

void DrawCellCache(const FrameInputs& inputs, bool whole) {
    assert(console.cacheTexture != 0 && console.cacheWidth == inputs.displayWidth &&
           console.cacheHeight == inputs.displayHeight);
    assert(whole || console.drawnCells.size() == console.wantedCells.size());
    const GridOffset offset = GridOffsetOf(inputs);
    if (whole) {
        const uint32_t clear = ClearChannel(inputs.clearColour[0]) |
                               (ClearChannel(inputs.clearColour[1]) << 8) |
                               (ClearChannel(inputs.clearColour[2]) << 16) |
                               (static_cast<uint32_t>(ClearChannel(inputs.clearColour[3])) << 24);
        FillMargins(offset.x, offset.y, offset.x + inputs.columns * console.cellWidth,
                    offset.y + inputs.rows * console.cellHeight, clear);
    }
    // The back buffer needs all of the picture after a swap; while it keeps
    // the last one, only the changed cells' rectangles.
    const bool wholeWindow = whole || Vidl_BackBufferKept() == 0;
    // Whole cells changed go as runs of cells; a cell on the picture whose
    // change is smaller than itself goes as the rectangle of its change.
    ChangedRects changedCells;
    ChangedSpans spans;
    RowOfChanges rowOfChanges;
    CellBefore before;
    const bool tiles = !whole && PrepareTiles();
    const size_t count = console.wantedCells.size();
    const auto columns = static_cast<size_t>(std::max(inputs.columns, 1));
    // Equal cells look alike: of a run of them (a background, a line, a
    // frame) one is drawn and the others are copies.
    size_t model = count;
    int modelX = 0;
    int modelY = 0;
    for (size_t i = 0; i < count; ++i) {
        const DrawnCell& cell = console.wantedCells[i];
        if (!whole && cell == console.drawnCells[i]) continue;
        const auto column = static_cast<int>(i % columns);
        const auto row = static_cast<int>(i / columns);
        const int x = offset.x + column * console.cellWidth;
        const int y = offset.y + row * console.cellHeight;
        const bool wholly = WhollyOnPicture(x, y);
        // The change of a copied cell is found as it is copied; of a drawn
        // one, against its pixels kept before.
        const bool noting = !wholeWindow && wholly;
        Span change{0, 0, 0, 0};
        bool copied = false;
        const uint32_t* tile = nullptr;
        if (model < count && cell == console.wantedCells[model] && wholly) {
            if (noting) {
                change = CopyCellNoting(modelX, modelY, x, y);
            } else {
                CopyCell(modelX, modelY, x, y);
            }
            copied = true;
        } else if (tiles && wholly && (tile = FindTile(cell)) != nullptr) {
            if (noting) {
                change = CopyTileNoting(tile, x, y);
            } else {
                CopyTile(tile, x, y);
            }
            copied = true;
        } else {
            if (noting) before.Keep(x, y);
            FillCell(x, y, Word(cell.background, 255));
            if (cell.glyph >= 0) BlendGlyph(x, y, cell.glyph, Word(cell.glyphColour, 255));
            if (cell.cursor >= 0) BlendGlyph(x, y, cell.cursor, Word(cell.cursorColour, 255));
            if (wholly) {
                model = i;
                modelX = x;
                modelY = y;
                if (tiles) KeepTile(cell, x, y);
            }
        }
        if (wholeWindow) continue;
        if (!wholly) {
            changedCells.Add(column, row);
            continue;
        }
        if (!copied) change = before.Changed(x, y);
        if (change.left == x && change.right == x + console.cellWidth && change.top == y &&
            change.bottom == y + console.cellHeight) {
            changedCells.Add(column, row);
        } else {
            rowOfChanges.Add(spans, row, change);
        }
    }
    rowOfChanges.Flush(spans);

    if (wholeWindow) {
        AddSpan(spans, {0, console.cacheWidth, 0, console.cacheHeight});
    } else {
        AddCellRects(spans, changedCells.Finish(), offset);
    }
    if (spans.spans.empty()) return;
    DrawSpans(spans);
    ShowSpans(spans);
}

void Glyphbox_DropCellCache() {
    if (console.cacheTexture) glDeleteTextures(1, &console.cacheTexture);
    console.cacheTexture = 0;
    console.cacheWidth = console.cacheHeight = 0;
    console.cachePixels.reset();
    console.frameDrawn = false;
}
