// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "glyphbox.h"

namespace {
// Takes the character at `at` of strict UTF-8 and moves past it: no overlong
// forms, no surrogates, nothing above U+10FFFF, no lone or missing
// continuation bytes. False (and `at` unchanged) for anything else.
bool NextCharacter(std::string_view text, size_t& at, uint32_t& character) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(at);
    size_t length = 0;
    uint32_t value = 0;
    uint32_t smallest = 0;
    if (lead < 0x80) {
        length = 1;
        value = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
        smallest = 0x10000;
    } else {
        return false;
    }
    if (text.size() - at < length) return false;
    for (size_t i = 1; i < length; ++i) {
        const uint8_t next = byte(at + i);
        if ((next & 0xC0u) != 0x80u) return false;
        value = (value << 6) | (next & 0x3Fu);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    character = value;
    at += length;
    return true;
}

// The characters of the code page's upper half, sorted, with their codes;
// read from the one table of pictures the screen text view uses.
using UpperHalf = std::array<std::pair<uint32_t, int>, 128>;

UpperHalf BuildUpperHalf() {
    UpperHalf half{};
    for (int code = 128; code < 256; ++code) {
        const std::string_view picture = Glyphbox_Cp437ToUtf8(code);
        size_t at = 0;
        uint32_t character = 0;
        NextCharacter(picture, at, character);
        half[static_cast<size_t>(code - 128)] = {character, code};
    }
    std::sort(half.begin(), half.end());
    return half;
}

const UpperHalf& UpperHalfByCharacter() {
    static const UpperHalf half = BuildUpperHalf();
    return half;
}
}  // namespace

int Glyphbox_Cp437FromUnicode(uint32_t character) {
    if (character < 0x80) return static_cast<int>(character);
    const UpperHalf& half = UpperHalfByCharacter();
    const auto found =
        std::lower_bound(half.begin(), half.end(), std::pair<uint32_t, int>{character, 0});
    if (found == half.end() || found->first != character) return -1;
    return found->second;
}

std::string Glyphbox_Cp437TextToUtf8(const std::string& text) {
    std::string utf8;
    utf8.reserve(text.size());
    for (const char c : text) {
        const auto code = static_cast<uint8_t>(c);
        if (code < 0x80) {
            utf8 += c;
        } else {
            utf8 += Glyphbox_Cp437ToUtf8(code);
        }
    }
    return utf8;
}

int Glyphbox_Utf8TextToCp437(const std::string& utf8, std::string& text) {
    std::string converted;
    converted.reserve(utf8.size());
    size_t at = 0;
    while (at < utf8.size()) {
        uint32_t character = 0;
        if (!NextCharacter(utf8, at, character)) return 0;
        const int code = Glyphbox_Cp437FromUnicode(character);
        converted += code < 0 ? '?' : static_cast<char>(code);
    }
    text = std::move(converted);
    return 1;
}
