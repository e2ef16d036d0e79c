// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Writes the font target's seeds: small .fon files of our own writer, each a
// grid byte followed by the file, so the fuzzer starts from fonts FreeType
// opens (one face, several faces, faces that do not fit a cell).
// usage: fuzz_font_seeds <folder>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "fon_writer.h"

namespace {
FonFace Face(const std::string& name, int width, int height) {
    FonFace face = MakeFonFace(name, width, height, height - 1);
    // A few glyphs with ink, so rendering and scaling have pixels to move.
    FillFonGlyph(face, 219);
    for (int i = 0; i < std::min(width, height); ++i) SetFonPixel(face, 'A', i, i);
    SetFonPixel(face, 255, width - 1, height - 1);
    return face;
}

bool Write(const std::string& path, unsigned char grid, const std::vector<FonFace>& faces) {
    std::string error;
    const std::vector<uint8_t> bytes = BuildFon(faces, error);
    if (bytes.empty()) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    std::ofstream out(path, std::ios::binary);
    out.put(static_cast<char>(grid));
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    // Grid byte: columns 8 << (bits 0-1), rows 8 << (bits 2-3), method bits 4-5.
    bool ok = Write(folder + "one_face_4x6", 0x35, {Face("Vier", 4, 6)});
    ok = Write(folder + "three_faces", 0x15,
               {Face("Klein", 2, 3), Face("Mittel", 4, 6), Face("Gross", 16, 16)}) &&
         ok;
    ok = Write(folder + "too_big_first", 0x2A, {Face("Breit", 12, 12), Face("Schmal", 2, 2)}) && ok;
    ok = Write(folder + "method_zero", 0x05, {Face("Null", 3, 5)}) && ok;
    return ok ? 0 : 1;
}
