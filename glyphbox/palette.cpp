#include <GL/gl.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "glyphbox.h"
#include "platform.h"

PaletteEntry Palette[16];

namespace {
// A decimal integer as a C library reads one: leading white space, an optional
// sign, the digits that follow; no digits gives 0. Only the low 8 bits are
// kept, so the value is accumulated modulo 2^32 and can never overflow.
uint8_t LowByteOfDecimal(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    uint32_t value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        value = value * 10u + static_cast<uint32_t>(text[i++] - '0');
    }
    if (negative) value = 0u - value;
    return static_cast<uint8_t>(value & 0xFFu);
}

// Sixteen short lines; a larger file is no palette.
constexpr size_t kMaxPaletteBytes = 64 * 1024;

bool ReadLine(const std::vector<unsigned char>& bytes, size_t& at, std::string& line) {
    if (at >= bytes.size()) return false;
    size_t end = at;
    while (end < bytes.size() && bytes[end] != '\n') ++end;
    line.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                bytes.begin() + static_cast<std::ptrdiff_t>(end));
    at = end < bytes.size() ? end + 1 : end;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}
}  // namespace

int Glyphbox_LoadPalette(const std::string& fileName) {
    std::vector<unsigned char> bytes;
    if (!Platform_ReadRegularFile(ProgramDirectory + "Data/Palettes/" + fileName, kMaxPaletteBytes,
                                  bytes)) {
        return 0;
    }
    int i = 0;
    size_t at = 0;
    std::string line;
    while (i < 16) {
        if (!ReadLine(bytes, at, line) || line.empty()) break;
        size_t comma = line.find(',');
        if (comma == std::string::npos) break;
        uint8_t red = LowByteOfDecimal(line.substr(0, comma));
        std::string rest = line.substr(comma + 1);
        if (rest.empty()) break;
        comma = rest.find(',');
        if (comma == std::string::npos) break;
        uint8_t green = LowByteOfDecimal(rest.substr(0, comma));
        rest = rest.substr(comma + 1);
        if (rest.empty()) break;
        uint8_t blue = LowByteOfDecimal(rest);
        Palette[i] = {red, green, blue};
        ++i;
    }
    return i == 16 ? 1 : 0;
}

void Glyphbox_SetClearColor(int index) {
    // An index from the settings outside the palette leaves the colour as it is.
    if (index < 0 || index > 15) return;
    const PaletteEntry& entry = Palette[index];
    glClearColor(entry.red / 255.0f, entry.green / 255.0f, entry.blue / 255.0f, 0.0f);
}
