#include <GL/gl.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <string>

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

bool ReadLine(std::ifstream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}
}  // namespace

int Glyphbox_LoadPalette(const std::string& fileName) {
    std::ifstream in(ProgramDirectory + "Data/Palettes/" + fileName, std::ios::binary);
    if (!in) return 0;
    int i = 0;
    std::string line;
    while (i < 16) {
        if (!ReadLine(in, line) || line.empty()) break;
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
    if (in.bad()) return 0;
    return i == 16 ? 1 : 0;
}

void Glyphbox_SetClearColor(int index) {
    // An index from the settings outside the palette leaves the colour as it is.
    if (index < 0 || index > 15) return;
    const PaletteEntry& entry = Palette[index];
    glClearColor(entry.red / 255.0f, entry.green / 255.0f, entry.blue / 255.0f, 0.0f);
}
