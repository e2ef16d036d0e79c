/*
 * A process-wide pseudo-random generator and small helpers for the glyph console: printing a line
 * centred on the screen, filling the menu background and upper-casing ASCII text. NextRandom gives
 * a repeatable sequence from whatever SeedRandom last set; without a seed it starts from state 0.
 */
#include "shared.h"

#include "glyphbox.h"

namespace {
uint32_t randomState = 0;
}

void SeedRandom(uint32_t seed) {
    randomState = seed;
}

int NextRandom() {
    // Unsigned arithmetic wraps modulo 2^32, which is the generator's modulus.
    randomState = randomState * 214013u + 2531011u;
    // The result is bits 16 to 30 of the new state, so it lies between 0 and 32767.
    return static_cast<int>((randomState >> 16) & 0x7fffu);
}

void PrintCentered(int row, const std::string& text, int foreground, int background) {
    const int width = ScreenBuffer.width;
    if (width <= 0) return;
    std::string line = text;
    // A line wider than the screen is cut at the right, so the column below is never negative.
    if (static_cast<int>(line.size()) > width) line.resize(static_cast<size_t>(width));
    // For example, a 10-character line on an 80-column screen starts at column (80 - 10) / 2 = 35.
    const int column = (width - static_cast<int>(line.size())) / 2;
    Glyphbox_Print(line.c_str(), column, row, foreground, background, 0);
}

void FillScreenBackground() {
    Glyphbox_Clear(177, 6, 2, 0);
}

std::string UpperCaseAscii(std::string text) {
    for (char& c : text) {
        // Only a to z change: digits, signs and bytes above 127 stay as they are.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}
