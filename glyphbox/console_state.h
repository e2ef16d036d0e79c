// The console's module values, shared by its own source files only.
#pragma once

#include <GL/gl.h>
#include <SDL.h>
#include <SDL_ttf.h>

#include <atomic>
#include <vector>

struct ConsoleState {
    // Glyph atlas.
    TTF_Font* font = nullptr;
    // The font file's bytes: SDL_ttf reads the open font from them.
    std::vector<unsigned char> fontBytes;
    int fontFace = -1;
    int cellWidth = 0;
    int cellHeight = 0;
    GLuint atlasTexture = 0;
    int atlasWidth = 0;
    int atlasHeight = 0;

    // Blink phases are written by SDL's timer thread and read by the renderer.
    std::atomic<int> attributeBlinkPhase{0};
    std::atomic<int> cursorBlinkPhase{0};
    SDL_TimerID attributeBlinkTimer = nullptr;
    SDL_TimerID cursorBlinkTimer = nullptr;

    int cursorVisible = 0;
    int cursorColumn = 0;
    int cursorRow = 0;
    int cursorCharacter = 95;
    int pointerHighlight = 1;
};
extern ConsoleState console;
