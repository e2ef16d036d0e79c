// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <SDL_ttf.h>

#include <cstdint>
#include <new>

#include "console_state.h"
#include "glyphbox.h"
#include "platform_files.h"
#include "vidl.h"

ConsoleState console;
FrameStyleRecord* FrameStyle = nullptr;

namespace {
// What presenting a frame draws: the console, handed to the layer below.
const FrameRenderer kRenderer = {Glyphbox_Render, Glyphbox_FrameChanged, Glyphbox_RenderCount,
                                 Glyphbox_DumpScreen};

// The console as before its start-up. GL names and the font are forgotten,
// not freed: after a shut-down they are gone already, and names of an earlier
// context mean nothing in this one.
void ForgetConsoleState() {
    ScreenBuffer = ScreenBufferState{};
    console = ConsoleState{};
    FrameStyle = nullptr;
}
}  // namespace

void Glyphbox_SetFrameStyle(int topLeft, int top, int topRight, int left, int right, int bottomLeft,
                            int bottom, int bottomRight, int titleInverted) {
    if (!FrameStyle) return;
    *FrameStyle = {topLeft,    top,    topRight,    left,         right,
                   bottomLeft, bottom, bottomRight, titleInverted};
}

int Glyphbox_CreateBuffer(int columns, int rows, int fillCharacter, int fillForeground,
                          int fillBackground) {
    if (columns < 1 || rows < 1) return 0;
    const uint64_t bytes =
        static_cast<uint64_t>(columns) * static_cast<uint64_t>(rows) * sizeof(Cell);
    if (bytes > UINT32_MAX) return 0;
    try {
        ScreenBuffer.cells.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows),
                                  Cell{fillCharacter, fillForeground, fillBackground, 0});
    } catch (const std::bad_alloc&) {
        ScreenBuffer = ScreenBufferState{};
        return 0;
    }
    ScreenBuffer.width = columns;
    ScreenBuffer.height = rows;
    Glyphbox_SetClearColor(0);
    return 1;
}

int Glyphbox_Init(const std::string& fontPath, int resizingMethod, int columns, int rows,
                  int fillCharacter, int fillForeground, int fillBackground) {
    ForgetConsoleState();
    QuitRequested = 0;
    Vidl_SetFrameRenderer(kRenderer);
    if (!Glyphbox_LoadPalette("EGA.dat")) return -1;
    if (TTF_Init() == -1) return -2;
    if (!Glyphbox_CreateBuffer(columns, rows, fillCharacter, fillForeground, fillBackground)) {
        return -3;
    }
    if (!Glyphbox_OpenFont(ProgramDirectory + fontPath, columns, rows, resizingMethod)) return -4;
    FrameStyle = new FrameStyleRecord(kDefaultFrameStyle);
    SDL_ShowCursor(1);
    // The system pointer is hidden over the window; the cell under it shows
    // in swapped colours instead.
    Vidl_SetPointer(kEmptyPointer);
    Glyphbox_WarpToCell(0, 0);
    Glyphbox_SetCursorBlinkInterval(500);
    Glyphbox_SetAttributeBlinkInterval(500);
    return 1;
}

void Glyphbox_Quit() {
    // The timer thread must stop touching the phases before anything goes,
    // and no frame may draw what is being freed.
    Glyphbox_StopBlinkTimers();
    Vidl_SetFrameRenderer(FrameRenderer{});

    delete FrameStyle;
    Glyphbox_DropCellCache();
    if (console.atlasTexture) glDeleteTextures(1, &console.atlasTexture);
    // SDL_ttf reads the open font from its bytes: close it before they go.
    if (console.font) TTF_CloseFont(console.font);
    ForgetConsoleState();
    if (TTF_WasInit()) TTF_Quit();
}
