// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "glyphbox.h"

namespace {
// Unicode pictures of the 256 codes of code page 437, symbols included.
constexpr uint16_t kCp437[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 8
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 16
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 24
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 32
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 40
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 48
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 56
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 64
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 72
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 80
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 88
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 96
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 104
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 112
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 120
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 136
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 152
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 168
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 184
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 200
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 216
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 232
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 248
};

using Utf8 = std::array<char, 4>;  // up to three bytes and the end

std::array<Utf8, 256> BuildUtf8Table() {
    std::array<Utf8, 256> table{};
    for (size_t code = 0; code < 256; ++code) {
        const unsigned point = kCp437[code];
        Utf8& out = table[code];
        if (point < 0x80) {
            out = {static_cast<char>(point), 0, 0, 0};
        } else if (point < 0x800) {
            out = {static_cast<char>(0xC0 | (point >> 6)), static_cast<char>(0x80 | (point & 0x3F)),
                   0, 0};
        } else {
            out = {static_cast<char>(0xE0 | (point >> 12)),
                   static_cast<char>(0x80 | ((point >> 6) & 0x3F)),
                   static_cast<char>(0x80 | (point & 0x3F)), 0};
        }
    }
    return table;
}

const std::array<Utf8, 256>& Utf8Table() {
    static const std::array<Utf8, 256> table = BuildUtf8Table();
    return table;
}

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

const char* Glyphbox_Cp437ToUtf8(int code) {
    if (code < 0 || code > 255) return " ";
    return Utf8Table()[static_cast<size_t>(code)].data();
}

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
