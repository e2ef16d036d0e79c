// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Glyphbox: a text-mode console of character cells drawn with a bitmap font.
#pragma once

#include <GL/gl.h>
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "palette_text.h"

// ---- Screen buffer and drawing primitives -----------------------------------

struct Cell {
    int32_t character;   // 0 to 255; 0 and 32 draw no glyph
    int32_t foreground;  // palette index
    int32_t background;  // palette index
    int32_t blink;       // non-zero: colour 14 during the on phase
};

// The one screen: cell (x, y) is cells[x + y * width].
struct ScreenBufferState {
    std::vector<Cell> cells;
    int32_t width = 0;
    int32_t height = 0;
};
extern ScreenBufferState ScreenBuffer;

// Colours take a palette index or -1 (keep the cell's colour).
void Glyphbox_SetChar(int character, int x, int y);
void Glyphbox_PutCell(int character, int x, int y, int foreground, int background, int blink);
void Glyphbox_PutCellClipped(int character, int x, int y, int foreground, int background,
                             int blink);
void Glyphbox_SetColors(int x, int y, int foreground, int background);
void Glyphbox_SetBlink(int x, int y, int blink);
int Glyphbox_GetForeground(int x, int y);
int Glyphbox_GetBackground(int x, int y);
void Glyphbox_Print(const char* text, int x, int y, int foreground, int background, int blink);
void Glyphbox_HLine(int character, int count, int x, int y, int foreground, int background,
                    int blink);
void Glyphbox_HColorRun(int foreground, int background, int count, int x, int y, int blink);
void Glyphbox_FillRect(int character, int x1, int y1, int x2, int y2, int foreground,
                       int background, int blink);
void Glyphbox_Clear(int character, int foreground, int background, int blink);
void Glyphbox_PrintCharTable(int& lastX, int& lastY, int x, int y, int perRow, int foreground,
                             int background, const int* codes = nullptr);
void Glyphbox_PrintColorBlocks(int x, int y);
void Glyphbox_PrintCodeTable(int characterForeground, int labelForeground, int background);

// One line centred on `row`, blink 0; a colour of -1 keeps the cell's colour.
// A text wider than the screen starts in column 0 and is cut at the right edge.
void PrintCentered(int row, const std::string& text, int foreground, int background);
// Every cell the medium shade block in colour 6 on 2: the trainer's background.
void FillScreenBackground();

// ---- Palettes ------------------------------------------------------------------

// PaletteEntry and the palette file's format: palette_text.h.
extern PaletteEntry Palette[16];

// Reads ProgramDirectory + "Data/Palettes/" + fileName; 1 when all 16 entries were read.
int Glyphbox_LoadPalette(const std::string& fileName);
void Glyphbox_SetClearColor(int index);

// ---- Glyph atlas -------------------------------------------------------------

int Glyphbox_OpenFont(const std::string& path, int columns, int rows, int resizingMethod);
int Glyphbox_BuildAtlas(int resizingMethod);
SDL_Surface* Glyphbox_ResizeGlyph(SDL_Surface* glyph, int cellWidth, int cellHeight,
                                  int resizingMethod);
struct AtlasPoint {
    float u, v;
};
AtlasPoint Glyphbox_AtlasPosition(int code);
GLuint Glyphbox_UploadTexture(SDL_Surface* image, GLint minFilter, GLint magFilter);
int Glyphbox_NextPowerOfTwo(int n);
int Glyphbox_CellWidth();
int Glyphbox_CellHeight();
int Glyphbox_AtlasWidth();
int Glyphbox_AtlasHeight();
int Glyphbox_FontFace();  // index of the face the atlas was built from; -1 when none

// ---- Frame renderer, blink timers, pointer mapping -------------------------

// Draws the picture into the back buffer. Where the GL takes a texture of
// the window's size the picture is kept in memory between frames, only the
// cells that show otherwise are drawn again, and it goes to the back buffer
// whole or, while the back buffer keeps the last picture, only where it
// changed; opacities below 255 blend over the back buffer as it is.
void Glyphbox_Render(int opacity);
// 1 when Glyphbox_Render(255) would now give another picture than the last
// one rendered: cells, the blink phases they show, cursor, pointer cell,
// palette, clear colour, atlas or grid.
int Glyphbox_FrameChanged();
uint32_t Glyphbox_RenderCount();  // frames rendered since the program started
// Off draws every frame cell by cell into the back buffer (the way without
// the kept picture); 1 when the off-screen picture is in use.
int Glyphbox_UseCellCache(int on);
// Frees the off-screen picture; the next frame is drawn whole.
void Glyphbox_DropCellCache();
void Glyphbox_DrawColorQuad(int x, int y, int width, int height, uint8_t red, uint8_t green,
                            uint8_t blue, uint8_t alpha);
void Glyphbox_DrawTexturedQuad(float atlasWidth, float atlasHeight, int x, int y, int width,
                               int height, float u, float v, float uExtent, float vExtent);
void Glyphbox_ShowCursor(int visible);
int Glyphbox_CursorVisible();
void Glyphbox_SetCursorPosition(int column, int row);
void Glyphbox_SetCursorBlinkPhase(int phase);  // the line editor shows its cursor at once
int Glyphbox_CursorBlinkPhase();
// Tests stop the timers and set the attribute phase to draw both phases on demand.
void Glyphbox_SetAttributeBlinkPhase(int phase);
int Glyphbox_AttributeBlinkPhase();
void Glyphbox_StopBlinkTimers();
SDL_TimerID Glyphbox_SetAttributeBlinkInterval(uint32_t milliseconds);
SDL_TimerID Glyphbox_SetCursorBlinkInterval(uint32_t milliseconds);
void Glyphbox_MouseToCell(int& column, int& row);
void Glyphbox_WarpToCell(int column, int row);

// ---- Frame style ---------------------------------------------------------------

struct FrameStyleRecord {
    int32_t topLeft, top, topRight, left, right, bottomLeft, bottom, bottomRight;
    int32_t titleInverted;
};
// Full blocks all round and an inverted title: the console start-up's style,
// and what a box is drawn with before it.
inline constexpr FrameStyleRecord kDefaultFrameStyle = {219, 219, 219, 219, 219, 219, 219, 219, 1};
extern FrameStyleRecord* FrameStyle;  // exists from console start-up to shut-down
void Glyphbox_SetFrameStyle(int topLeft, int top, int topRight, int left, int right, int bottomLeft,
                            int bottom, int bottomRight, int titleInverted);

// ---- Console start-up and shut-down ----------------------------------------

// 1 started; -1 "EGA.dat" not loaded; -2 font library; -3 screen buffer; -4 font or atlas.
int Glyphbox_Init(const std::string& fontPath, int resizingMethod, int columns, int rows,
                  int fillCharacter, int fillForeground, int fillBackground);
int Glyphbox_CreateBuffer(int columns, int rows, int fillCharacter, int fillForeground,
                          int fillBackground);
void Glyphbox_Quit();

// ---- Code page 437 text ---------------------------------------------------------

// The code of a Unicode character: ASCII as it is, the code page's upper half
// (128 to 255) by its picture; -1 for every other character, the pictures of
// the control codes (the smileys, arrows, the section sign) included.
int Glyphbox_Cp437FromUnicode(uint32_t character);
// Code page 437 text as UTF-8; ASCII stays byte for byte.
std::string Glyphbox_Cp437TextToUtf8(const std::string& text);
// Strict UTF-8 into `text` in code page 437, a character it lacks as "?".
// 0, and `text` untouched, when `utf8` is not valid UTF-8.
int Glyphbox_Utf8TextToCp437(const std::string& utf8, std::string& text);

// ---- Screen text view ----------------------------------------------------------

// The Unicode picture of a code page 437 code, as UTF-8 (codes 0 and 32: a blank).
const char* Glyphbox_Cp437ToUtf8(int code);
// When NUMBOLIX_SCREEN_DUMP names a file, writes the screen there as text if it
// changed since the last write. Called by every presented frame.
void Glyphbox_DumpScreen();
