// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <GL/gl.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "console_state.h"
#include "glyphbox.h"
#include "vidl.h"

namespace {
// The window's and the grid's sizes as they are now, without the GL's inputs.
FrameInputs GridInputs() {
    FrameInputs grid;
    grid.displayWidth = Vidl_DisplayWidth();
    grid.displayHeight = Vidl_DisplayHeight();
    grid.columns = ScreenBuffer.width;
    grid.rows = ScreenBuffer.height;
    grid.cellWidth = console.cellWidth;
    grid.cellHeight = console.cellHeight;
    return grid;
}

GridOffset CurrentGridOffset() {
    return GridOffsetOf(GridInputs());
}

// Frames rendered since the program started, across console restarts, so that
// a count once seen never stands for another frame.
uint32_t renderCount = 0;

// On the timer's thread. A waiting screen asleep must show a new phase that
// shows; one that shows nothing lets it sleep.
Uint32 ToggleAttributePhase(Uint32 interval, void*) {
    console.attributeBlinkPhase.store(console.attributeBlinkPhase.load() == 0 ? 1 : 0);
    if (console.attributeBlinkShown.load() != 0) Vidl_Wake();
    return interval;
}

Uint32 ToggleCursorPhase(Uint32 interval, void*) {
    console.cursorBlinkPhase.store(console.cursorBlinkPhase.load() == 0 ? 1 : 0);
    if (console.cursorBlinkShown.load() != 0) Vidl_Wake();
    return interval;
}

void DrawAtlasCell(int code, int x, int y) {
    const AtlasPoint at = Glyphbox_AtlasPosition(code & 255);
    Glyphbox_DrawTexturedQuad(static_cast<float>(console.atlasWidth),
                              static_cast<float>(console.atlasHeight), x, y, console.cellWidth,
                              console.cellHeight, at.u, at.v, static_cast<float>(console.cellWidth),
                              static_cast<float>(console.cellHeight));
}

uint32_t Packed(const PaletteEntry& colour) {
    return (static_cast<uint32_t>(colour.red) << 16) | (static_cast<uint32_t>(colour.green) << 8) |
           colour.blue;
}

PaletteEntry Unpacked(uint32_t packed) {
    return {static_cast<uint8_t>(packed >> 16), static_cast<uint8_t>(packed >> 8),
            static_cast<uint8_t>(packed)};
}

void SetColour(uint32_t packed, uint8_t alpha) {
    const PaletteEntry colour = Unpacked(packed);
    glColor4ub(colour.red, colour.green, colour.blue, alpha);
}

FrameInputs CurrentInputs(int opacity) {
    FrameInputs inputs = GridInputs();
    inputs.atlasVersion = console.atlasVersion;
    glGetFloatv(GL_COLOR_CLEAR_VALUE, inputs.clearColour);
    inputs.opacity = opacity;
    return inputs;
}

// What the cells show beside the screen buffer, read once for the frame. A
// toggle on the timer thread during the frame shows from the next frame on.
CellInputs CurrentCellInputs() {
    CellInputs inputs;
    inputs.attributeOn = console.attributeBlinkPhase.load() == 1;
    inputs.cursorShown = console.cursorVisible != 0 && console.cursorBlinkPhase.load() == 1;
    inputs.cursorColumn = console.cursorColumn;
    inputs.cursorRow = console.cursorRow;
    inputs.cursorCharacter = console.cursorCharacter;
    if (console.pointerHighlight != 0) {
        Glyphbox_MouseToCell(inputs.pointerColumn, inputs.pointerRow);
    }
    for (int i = 0; i < 16; ++i) inputs.palette[i] = Packed(Palette[i]);
    return inputs;
}

// What every cell shows now: the one rule that both ways of drawing (the cell
// cache and the two passes) and the question whether anything changed go by.
// Cells hold palette indices; anything a caller stored outside 0 to 15 is
// taken modulo 16 so the palette is never read past its end.
void ResolveCells(const CellInputs& inputs, std::vector<DrawnCell>& out) {
    const int width = ScreenBuffer.width;
    const int height = ScreenBuffer.height;
    out.resize(ScreenBuffer.cells.size());
    const uint32_t blinkColour = inputs.palette[14];
    bool blinking = false;
    size_t i = 0;
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c, ++i) {
            const Cell& cell = ScreenBuffer.cells[i];
            const bool underPointer = c == inputs.pointerColumn && r == inputs.pointerRow;
            const int foreground = underPointer ? cell.background : cell.foreground;
            DrawnCell drawn;
            drawn.background =
                inputs.palette[(underPointer ? cell.foreground : cell.background) & 15];
            if (cell.character != 0 && cell.character != 32) {
                drawn.glyph = cell.character & 255;
                blinking = blinking || cell.blink != 0;
                drawn.glyphColour = inputs.attributeOn && cell.blink != 0
                                        ? blinkColour
                                        : inputs.palette[foreground & 15];
            }
            if (inputs.cursorShown && c == inputs.cursorColumn && r == inputs.cursorRow) {
                drawn.cursor = inputs.cursorCharacter & 255;
                drawn.cursorColour =
                    drawn.glyph >= 0 ? drawn.glyphColour : inputs.palette[foreground & 15];
            }
            out[i] = drawn;
        }
    }
    console.attributeBlinkShown.store(blinking ? 1 : 0);
}

// The screen buffer as it was when drawnCells was last found to show it.
bool ScreenAsDrawn() {
    const std::vector<Cell>& now = ScreenBuffer.cells;
    const std::vector<Cell>& then = console.drawnScreen;
    return now.size() == then.size() &&
           (now.empty() || std::memcmp(now.data(), then.data(), now.size() * sizeof(Cell)) == 0);
}

void Remember(const FrameInputs& inputs, const CellInputs& cellInputs, bool buildsOn) {
    console.drawnInputs = inputs;
    console.drawnCells.swap(console.wantedCells);
    console.drawnScreen = ScreenBuffer.cells;
    console.drawnCellInputs = cellInputs;
    // A frame blended over the previous one is no picture to build on.
    console.frameDrawn = buildsOn;
}

// Every cell of console.wantedCells straight into the back buffer,
// backgrounds first, then glyphs: the picture the cell cache must give, and
// the way where there is none. The whole window counts as drawn.
void DrawTwoPasses(const FrameInputs& inputs) {
    assert(console.wantedCells.size() ==
           static_cast<size_t>(inputs.columns) * static_cast<size_t>(inputs.rows));
    const GridOffset offset = GridOffsetOf(inputs);
    const auto alpha = static_cast<uint8_t>(inputs.opacity & 255);
    const std::vector<DrawnCell>& cells = console.wantedCells;
    const auto columns = static_cast<size_t>(std::max(inputs.columns, 1));
    auto x = [&](size_t i) { return offset.x + static_cast<int>(i % columns) * console.cellWidth; };
    auto y = [&](size_t i) {
        return offset.y + static_cast<int>(i / columns) * console.cellHeight;
    };

    if (inputs.opacity == 255) glClear(GL_COLOR_BUFFER_BIT);

    glBindTexture(GL_TEXTURE_2D, 0);
    glBegin(GL_QUADS);
    for (size_t i = 0; i < cells.size(); ++i) {
        const PaletteEntry colour = Unpacked(cells[i].background);
        Glyphbox_DrawColorQuad(x(i), y(i), console.cellWidth, console.cellHeight, colour.red,
                               colour.green, colour.blue, alpha);
    }
    glEnd();

    glBindTexture(GL_TEXTURE_2D, AtlasTexture());
    glBegin(GL_QUADS);
    for (size_t i = 0; i < cells.size(); ++i) {
        const DrawnCell& cell = cells[i];
        if (cell.glyph >= 0) {
            SetColour(cell.glyphColour, alpha);
            DrawAtlasCell(cell.glyph, x(i), y(i));
        }
        if (cell.cursor >= 0) {
            SetColour(cell.cursorColour, alpha);
            DrawAtlasCell(cell.cursor, x(i), y(i));
        }
    }
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    Vidl_AddChangedRect(0, 0, inputs.displayWidth, inputs.displayHeight);
}

bool NothingToPrepare() {
    return true;
}

// Only the cells that show otherwise than last time, unless nothing drawn
// before can be built on. A window grown past what the GL's texture takes
// goes the two passes from then on.
void DrawThroughCellCache(const FrameInputs& inputs);

constexpr DrawingPath kTwoPasses{NothingToPrepare, DrawTwoPasses};
constexpr DrawingPath kCellCache{PrepareCellCache, DrawThroughCellCache};

// The kept picture where the GL and the window allow it and no test turned
// it off. Nothing drawn the other way can be built on.
void ChooseDrawingPath() {
    console.drawing = console.useCellCache && kCellCache.prepare() ? &kCellCache : &kTwoPasses;
    console.frameDrawn = false;
}

void DrawThroughCellCache(const FrameInputs& inputs) {
    if (!PrepareCellCache()) {
        ChooseDrawingPath();
        console.drawing->draw(inputs);
        return;
    }
    const bool whole = !console.frameDrawn || !(inputs == console.drawnInputs) ||
                       console.drawnCells.size() != console.wantedCells.size();
    DrawCellCache(inputs, whole);
}

void ChooseAndDraw(const FrameInputs& inputs) {
    ChooseDrawingPath();
    console.drawing->draw(inputs);
}
}  // namespace

const DrawingPath kDrawingPathToChoose{NothingToPrepare, ChooseAndDraw};

void Glyphbox_DrawColorQuad(int x, int y, int width, int height, uint8_t red, uint8_t green,
                            uint8_t blue, uint8_t alpha) {
    glColor4ub(red, green, blue, alpha);
    glVertex2i(x, y);
    glVertex2i(x + width, y);
    glVertex2i(x + width, y + height);
    glVertex2i(x, y + height);
}

void Glyphbox_DrawTexturedQuad(float atlasWidth, float atlasHeight, int x, int y, int width,
                               int height, float u, float v, float uExtent, float vExtent) {
    const float s0 = u / atlasWidth;
    const float t0 = v / atlasHeight;
    const float s1 = (u + uExtent) / atlasWidth;
    const float t1 = (v + vExtent) / atlasHeight;
    glTexCoord2f(s0, t0);
    glVertex2i(x, y);
    glTexCoord2f(s1, t0);
    glVertex2i(x + width, y);
    glTexCoord2f(s1, t1);
    glVertex2i(x + width, y + height);
    glTexCoord2f(s0, t1);
    glVertex2i(x, y + height);
}

void Glyphbox_Render(int opacity) {
    ++renderCount;
    const FrameInputs inputs = CurrentInputs(opacity);
    const CellInputs cellInputs = CurrentCellInputs();
    ResolveCells(cellInputs, console.wantedCells);
    // A frame blended over the back buffer as it is cannot come from the kept
    // picture, and is no picture to build on.
    const bool opaque = opacity == 255;
    (opaque ? *console.drawing : kTwoPasses).draw(inputs);
    Remember(inputs, cellInputs, opaque);
}

// Asked once a frame, mostly of a screen that stands still: the screen buffer
// and the few inputs are compared first, and the cells are worked out only
// when one of them differs.
int Glyphbox_FrameChanged() {
    if (!console.frameDrawn) return 1;
    if (!(CurrentInputs(255) == console.drawnInputs)) return 1;
    const CellInputs cellInputs = CurrentCellInputs();
    if (cellInputs == console.drawnCellInputs && ScreenAsDrawn()) return 0;
    ResolveCells(cellInputs, console.wantedCells);
    if (console.wantedCells != console.drawnCells) return 1;
    // Nothing shows otherwise (a blink phase with no blinking glyph on screen).
    console.drawnScreen = ScreenBuffer.cells;
    console.drawnCellInputs = cellInputs;
    return 0;
}

uint32_t Glyphbox_RenderCount() {
    return renderCount;
}

int Glyphbox_UseCellCache(int on) {
    console.useCellCache = on != 0;
    ChooseDrawingPath();
    return console.drawing == &kCellCache ? 1 : 0;
}

void Glyphbox_ShowCursor(int visible) {
    console.cursorVisible = visible;
    console.cursorBlinkShown.store(visible != 0 ? 1 : 0);
}

int Glyphbox_CursorVisible() {
    return console.cursorVisible;
}

void Glyphbox_SetCursorPosition(int column, int row) {
    console.cursorColumn = column;
    console.cursorRow = row;
}

void Glyphbox_SetCursorBlinkPhase(int phase) {
    console.cursorBlinkPhase.store(phase != 0 ? 1 : 0);
}

void Glyphbox_SetAttributeBlinkPhase(int phase) {
    console.attributeBlinkPhase.store(phase != 0 ? 1 : 0);
}

int Glyphbox_AttributeBlinkPhase() {
    return console.attributeBlinkPhase.load();
}

int Glyphbox_CursorBlinkPhase() {
    return console.cursorBlinkPhase.load();
}

SDL_TimerID Glyphbox_SetAttributeBlinkInterval(uint32_t milliseconds) {
    if (console.attributeBlinkTimer) SDL_RemoveTimer(console.attributeBlinkTimer);
    console.attributeBlinkTimer = SDL_AddTimer(milliseconds, ToggleAttributePhase, nullptr);
    return console.attributeBlinkTimer;
}

SDL_TimerID Glyphbox_SetCursorBlinkInterval(uint32_t milliseconds) {
    if (console.cursorBlinkTimer) SDL_RemoveTimer(console.cursorBlinkTimer);
    console.cursorBlinkTimer = SDL_AddTimer(milliseconds, ToggleCursorPhase, nullptr);
    return console.cursorBlinkTimer;
}

void Glyphbox_StopBlinkTimers() {
    if (console.attributeBlinkTimer) SDL_RemoveTimer(console.attributeBlinkTimer);
    console.attributeBlinkTimer = nullptr;
    if (console.cursorBlinkTimer) SDL_RemoveTimer(console.cursorBlinkTimer);
    console.cursorBlinkTimer = nullptr;
}

void Glyphbox_MouseToCell(int& column, int& row) {
    column = row = 0;
    if (console.cellWidth < 1 || console.cellHeight < 1) return;
    const GridOffset offset = CurrentGridOffset();
    int mx = 0;
    int my = 0;
    SDL_GetMouseState(&mx, &my);
    column = (mx - offset.x) / console.cellWidth;
    row = (my - offset.y) / console.cellHeight;
    if (column >= ScreenBuffer.width) column = ScreenBuffer.width - 1;
    if (column < 0) column = 0;
    if (row >= ScreenBuffer.height) row = ScreenBuffer.height - 1;
    if (row < 0) row = 0;
}

void Glyphbox_WarpToCell(int column, int row) {
    const GridOffset offset = CurrentGridOffset();
    const int x = column * console.cellWidth + offset.x + console.cellWidth / 2;
    const int y = row * console.cellHeight + offset.y + console.cellHeight / 2;
    SDL_WarpMouse(static_cast<Uint16>(x < 0 ? 0 : x), static_cast<Uint16>(y < 0 ? 0 : y));
}
