#include <GL/gl.h>

#include "console_state.h"
#include "glyphbox.h"
#include "vidl.h"

namespace {
struct GridOffset {
    int x;
    int y;
};

GridOffset Offset() {
    return {(Vidl_DisplayWidth() - ScreenBuffer.width * console.cellWidth) / 2,
            (Vidl_DisplayHeight() - ScreenBuffer.height * console.cellHeight) / 2};
}

// Cells hold palette indices; anything a caller stored outside 0 to 15 is
// taken modulo 16 so the palette is never read past its end.
const PaletteEntry& Colour(int index) {
    return Palette[index & 15];
}

Uint32 ToggleAttributePhase(Uint32 interval, void*) {
    console.attributeBlinkPhase.store(console.attributeBlinkPhase.load() == 0 ? 1 : 0);
    return interval;
}

Uint32 ToggleCursorPhase(Uint32 interval, void*) {
    console.cursorBlinkPhase.store(console.cursorBlinkPhase.load() == 0 ? 1 : 0);
    return interval;
}

void DrawAtlasCell(int code, int x, int y) {
    const AtlasPoint at = Glyphbox_AtlasPosition(code & 255);
    Glyphbox_DrawTexturedQuad(static_cast<float>(console.atlasWidth),
                              static_cast<float>(console.atlasHeight), x, y, console.cellWidth,
                              console.cellHeight, at.u, at.v, static_cast<float>(console.cellWidth),
                              static_cast<float>(console.cellHeight));
}

const Cell& CellAt(int column, int row) {
    return ScreenBuffer.cells[static_cast<size_t>(row) * static_cast<size_t>(ScreenBuffer.width) +
                              static_cast<size_t>(column)];
}
}  // namespace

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
    const GridOffset offset = Offset();
    // A toggle on the timer thread during the frame shows from the next frame on.
    const int attributePhase = console.attributeBlinkPhase.load();
    const int cursorColumn = console.cursorColumn;
    const int cursorRow = console.cursorRow;
    const auto alpha = static_cast<uint8_t>(opacity & 255);
    const int width = ScreenBuffer.width;
    const int height = ScreenBuffer.height;
    int pointerColumn = 0;
    int pointerRow = 0;
    Glyphbox_MouseToCell(pointerColumn, pointerRow);
    const bool highlight = console.pointerHighlight != 0;

    if (opacity == 255) glClear(GL_COLOR_BUFFER_BIT);

    glBindTexture(GL_TEXTURE_2D, 0);
    glBegin(GL_QUADS);
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const Cell& cell = CellAt(c, r);
            const bool underPointer = highlight && c == pointerColumn && r == pointerRow;
            const PaletteEntry& colour = Colour(underPointer ? cell.foreground : cell.background);
            Glyphbox_DrawColorQuad(offset.x + c * console.cellWidth,
                                   offset.y + r * console.cellHeight, console.cellWidth,
                                   console.cellHeight, colour.red, colour.green, colour.blue,
                                   alpha);
        }
    }
    glEnd();

    glBindTexture(GL_TEXTURE_2D, console.atlasTexture);
    glBegin(GL_QUADS);
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const Cell& cell = CellAt(c, r);
            const bool underPointer = highlight && c == pointerColumn && r == pointerRow;
            const int index = underPointer ? cell.background : cell.foreground;
            const int x = offset.x + c * console.cellWidth;
            const int y = offset.y + r * console.cellHeight;
            bool glyphDrawn = false;
            if (cell.character != 0 && cell.character != 32) {
                const PaletteEntry& colour =
                    Colour(attributePhase == 1 && cell.blink != 0 ? 14 : index);
                glColor4ub(colour.red, colour.green, colour.blue, alpha);
                DrawAtlasCell(cell.character, x, y);
                glyphDrawn = true;
            }
            if (console.cursorVisible != 0 && console.cursorBlinkPhase.load() == 1 &&
                c == cursorColumn && r == cursorRow) {
                if (!glyphDrawn) {
                    const PaletteEntry& colour = Colour(index);
                    glColor4ub(colour.red, colour.green, colour.blue, alpha);
                }
                DrawAtlasCell(console.cursorCharacter, x, y);
            }
        }
    }
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
}

void Glyphbox_ShowCursor(int visible) {
    console.cursorVisible = visible;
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
    const GridOffset offset = Offset();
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
    const GridOffset offset = Offset();
    const int x = column * console.cellWidth + offset.x + console.cellWidth / 2;
    const int y = row * console.cellHeight + offset.y + console.cellHeight / 2;
    SDL_WarpMouse(static_cast<Uint16>(x < 0 ? 0 : x), static_cast<Uint16>(y < 0 ? 0 : y));
}
