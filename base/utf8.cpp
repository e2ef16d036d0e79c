// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <cstdint>

#include "base.h"

bool NextUtf8Character(std::string_view text, size_t& at, uint32_t& character) {
    if (at >= text.size()) return false;
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(at);
    size_t length = 0;
    uint32_t value = 0;
    // smallest is the least value a sequence of this length may carry; a value under it is an
    // overlong form.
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
    // Checked before any continuation byte is read, so a sequence cut off at the end fails without
    // reading past the text.
    if (text.size() - at < length) return false;
    for (size_t i = 1; i < length; ++i) {
        const uint8_t next = byte(at + i);
        if ((next & 0xC0u) != 0x80u) return false;
        // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        value = (value << 6) | (next & 0x3Fu);
    }
    // Catches what the lead byte alone cannot: E0 80 80 yields 0, below 0x800, and F4 90 80 80
    // yields 0x110000.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    // The outputs change only here, after every check has passed.
    character = value;
    at += length;
    return true;
}

bool IsValidUtf8(std::string_view text) {
    size_t at = 0;
    uint32_t character = 0;
    while (at < text.size()) {
        if (!NextUtf8Character(text, at, character)) return false;
    }
    return true;
}

// The byte count follows the value: 0xE9 is under 0x800, so it becomes C3 A9.
std::string Utf8Of(uint32_t character) {
    std::string out;
    const auto put = [&](uint32_t bits) { out += static_cast<char>(bits); };
    if (character < 0x80) {
        put(character);
    } else if (character < 0x800) {
        put(0xC0 | (character >> 6));
        put(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        put(0xE0 | (character >> 12));
        put(0x80 | ((character >> 6) & 0x3F));
        put(0x80 | (character & 0x3F));
    } else {
        put(0xF0 | (character >> 18));
        put(0x80 | ((character >> 12) & 0x3F));
        put(0x80 | ((character >> 6) & 0x3F));
        put(0x80 | (character & 0x3F));
    }
    return out;
}
