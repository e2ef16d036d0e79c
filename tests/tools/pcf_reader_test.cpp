// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The PCF reader on the real Terminus files and on damaged copies of one:
// damage is reported, never read past.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "pcf_reader.h"

namespace {

const char* const kTerminus16 = "/usr/share/fonts/X11/misc/ter-u16n_ibm437.pcf.gz";

std::vector<uint8_t> Inflate(const char* path) {
    std::vector<uint8_t> data;
    gzFile file = gzopen(path, "rb");
    if (file == nullptr) return data;
    uint8_t chunk[4096];
    for (int n; (n = gzread(file, chunk, sizeof chunk)) > 0;)
        data.insert(data.end(), chunk, chunk + n);
    gzclose(file);
    return data;
}

bool Ink(const PcfFont& f, int code, int x, int y) {
    return f.pixels[(size_t(code) * size_t(f.cell_height) + size_t(y)) * size_t(f.cell_width) +
                    size_t(x)] != 0;
}

TEST(PcfReader, ReadsTheCodePageCells) {
    PcfFont font;
    std::string error;
    ASSERT_TRUE(ReadPcf(kTerminus16, font, error)) << error;
    EXPECT_EQ(font.cell_width, 8);
    EXPECT_EQ(font.cell_height, 16);
    EXPECT_EQ(font.ascent, 12);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) ASSERT_TRUE(Ink(font, 219, x, y)) << x << "," << y;
    }
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) ASSERT_FALSE(Ink(font, 32, x, y)) << x << "," << y;
    }
    // The box-drawing lines reach the cell's edges so that frames join.
    for (int x = 0; x < 8; ++x) EXPECT_TRUE(Ink(font, 196, x, 7) || Ink(font, 196, x, 8)) << x;
    for (int y = 0; y < 16; ++y) EXPECT_TRUE(Ink(font, 179, 3, y) || Ink(font, 179, 4, y)) << y;
    // Terminus has no bullet and no beamed notes in this code page.
    EXPECT_FALSE(font.present[7]);
    EXPECT_FALSE(font.present[14]);
    EXPECT_TRUE(font.present[3]);
}

TEST(PcfReader, ReportsDamageInsteadOfReadingPastIt) {
    const std::vector<uint8_t> good = Inflate(kTerminus16);
    ASSERT_GT(good.size(), 1000u);
    PcfFont whole, font;
    std::string error;
    ASSERT_TRUE(ParsePcf(good, whole, error)) << error;

    EXPECT_FALSE(ParsePcf({}, font, error));
    std::vector<uint8_t> bad_magic = good;
    bad_magic[1] = 'x';
    EXPECT_FALSE(ParsePcf(bad_magic, font, error));
    std::vector<uint8_t> huge_count = good;
    huge_count[7] = 0x7F;
    EXPECT_FALSE(ParsePcf(huge_count, font, error));
    std::vector<uint8_t> far_table = good;
    far_table[8 + 12 + 3] = 0x7F;  // first table's offset
    EXPECT_FALSE(ParsePcf(far_table, font, error));

    // A cut through the glyph tables fails; a cut that keeps everything the
    // reader needs (only the tail of the last table goes) gives the same cells.
    for (size_t size = 0; size < good.size(); size += 97) {
        const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(size));
        PcfFont partial;
        error.clear();
        if (ParsePcf(cut, partial, error)) {
            EXPECT_GT(size, good.size() * 9 / 10);
            EXPECT_EQ(partial.pixels, whole.pixels) << size;
        } else {
            EXPECT_FALSE(error.empty()) << size;
        }
    }
}

TEST(PcfReader, MissingFileIsAnError) {
    PcfFont font;
    std::string error;
    EXPECT_FALSE(ReadPcf("/nonexistent/font.pcf.gz", font, error));
    EXPECT_NE(error.find("/nonexistent/font.pcf.gz"), std::string::npos);
}

}  // namespace
