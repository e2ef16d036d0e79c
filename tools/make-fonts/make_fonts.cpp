// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Builds the shipped data files: the two code page 437 bitmap fonts from the
// Terminus PCF files of xfonts-terminus-dos, and the text-mode palettes.
// Output depends on the inputs only, so a rerun reproduces the committed files.
//
// usage: make-fonts OUT_DIR [PCF_DIR]
//   writes OUT_DIR/Data/Fonts/{ASCII,NewDOS}.fon and OUT_DIR/Data/Palettes/*.dat
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fon_writer.h"
#include "pcf_reader.h"

namespace {

// Every size Terminus offers; pixel heights, ascending so that a console picking
// the largest face that fits its cell meets them smallest first.
const int kSizes[] = {12, 14, 16, 18, 20, 22, 24, 28, 32};

const char* const kCopyright = "Glyphs (c) Dimitar Toshkov Zhekov, SIL OFL 1.1";

struct Rgb {
    int r, g, b;
};

struct PaletteFile {
    const char* name;
    Rgb colours[16];
};

// Entry 14 is the blink colour and entry 15 the colour the glyphs are drawn
// in, so every palette keeps 15 near white and 14 far from the others.
const PaletteFile kPalettes[] = {
    {"EGA.dat",
     {{0, 0, 0},
      {0, 0, 170},
      {0, 170, 0},
      {0, 170, 170},
      {170, 0, 0},
      {170, 0, 170},
      {170, 85, 0},
      {170, 170, 170},
      {85, 85, 85},
      {85, 85, 255},
      {85, 255, 85},
      {85, 255, 255},
      {255, 85, 85},
      {255, 85, 255},
      {255, 255, 85},
      {255, 255, 255}}},
    {"Pastell.dat",
     {{32, 32, 40},
      {90, 110, 170},
      {100, 160, 110},
      {100, 165, 170},
      {180, 100, 100},
      {165, 110, 170},
      {175, 140, 95},
      {190, 190, 195},
      {110, 110, 120},
      {150, 170, 230},
      {160, 220, 160},
      {160, 220, 225},
      {235, 160, 160},
      {225, 170, 230},
      {245, 235, 150},
      {250, 250, 245}}},
    {"Kontrast.dat",
     {{0, 0, 0},
      {0, 0, 255},
      {0, 200, 0},
      {0, 200, 200},
      {220, 0, 0},
      {200, 0, 200},
      {200, 100, 0},
      {200, 200, 200},
      {100, 100, 100},
      {100, 150, 255},
      {0, 255, 0},
      {0, 255, 255},
      {255, 60, 60},
      {255, 0, 255},
      {255, 255, 0},
      {255, 255, 255}}},
};

bool WriteText(const std::filesystem::path& path, const std::string& text) {
    FILE* file = std::fopen(path.string().c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

uint8_t& Pixel(PcfFont& f, int code, int x, int y) {
    return f.pixels[(size_t(code) * size_t(f.cell_height) + size_t(y)) * size_t(f.cell_width) +
                    size_t(x)];
}

// Terminus draws NUL as a dotted box and lacks the bullet (7) and the beamed
// notes (14). A code page 437 screen shows NUL blank; the bullet is the hole
// of the inverse bullet (8); the beamed notes are the single note (13), whose
// Terminus picture already has the closed beam, with its stem and head
// repeated under the beam's right end.
bool CompleteCodePage(PcfFont& f, std::string& error) {
    const int w = f.cell_width, h = f.cell_height;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) Pixel(f, 0, x, y) = 0;
    }
    f.present[0] = true;
    if (!f.present[7] && f.present[8]) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) Pixel(f, 7, x, y) = Pixel(f, 8, x, y) != 0 ? 0 : 1;
        }
        f.present[7] = true;
    }
    if (!f.present[14] && f.present[13]) {
        // The beam's right end is the note's rightmost ink; the beam ends at
        // the lowest row that reaches it.
        int beam_right = -1, beam_bottom = -1;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (Pixel(f, 13, x, y) != 0 && x > beam_right) beam_right = x;
            }
        }
        for (int y = 0; y < h && beam_right >= 0; ++y) {
            if (Pixel(f, 13, beam_right, y) != 0) beam_bottom = y;
        }
        int stem_right = -1;
        if (beam_bottom + 1 < h) {
            for (int x = 0; x < w; ++x) {
                if (Pixel(f, 13, x, beam_bottom + 1) != 0) stem_right = x;
            }
        }
        if (stem_right >= 0 && beam_right > stem_right) {
            const int dx = beam_right - stem_right;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const bool own = Pixel(f, 13, x, y) != 0;
                    const bool repeated =
                        y > beam_bottom && x - dx >= 0 && Pixel(f, 13, x - dx, y) != 0;
                    Pixel(f, 14, x, y) = own || repeated ? 1 : 0;
                }
            }
            f.present[14] = true;
        }
    }
    for (int code = 0; code < 256; ++code) {
        if (!f.present[static_cast<size_t>(code)]) {
            error = "no glyph for code " + std::to_string(code);
            return false;
        }
    }
    return true;
}

bool MakeFont(const std::string& pcf_dir, char weight_letter, const std::string& face_name,
              int weight, const std::filesystem::path& out, std::string& error) {
    std::vector<FonFace> faces;
    for (int size : kSizes) {
        const std::string path =
            pcf_dir + "/ter-u" + std::to_string(size) + weight_letter + "_ibm437.pcf.gz";
        PcfFont pcf;
        if (!ReadPcf(path, pcf, error)) return false;
        if (!CompleteCodePage(pcf, error)) {
            error.insert(0, path + ": ");
            return false;
        }
        FonFace face = MakeFonFace(face_name, pcf.cell_width, pcf.cell_height, pcf.ascent);
        face.copyright = kCopyright;
        face.weight = weight;
        face.pixels = pcf.pixels;
        faces.push_back(face);
    }
    return SaveFon(out.string(), faces, error);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: make-fonts OUT_DIR [PCF_DIR]\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::string pcf_dir = argc == 3 ? argv[2] : "/usr/share/fonts/X11/misc";
    const std::filesystem::path fonts = out / "Data" / "Fonts";
    const std::filesystem::path palettes = out / "Data" / "Palettes";
    std::error_code ec;
    std::filesystem::create_directories(fonts, ec);
    std::filesystem::create_directories(palettes, ec);

    std::string error;
    if (!MakeFont(pcf_dir, 'n', "ASCII", 400, fonts / "ASCII.fon", error) ||
        !MakeFont(pcf_dir, 'b', "NewDOS", 700, fonts / "NewDOS.fon", error)) {
        std::fprintf(stderr, "make-fonts: %s\n", error.c_str());
        return 1;
    }
    for (const PaletteFile& p : kPalettes) {
        std::string text;
        for (const Rgb& c : p.colours) {
            text +=
                std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "\n";
        }
        if (!WriteText(palettes / p.name, text)) {
            std::fprintf(stderr, "make-fonts: cannot write %s\n", (palettes / p.name).c_str());
            return 1;
        }
    }
    return 0;
}
