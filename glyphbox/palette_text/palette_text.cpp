// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "palette_text.h"

#include <cctype>
#include <cstdint>

namespace {
// A decimal integer as a C library reads one: leading white space, an optional
// sign, the digits that follow; no digits gives 0. Only the low 8 bits are
// kept, so the value is accumulated modulo 2^32 and can never overflow.
uint8_t LowByteOfDecimal(std::string_view text) {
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

bool ReadLine(std::string_view text, size_t& at, std::string_view& line) {
    if (at >= text.size()) return false;
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    line = text.substr(at, end - at);
    at = end < text.size() ? end + 1 : end;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
}
}  // namespace

int ParsePaletteText(std::string_view text, PaletteEntry (&palette)[16]) {
    int i = 0;
    size_t at = 0;
    std::string_view line;
    while (i < 16) {
        if (!ReadLine(text, at, line) || line.empty()) break;
        size_t comma = line.find(',');
        if (comma == std::string_view::npos) break;
        const uint8_t red = LowByteOfDecimal(line.substr(0, comma));
        std::string_view rest = line.substr(comma + 1);
        if (rest.empty()) break;
        comma = rest.find(',');
        if (comma == std::string_view::npos) break;
        const uint8_t green = LowByteOfDecimal(rest.substr(0, comma));
        rest = rest.substr(comma + 1);
        if (rest.empty()) break;
        palette[i] = {red, green, LowByteOfDecimal(rest)};
        ++i;
    }
    return i;
}
