// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The palette loader against a plain reading of the palette format: for every
// file the loader's result and all 16 entries (the new ones and the kept old
// ones) must be what the format says. The input is the file itself.
#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "glyphbox.h"
#include "platform_files.h"

namespace {

constexpr size_t kRefusableSize = 1024;

// A decimal integer as the C library reads one, reduced to its low 8 bits.
uint8_t LowByte(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    unsigned value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = (value * 10u + static_cast<unsigned>(text[i++] - '0')) & 0xFFu;
    }
    if (negative) value = (0u - value) & 0xFFu;
    return static_cast<uint8_t>(value);
}

// The entries the file gives, in order, and whether there are all 16.
int Expected(const std::string& file, PaletteEntry (&entries)[16], int& count) {
    count = 0;
    size_t start = 0;
    while (count < 16 && start < file.size()) {
        const size_t newline = file.find('\n', start);
        std::string line =
            file.substr(start, newline == std::string::npos ? newline : newline - start);
        start = newline == std::string::npos ? file.size() : newline + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) break;
        const size_t first = line.find(',');
        if (first == std::string::npos) break;
        const std::string rest = line.substr(first + 1);
        const size_t second = rest.find(',');
        if (rest.empty() || second == std::string::npos) break;
        const std::string last = rest.substr(second + 1);
        if (last.empty()) break;
        entries[count] = {LowByte(line.substr(0, first)), LowByte(rest.substr(0, second)),
                          LowByte(last)};
        ++count;
    }
    return count == 16 ? 1 : 0;
}

std::string Show(const PaletteEntry& e) {
    return std::to_string(e.red) + "," + std::to_string(e.green) + "," + std::to_string(e.blue);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ProgramDirectory = FuzzDirectory();
    mkdir((ProgramDirectory + "Data").c_str(), 0700);
    mkdir((ProgramDirectory + "Data/Palettes").c_str(), 0700);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file(reinterpret_cast<const char*>(data), size);
    FuzzWriteFile(ProgramDirectory + "Data/Palettes/Fuzz.dat", file);

    // Old entries no file line can be confused with: each differs from the others.
    PaletteEntry old[16];
    for (int i = 0; i < 16; ++i) {
        old[i] = {static_cast<uint8_t>(i * 7 + 1), static_cast<uint8_t>(i * 11 + 2),
                  static_cast<uint8_t>(i * 13 + 3)};
        Palette[i] = old[i];
    }
    PaletteEntry expected[16];
    for (int i = 0; i < 16; ++i) expected[i] = old[i];
    int count = 0;
    const int result = Expected(file, expected, count);

    const int loaded = Glyphbox_LoadPalette("Fuzz.dat");
    // Sixteen lines of three numbers need far less; a loader may refuse a
    // larger file as a whole, as long as it then changes nothing.
    bool unchanged = true;
    for (int i = 0; i < 16; ++i) {
        unchanged = unchanged && Palette[i].red == old[i].red && Palette[i].green == old[i].green &&
                    Palette[i].blue == old[i].blue;
    }
    if (file.size() > kRefusableSize && loaded == 0 && unchanged) return 0;
    FUZZ_CHECK(loaded == result, "loaded " + std::to_string(loaded) + ", " + std::to_string(count) +
                                     " lines valid; " + FuzzQuote(file));
    for (int i = 0; i < 16; ++i) {
        const PaletteEntry& e = expected[i];
        const PaletteEntry& got = Palette[i];
        FUZZ_CHECK(got.red == e.red && got.green == e.green && got.blue == e.blue,
                   "entry " + std::to_string(i) + " is " + Show(got) + ", should be " + Show(e) +
                       "; " + FuzzQuote(file));
    }
    return 0;
}
