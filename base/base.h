// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// What every floor above may use: the one random source and the text rules
// (ASCII case, UTF-8). No window, sound or file is touched here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The one pseudo-random source; seeded once per start.
void SeedRandom(uint32_t seed);
// 0 to 32767; callers take it modulo n.
int NextRandom();

// Letters a to z become A to Z (and back); every other character stays.
char UpperAscii(char c);
char LowerAscii(char c);
std::string UpperCaseAscii(std::string text);
// Equal but for ASCII letter case.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// Strict UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing above
// U+10FFFF, no lone or missing continuation bytes. Takes the character at
// `at` and moves past it; false, and `at` unchanged, for anything else.
bool NextUtf8Character(std::string_view text, size_t& at, uint32_t& character);
bool IsValidUtf8(std::string_view text);
// The UTF-8 bytes of a character up to U+10FFFF.
std::string Utf8Of(uint32_t character);
