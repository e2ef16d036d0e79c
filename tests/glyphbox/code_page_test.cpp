// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Code page 437 text to UTF-8 and back: what the diary writes and what the
// journal viewer reads.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "glyphbox.h"

namespace {
// "schön Straße Übung" in code page 437.
const std::string kSchoenInCp437 = std::string("sch\x94n Stra\xe1") + "e \x9a" + "bung";

// Glyphbox_Cp437FromUnicode returns the code page byte for a code point, or -1. ASCII, tab and
// 0x7F map to themselves. U+263A, U+266A and U+2302 give -1 even though Glyphbox_Cp437ToUtf8 draws
// codes 1, 13 and 127 as those pictures, so the control range is taken only as itself. U+FFFD, the
// emoji, 0x110000 and 0xFFFFFFFF also give -1.
TEST(CodePage, CharactersToCodes) {
    const struct {
        uint32_t character;
        int code;
    } cases[] = {
        {'a', 'a'},     {' ', ' '},       {'\t', '\t'}, {0x7F, 0x7F}, {0xE4, 0x84}, {0xF6, 0x94},
        {0xFC, 0x81},   {0xC4, 0x8E},     {0xD6, 0x99}, {0xDC, 0x9A}, {0xDF, 0xE1}, {0xE9, 0x82},
        {0xF1, 0xA4},   {0xBD, 0xAB},     {0xB5, 0xE6}, {0xB2, 0xFD}, {0xA0, 0xFF}, {0x2591, 0xB0},
        {0x20A7, 0x9E}, {0x25A0, 0xFE},   {0x20AC, -1}, {0xA7, -1},   {0xB6, -1},   {0x266A, -1},
        {0x2190, -1},   {0x263A, -1},     {0x2302, -1}, {0xF5, -1},   {0xFFFD, -1}, {0x1F600, -1},
        {0x110000, -1}, {0xFFFFFFFF, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Glyphbox_Cp437FromUnicode(c.character), c.code) << std::hex << c.character;
    }
}

// Every code of the upper half comes back from its own picture.
TEST(CodePage, UpperHalfComesBackFromItsPicture) {
    // Each upper-half byte, converted as text, must equal the picture of its single code.
    // Converting it back must be accepted (1) and give the same single byte.
    for (int code = 128; code < 256; ++code) {
        const std::string byte(1, static_cast<char>(code));
        const std::string utf8 = Glyphbox_Cp437TextToUtf8(byte);
        EXPECT_EQ(utf8, Glyphbox_Cp437ToUtf8(code)) << code;
        std::string back;
        ASSERT_EQ(Glyphbox_Utf8TextToCp437(utf8, back), 1) << code;
        EXPECT_EQ(back, byte) << code;
    }
}

// Bytes below 0x80, control codes included, pass through the text conversion unchanged. The
// per-code picture shows symbols for them instead.
TEST(CodePage, TextToUtf8) {
    const struct {
        std::string cp437;
        std::string utf8;
    } cases[] = {
        {"", ""},
        {"ich rechne gern", "ich rechne gern"},
        {"   ", "   "},
        {std::string("\x01\x09\x1f~\x7f", 5), std::string("\x01\x09\x1f~\x7f", 5)},
        {kSchoenInCp437, "schön Straße Übung"},
        {"\x84\x94\x81\x8e\x99\x9a\xe1", "äöüÄÖÜß"},
        {"Caf\x82 \xab \xa4", "Café ½ ñ"},
        {"\xb0\xdb\xfe", "░█■"},
    };
    for (const auto& c : cases) EXPECT_EQ(Glyphbox_Cp437TextToUtf8(c.cp437), c.utf8) << c.utf8;
}

// The result is 1 for valid UTF-8, and the output is then written. The result is 0 for invalid
// input, and the output keeps its old value, which is why it is preset to "untouched". Each
// character outside the page becomes one '?', whether it took two, three or four bytes. The ASCII
// controls case gives its length as 7 so the NUL stays inside the string.
TEST(CodePage, Utf8ToText) {
    const struct {
        const char* name;
        std::string utf8;
        int valid;
        std::string cp437;
    } cases[] = {
        {"empty", "", 1, ""},
        {"ASCII", "07.03.2011 16:05:09 erste Zeile", 1, "07.03.2011 16:05:09 erste Zeile"},
        {"ASCII controls", std::string("a\tb\rc\0d", 7), 1, std::string("a\tb\rc\0d", 7)},
        {"umlauts", "schön Straße Übung", 1, kSchoenInCp437},
        {"outside the code page", "5 € § ♪ ☺ ⌂ \U0001F600", 1, "5 ? ? ? ? ? ?"},
        {"blocks", "░█■", 1, "\xb0\xdb\xfe"},
        {"noncharacter", "\xef\xbf\xbe", 1, "?"},
        {"Latin-1", "sch\xf6n", 0, ""},
        {"Latin-1 sharp s",
         "Stra\xdf"
         "e",
         0, ""},
        {"code page 437", "sch\x94n", 0, ""},
        {"overlong slash", "\xc0\xaf", 0, ""},
        {"overlong in three bytes", "\xe0\x80\xaf", 0, ""},
        {"overlong in four bytes", "\xf0\x80\x80\xaf", 0, ""},
        {"surrogate", "\xed\xa0\x80", 0, ""},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", 0, ""},
        {"five bytes", "\xf8\x88\x80\x80\x80", 0, ""},
        {"cut after the lead", "sch\xc3", 0, ""},
        {"cut inside three bytes", "\xe2\x82", 0, ""},
        {"lone continuation", "a\x80z", 0, ""},
        {"lead before ASCII", "\xc3z", 0, ""},
    };
    for (const auto& c : cases) {
        std::string text = "untouched";
        EXPECT_EQ(Glyphbox_Utf8TextToCp437(c.utf8, text), c.valid) << c.name;
        EXPECT_EQ(text, c.valid ? c.cp437 : "untouched") << c.name;
    }
}

// Any text the diary can hold comes back as it was.
TEST(CodePage, EveryCodeSurvivesTheRoundTrip) {
    // All 256 byte values, NUL and the controls included, must survive the text to UTF-8 to text
    // round trip byte for byte.
    std::string all;
    for (int code = 0; code < 256; ++code) all += static_cast<char>(code);
    std::string back;
    ASSERT_EQ(Glyphbox_Utf8TextToCp437(Glyphbox_Cp437TextToUtf8(all), back), 1);
    EXPECT_EQ(back, all);
}

// glibc's decoder, a second reading of the same standard; false for text
// that is not valid UTF-8.
bool DecodeWithIconv(const std::string& utf8, std::vector<uint32_t>& characters) {
    // Decoding to UTF-32LE gives each character as four little-endian bytes. The loop below puts
    // them together the same way on any host byte order.
    iconv_t decoder = iconv_open("UTF-32LE", "UTF-8");
    if (reinterpret_cast<intptr_t>(decoder) == -1) return false;
    // A copy is made because iconv takes a non-const input pointer and moves it forward.
    std::string input = utf8;
    // Each input byte yields at most one four-byte character, so four bytes per input byte always
    // suffice.
    std::vector<char> output(4 * input.size() + 4);
    char* in = input.data();
    size_t inLeft = input.size();
    char* out = output.data();
    size_t outLeft = output.size();
    // The input is valid only if the conversion reports no error, consumes every byte, and the
    // closing call with null input also succeeds.
    const bool ok = iconv(decoder, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1) &&
                    inLeft == 0 &&
                    iconv(decoder, nullptr, nullptr, &out, &outLeft) != static_cast<size_t>(-1);
    iconv_close(decoder);
    // The characters are collected even when the input is invalid. Callers use them only when ok
    // is true.
    characters.clear();
    // out points just past the last byte written, so the loop reads exactly the converted
    // characters.
    for (const char* p = output.data(); p < out; p += 4) {
        characters.push_back(static_cast<uint32_t>(static_cast<uint8_t>(p[0])) |
                             static_cast<uint32_t>(static_cast<uint8_t>(p[1])) << 8 |
                             static_cast<uint32_t>(static_cast<uint8_t>(p[2])) << 16 |
                             static_cast<uint32_t>(static_cast<uint8_t>(p[3])) << 24);
    }
    return ok;
}

// Random lines built mostly from pieces of UTF-8 (leads, continuations,
// borders of the valid ranges): the decoder agrees with glibc's on which are
// valid, and on what each character becomes.
TEST(CodePage, AgreesWithGlibcOnRandomLines) {
    // The pieces mix ASCII, continuation bytes from both ends of their range, lead bytes of every
    // length including those whose second byte is limited (E0, ED, F0, F4), and bytes that never
    // occur in UTF-8.
    const uint8_t pieces[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xA4,
                              0xBF, 0xC0, 0xC1, 0xC2, 0xC3, 0xDF, 0xE0, 0xE2, 0xED,
                              0xEE, 0xEF, 0xF0, 0xF4, 0xF5, 0xF8, 0xFE, 0xFF};
    // The fixed seed draws the same lines on every run, so a failure repeats.
    std::mt19937 random(20241);
    // Lengths run from 0 to 8 inclusive, so empty lines are drawn too.
    std::uniform_int_distribution<size_t> length(0, 8);
    std::uniform_int_distribution<size_t> piece(0, sizeof pieces - 1);
    int validSeen = 0;
    int invalidSeen = 0;
    for (int round = 0; round < 200000; ++round) {
        std::string line;
        for (size_t n = length(random); n > 0; --n)
            line += static_cast<char>(pieces[piece(random)]);
        std::vector<uint32_t> characters;
        const bool valid = DecodeWithIconv(line, characters);
        std::string text;
        // ASSERT stops at the first disagreement rather than logging thousands. The line is
        // printed with escapes.
        ASSERT_EQ(Glyphbox_Utf8TextToCp437(line, text), valid ? 1 : 0)
            << testing::PrintToString(line);
        if (!valid) {
            ++invalidSeen;
            continue;
        }
        ++validSeen;
        std::string expected;
        // The expected text is built from glibc's characters with the same per-character map,
        // using '?' for -1. This checks decoding and substitution together.
        for (const uint32_t c : characters) {
            const int code = Glyphbox_Cp437FromUnicode(c);
            expected += code < 0 ? '?' : static_cast<char>(code);
        }
        ASSERT_EQ(text, expected) << testing::PrintToString(line);
    }
    // Both kinds came up often enough to mean something.
    EXPECT_GT(validSeen, 10000);
    // Both counters above guard against a piece set that makes nearly every line valid, or nearly
    // every line invalid.
    EXPECT_GT(invalidSeen, 10000);
}
}  // namespace
