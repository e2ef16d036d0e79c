// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// make-icon: draws the trainer's icon, a rounded tile with "1+2" over "=3" in
// bright blocky digits, and writes it as the window icon
// <root>/data/Data/Media/Numbolix.bmp (32 x 32) and as the launcher icons
// <root>/packaging/icons/<n>x<n>/numbolix.png (the same picture, each pixel
// an n/32 square). Only integer arithmetic and our own file writers: a second
// run writes the same bytes.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kSize = 32;
constexpr std::array<int, 4> kLauncherSizes = {32, 64, 128, 256};

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

using Picture = std::vector<Rgba>;  // row by row from the top-left

constexpr Rgba kBorder{0xE0, 0x6A, 0x10, 0xFF};
constexpr Rgba kFillTop{0xFF, 0xF7, 0xD0, 0xFF};
constexpr Rgba kFillBottom{0xFF, 0xD2, 0x4D, 0xFF};

// Digits and signs three cells wide and five high, drawn twice as large.
struct Glyph {
    char name;
    std::array<const char*, 5> rows;
};
constexpr Glyph kGlyphs[] = {
    {'1', {".#.", "##.", ".#.", ".#.", "###"}}, {'2', {"##.", "..#", ".#.", "#..", "###"}},
    {'3', {"###", "..#", ".##", "..#", "###"}}, {'+', {"...", ".#.", "###", ".#.", "..."}},
    {'=', {"...", "###", "...", "###", "..."}},
};
constexpr int kScale = 2;
constexpr int kGlyphWidth = 3 * kScale, kGlyphHeight = 5 * kScale, kGap = 2;

struct Word {
    const char* text;
    std::array<Rgba, 3> colours;
    int top;
};
constexpr Word kWords[] = {
    {"1+2", {{{0x1C, 0x62, 0xD0, 0xFF}, {0xE0, 0x26, 0x20, 0xFF}, {0x1E, 0x8E, 0x2E, 0xFF}}}, 4},
    {"=3", {{{0x55, 0x33, 0x99, 0xFF}, {0xC8, 0x16, 0x6A, 0xFF}, {}}}, 17},
};

const Glyph* FindGlyph(char c) {
    for (const Glyph& g : kGlyphs)
        if (g.name == c) return &g;
    return nullptr;
}

uint8_t Blend(uint8_t from, uint8_t to, int step, int steps) {
    return static_cast<uint8_t>(from + (to - from) * step / steps);
}

// Darker by a quarter: the shadow a glyph casts on the tile.
Rgba Shade(Rgba c) {
    return {static_cast<uint8_t>(c.r * 3 / 4), static_cast<uint8_t>(c.g * 3 / 4),
            static_cast<uint8_t>(c.b * 3 / 4), c.a};
}

// Inside a square of side kSize whose corners are rounded with `radius`,
// shrunk by `inset` on every side; tested at the pixel's centre.
bool InsideRounded(int x, int y, int inset, int radius) {
    // Doubled coordinates keep the pixel centres whole.
    const int cx = 2 * x + 1, cy = 2 * y + 1;
    const int low = 2 * (inset + radius), high = 2 * (kSize - inset - radius);
    const int dx = cx < low ? low - cx : (cx > high ? cx - high : 0);
    const int dy = cy < low ? low - cy : (cy > high ? cy - high : 0);
    return dx * dx + dy * dy <= 4 * radius * radius;
}

Picture Draw() {
    Picture p(kSize * kSize);
    for (int y = 0; y < kSize; ++y) {
        const Rgba fill{Blend(kFillTop.r, kFillBottom.r, y, kSize - 1),
                        Blend(kFillTop.g, kFillBottom.g, y, kSize - 1),
                        Blend(kFillTop.b, kFillBottom.b, y, kSize - 1), 0xFF};
        for (int x = 0; x < kSize; ++x) {
            if (InsideRounded(x, y, 2, 5))
                p[y * kSize + x] = fill;
            else if (InsideRounded(x, y, 0, 7))
                p[y * kSize + x] = kBorder;
        }
    }
    // Shadows first, so no glyph is covered by its neighbour's shadow.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Word& word : kWords) {
            const int count = static_cast<int>(std::char_traits<char>::length(word.text));
            const int width = count * kGlyphWidth + (count - 1) * kGap;
            int left = (kSize - width) / 2;
            for (int i = 0; i < count; ++i, left += kGlyphWidth + kGap) {
                const Glyph* glyph = FindGlyph(word.text[i]);
                if (!glyph) continue;
                for (int gy = 0; gy < kGlyphHeight; ++gy) {
                    const std::string_view row = glyph->rows[gy / kScale];
                    for (int gx = 0; gx < kGlyphWidth; ++gx) {
                        if (row[gx / kScale] != '#') continue;
                        const int x = left + gx + (pass == 0 ? 1 : 0);
                        const int y = word.top + gy + (pass == 0 ? 1 : 0);
                        Rgba& pixel = p[y * kSize + x];
                        pixel = pass == 0 ? Shade(pixel) : word.colours[i];
                    }
                }
            }
        }
    }
    return p;
}

Picture Enlarge(const Picture& p, int size) {
    const int factor = size / kSize;
    Picture out(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) out[y * size + x] = p[y / factor * kSize + x / factor];
    return out;
}

void PutLittle(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

void PutBig(std::string& out, uint32_t value) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

// A 32-bit BMP with an alpha mask (BITMAPV4HEADER), rows from the bottom up.
std::string Bmp(const Picture& p) {
    constexpr uint32_t kFileHeader = 14, kInfoHeader = 108;
    const uint32_t pixelBytes = kSize * kSize * 4;
    std::string out = "BM";
    PutLittle(out, kFileHeader + kInfoHeader + pixelBytes, 4);
    PutLittle(out, 0, 4);
    PutLittle(out, kFileHeader + kInfoHeader, 4);
    PutLittle(out, kInfoHeader, 4);
    PutLittle(out, kSize, 4);
    PutLittle(out, kSize, 4);
    PutLittle(out, 1, 2);   // planes
    PutLittle(out, 32, 2);  // bits per pixel
    PutLittle(out, 3, 4);   // BI_BITFIELDS
    PutLittle(out, pixelBytes, 4);
    PutLittle(out, 2835, 4);  // 72 dots per inch
    PutLittle(out, 2835, 4);
    PutLittle(out, 0, 4);  // colours used
    PutLittle(out, 0, 4);  // colours important
    PutLittle(out, 0x00FF0000, 4);
    PutLittle(out, 0x0000FF00, 4);
    PutLittle(out, 0x000000FF, 4);
    PutLittle(out, 0xFF000000, 4);
    out += "BGRs";              // LCS_sRGB, stored little-endian
    out.append(36 + 12, '\0');  // end points and gamma: unused for sRGB
    for (int y = kSize - 1; y >= 0; --y) {
        for (int x = 0; x < kSize; ++x) {
            const Rgba c = p[y * kSize + x];
            out += {static_cast<char>(c.b), static_cast<char>(c.g), static_cast<char>(c.r),
                    static_cast<char>(c.a)};
        }
    }
    return out;
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
    PutBig(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    PutBig(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                            static_cast<uInt>(body.size()))));
}

// An 8-bit RGBA PNG with no filter and nothing but the three needed chunks.
std::string Png(const Picture& p, int size) {
    std::string raw;
    for (int y = 0; y < size; ++y) {
        raw.push_back('\0');  // filter: none
        for (int x = 0; x < size; ++x) {
            const Rgba c = p[y * size + x];
            raw += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b),
                    static_cast<char>(c.a)};
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                  9) != Z_OK)
        return {};
    packed.resize(packedSize);

    std::string header;
    PutBig(header, static_cast<uint32_t>(size));
    PutBig(header, static_cast<uint32_t>(size));
    header += {8, 6, 0, 0, 0};  // 8 bits, RGBA, deflate, standard filters, no interlace
    std::string out = "\x89PNG\r\n\x1a\n";
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", "");
    return out;
}

bool Write(const fs::path& path, const std::string& bytes) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (bytes.empty() || !out) {
        std::fprintf(stderr, "make-icon: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-icon <source tree>\n");
        return 2;
    }
    const fs::path root = argv[1];
    const Picture picture = Draw();
    bool ok = Write(root / "data/Data/Media/Numbolix.bmp", Bmp(picture));
    for (int size : kLauncherSizes) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        ok = Write(root / "packaging/icons" / name / "numbolix.png",
                   Png(Enlarge(picture, size), size)) &&
             ok;
    }
    return ok ? 0 : 1;
}
