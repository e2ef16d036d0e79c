// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "glyphbox.h"

namespace {
// Read once: a test or a tool sets it before the program starts.
const std::string& DumpPath() {
    static const std::string path = [] {
        const char* value = std::getenv("NUMBOLIX_SCREEN_DUMP");
        return std::string(value ? value : "");
    }();
    return path;
}

struct Written {
    std::vector<Cell> cells;
    int width = -1;
    int height = -1;
};
Written lastWritten;
// The render whose screen the file was last found to show: text that changed
// changed the picture too, so until the next render there is nothing to compare.
int64_t checkedRender = -1;

bool SameAsWritten() {
    if (lastWritten.width != ScreenBuffer.width || lastWritten.height != ScreenBuffer.height) {
        return false;
    }
    const auto& a = lastWritten.cells;
    const auto& b = ScreenBuffer.cells;
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].character != b[i].character || a[i].foreground != b[i].foreground ||
            a[i].background != b[i].background || a[i].blink != b[i].blink) {
            return false;
        }
    }
    return true;
}

std::string ScreenText() {
    std::string text;
    const int width = ScreenBuffer.width;
    for (int y = 0; y < ScreenBuffer.height; ++y) {
        for (int x = 0; x < width; ++x) {
            text += Glyphbox_Cp437ToUtf8(
                ScreenBuffer.cells[static_cast<size_t>(x) + static_cast<size_t>(y) * width]
                    .character);
        }
        text += '\n';
    }
    return text;
}
}  // namespace

void Glyphbox_DumpScreen() {
    const std::string& path = DumpPath();
    if (path.empty()) return;
    const int64_t rendered = Glyphbox_RenderCount();
    if (rendered == checkedRender) return;
    if (SameAsWritten()) {
        checkedRender = rendered;
        return;
    }

    // Readers never see half a screen: the new text replaces the file whole.
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return;
    const std::string text = ScreenText();
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return;
    }
    lastWritten.cells = ScreenBuffer.cells;
    lastWritten.width = ScreenBuffer.width;
    lastWritten.height = ScreenBuffer.height;
    checkedRender = rendered;
}
