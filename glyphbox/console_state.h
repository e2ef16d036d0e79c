// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The console's module values, shared by its own source files only.
#pragma once

#include <GL/gl.h>
#include <SDL.h>
#include <SDL_ttf.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "glyphbox.h"
#include "platform.h"

// What one cell shows on screen: its rectangle's colour, its glyph (-1 none)
// in its colour, the cursor over it (-1 none) in its colour. Colours are
// 0xRRGGBB, so a changed palette entry changes the cells that show it.
struct DrawnCell {
    uint32_t background = 0;
    int32_t glyph = -1;
    uint32_t glyphColour = 0;
    int32_t cursor = -1;
    uint32_t cursorColour = 0;
    bool operator==(const DrawnCell&) const = default;
};

// What a frame depends on beyond its cells.
struct FrameInputs {
    int displayWidth = 0;
    int displayHeight = 0;
    int columns = 0;
    int rows = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    uint32_t atlasVersion = 0;
    GLfloat clearColour[4] = {};
    int opacity = 255;
    bool operator==(const FrameInputs&) const = default;
};

// What a frame's cells depend on beside the screen buffer.
struct CellInputs {
    bool attributeOn = false;
    bool cursorShown = false;
    int cursorColumn = 0;
    int cursorRow = 0;
    int cursorCharacter = 0;
    int pointerColumn = -1;
    int pointerRow = -1;
    uint32_t palette[16] = {};  // 0xRRGGBB
    bool operator==(const CellInputs&) const = default;
};

// A rectangle of cells: columns left to right, rows top to bottom (exclusive).
struct CellRect {
    int left, right, top, bottom;
};

// Pictures of cells drawn lately, by what they show (cell_cache.cpp).
struct TileCache {
    int cellWidth = 0;
    int cellHeight = 0;
    uint32_t atlasVersion = 0;
    std::vector<DrawnCell> keys;
    std::vector<bool> filled;
    std::vector<uint32_t> pixels;  // one cell after the other, rows from the top
};

struct LargeBlockFree {
    void operator()(uint32_t* block) const { Platform_FreeLargeBlock(block); }
};

// A value SDL's timer thread and the renderer share (a blink phase, whether
// one shows). Copying takes its value, so that the whole console state resets
// by one assignment.
class TimerShared {
public:
    TimerShared() = default;
    TimerShared(const TimerShared& other) : value(other.load()) {}
    TimerShared& operator=(const TimerShared& other) {
        if (this != &other) value.store(other.load());
        return *this;
    }
    ~TimerShared() = default;
    int load() const { return value.load(); }
    void store(int phase) { value.store(phase); }

private:
    std::atomic<int> value{0};
};

// One of the two ways of drawing the cells (render.cpp): the picture kept
// between frames (cell_cache.cpp), or every cell as quads straight into the
// back buffer. Chosen at the console's first frame and when a test switches;
// a frame blended over the back buffer takes the quads whatever was chosen.
struct DrawingPath {
    // Makes what the way needs; false where the GL or the window cannot.
    bool (*prepare)();
    // console.wantedCells into the back buffer, naming what it drew
    // (Vidl_AddChangedRect).
    void (*draw)(const FrameInputs& inputs);
};
// Chooses at the first frame, then draws the chosen way.
extern const DrawingPath kDrawingPathToChoose;

// Everything the console holds from its start-up to its shut-down. A fresh
// value is the console before its start-up: both assign one, so the start
// values are written down once, here.
struct ConsoleState {
    // Glyph atlas.
    TTF_Font* font = nullptr;
    // The font file's bytes: SDL_ttf reads the open font from them.
    std::vector<unsigned char> fontBytes;
    int fontFace = -1;
    int cellWidth = 0;
    int cellHeight = 0;
    // The atlas's texels (rows from the top, red in the lowest byte); the GL
    // texture of them is made at the first frame the GL draws cells itself.
    std::vector<uint32_t> atlasPixels;
    int atlasWidth = 0;
    int atlasHeight = 0;
    uint32_t atlasVersion = 0;  // counts builds: a new atlas may look like the old one
    GLuint atlasTexture = 0;
    bool atlasUploadTried = false;

    TimerShared attributeBlinkPhase;
    TimerShared cursorBlinkPhase;
    // Whether the picture shows each phase: a flip that shows nothing wakes
    // no waiting screen.
    TimerShared attributeBlinkShown;
    TimerShared cursorBlinkShown;
    SDL_TimerID attributeBlinkTimer = nullptr;
    SDL_TimerID cursorBlinkTimer = nullptr;

    int cursorVisible = 0;
    int cursorColumn = 0;
    int cursorRow = 0;
    int cursorCharacter = 95;
    int pointerHighlight = 1;

    // The last rendered frame: a changed frame redraws only the cells that
    // show otherwise, an unchanged one need not be drawn at all.
    bool frameDrawn = false;
    FrameInputs drawnInputs;
    std::vector<DrawnCell> drawnCells;
    std::vector<DrawnCell> wantedCells;  // the frame being worked out, kept to spare allocations
    // The screen buffer and the cell inputs that drawnCells was last found to
    // show: while both stay the same, nothing need be worked out again.
    std::vector<Cell> drawnScreen;
    CellInputs drawnCellInputs;
    // The way of drawing: the kept picture unless a test turned it off.
    bool useCellCache = true;
    const DrawingPath* drawing = &kDrawingPathToChoose;
    // The window's picture kept between frames, in memory (rows from the
    // bottom), and the texture of it that the changed rectangles are drawn
    // from; 0 where the GL has none.
    GLuint cacheTexture = 0;
    TileCache tiles;
    int cacheWidth = 0;
    int cacheHeight = 0;
    std::unique_ptr<uint32_t[], LargeBlockFree> cachePixels;
};
extern ConsoleState console;

// Where the grid's top-left pixel lies in the window: the grid is centred.
struct GridOffset {
    int x;
    int y;
};
inline GridOffset GridOffsetOf(const FrameInputs& inputs) {
    return {(inputs.displayWidth - inputs.columns * inputs.cellWidth) / 2,
            (inputs.displayHeight - inputs.rows * inputs.cellHeight) / 2};
}

// The picture kept between frames (cell_cache.cpp). Prepare makes it for the
// window's size and is false where the GL or the window cannot have one;
// Draw brings the cells of console.wantedCells into it (all when `whole`,
// else those unlike console.drawnCells, which then has as many) and into the
// back buffer (all, or while the back buffer keeps the last picture, the
// changed cells' rectangles).
bool PrepareCellCache();
void DrawCellCache(const FrameInputs& inputs, bool whole);
// The atlas as a GL texture, uploaded at its first use (atlas.cpp); 0 where
// the GL did not take it.
GLuint AtlasTexture();
