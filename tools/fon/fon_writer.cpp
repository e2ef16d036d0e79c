// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "fon_writer.h"

#include <cstdio>

#include "base.h"

namespace {

constexpr int kGlyphs = 256;
constexpr uint16_t kRtFontDir = 0x8007;
constexpr uint16_t kRtFont = 0x8008;
constexpr size_t kFntHeaderV2 = 118;
constexpr size_t kFntHeaderV3 = 148;
constexpr size_t kFaceNameOffsetField = 105;

void Put8(std::vector<uint8_t>& b, unsigned v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
}
void Put16(std::vector<uint8_t>& b, unsigned v) {
    Put8(b, v);
    Put8(b, v >> 8);
}
void Put32(std::vector<uint8_t>& b, unsigned long v) {
    Put16(b, static_cast<unsigned>(v & 0xFFFF));
    Put16(b, static_cast<unsigned>(v >> 16));
}
void PutText(std::vector<uint8_t>& b, const std::string& s) {
    for (char c : s) Put8(b, static_cast<unsigned char>(c));
}
void PadTo(std::vector<uint8_t>& b, size_t size) {
    if (b.size() < size) b.resize(size, 0);
}

bool Printable(const std::string& s) {
    for (char c : s) {
        if (c < 0x20 || c > 0x7E) return false;
    }
    return true;
}

bool CheckFace(const FonFace& f, std::string& error) {
    const std::string who = "face '" + f.name + "': ";
    if (f.name.empty() || f.name.size() > 31 || !Printable(f.name)) {
        error = who + "name must be 1..31 printable ASCII characters";
    } else if (f.copyright.size() > 59 || !Printable(f.copyright)) {
        error = who + "copyright must be at most 59 printable ASCII characters";
    } else if (f.width < 1 || f.width > 256 || f.height < 1 || f.height > 256) {
        error = who + "width and height must be 1..256";
    } else if (f.ascent < 1 || f.ascent > f.height) {
        error = who + "ascent must be 1..height";
    } else if (f.weight < 1 || f.weight > 1000) {
        error = who + "weight must be 1..1000";
    } else if (f.pixels.size() != size_t(kGlyphs) * size_t(f.width) * size_t(f.height)) {
        error = who + "pixels must hold 256 * width * height values";
    } else {
        return true;
    }
    return false;
}

// One FNT resource. Glyph bitmaps are stored in byte columns of `height`
// rows each, leftmost pixel in the top bit; a blank glyph after the 256 real
// ones backs the table's closing entry.
std::vector<uint8_t> BuildFnt(const FonFace& f) {
    const size_t columns = (size_t(f.width) + 7) / 8;
    const size_t glyph_bytes = columns * size_t(f.height);
    const size_t entries = kGlyphs + 1;
    bool v3 = false;
    size_t header = kFntHeaderV2, entry_size = 4;
    size_t bits_offset = header + entries * entry_size;
    size_t name_offset = bits_offset + entries * glyph_bytes;
    if (name_offset + f.name.size() + 1 > 0xFFFF) {
        // Version 2 glyph offsets are 16 bits wide.
        v3 = true;
        header = kFntHeaderV3;
        entry_size = 6;
        bits_offset = header + entries * entry_size;
        name_offset = bits_offset + entries * glyph_bytes;
    }
    const size_t file_size = name_offset + f.name.size() + 1;

    std::vector<uint8_t> b;
    b.reserve(file_size);
    Put16(b, v3 ? 0x300 : 0x200);
    Put32(b, file_size);
    PutText(b, f.copyright);
    PadTo(b, 66);
    Put16(b, 0);  // raster font
    Put16(b, static_cast<unsigned>((f.height * 72 + 48) / 96 > 0 ? (f.height * 72 + 48) / 96 : 1));
    Put16(b, 96);  // vertical resolution
    Put16(b, 96);  // horizontal resolution
    Put16(b, static_cast<unsigned>(f.ascent));
    Put16(b, 0);  // internal leading
    Put16(b, 0);  // external leading
    Put8(b, 0);   // italic
    Put8(b, 0);   // underline
    Put8(b, 0);   // strike-out
    Put16(b, static_cast<unsigned>(f.weight));
    Put8(b, 255);  // OEM charset: codes are not translated
    Put16(b, static_cast<unsigned>(f.width));
    Put16(b, static_cast<unsigned>(f.height));
    Put8(b, 0x30);                             // modern family; low bit clear = fixed pitch
    Put16(b, static_cast<unsigned>(f.width));  // average width
    Put16(b, static_cast<unsigned>(f.width));  // maximum width
    Put8(b, 0);                                // first char
    Put8(b, 255);                              // last char
    Put8(b, '?');                              // default char, relative to the first
    Put8(b, ' ');                              // break char
    Put16(b, static_cast<unsigned>((columns + 1) & ~size_t(1)));
    Put32(b, 0);  // no device name
    Put32(b, name_offset);
    Put32(b, 0);  // bits pointer, set by the loader
    Put32(b, bits_offset);
    Put8(b, 0);
    if (v3) {
        Put32(b, 0x0011);  // fixed width, one colour
        Put16(b, 0);
        Put16(b, 0);
        Put16(b, 0);
        Put32(b, 0);  // no colour table
        PadTo(b, kFntHeaderV3);
    }
    for (size_t c = 0; c < entries; ++c) {
        Put16(b, static_cast<unsigned>(f.width));
        const size_t offset = bits_offset + c * glyph_bytes;
        if (v3) {
            Put32(b, offset);
        } else {
            Put16(b, static_cast<unsigned>(offset));
        }
    }
    for (size_t c = 0; c < size_t(kGlyphs); ++c) {
        for (size_t col = 0; col < columns; ++col) {
            for (size_t y = 0; y < size_t(f.height); ++y) {
                unsigned byte = 0;
                for (size_t bit = 0; bit < 8; ++bit) {
                    const size_t x = col * 8 + bit;
                    if (x >= size_t(f.width)) break;
                    if (f.pixels[(c * size_t(f.height) + y) * size_t(f.width) + x] != 0) {
                        byte |= 0x80u >> bit;
                    }
                }
                Put8(b, byte);
            }
        }
    }
    PadTo(b, name_offset);
    PutText(b, f.name);
    Put8(b, 0);
    return b;
}

// The font directory: a count, then per font its resource ordinal, the FNT
// header up to the face-name field, a reserved double word, an empty device
// name and the face name.
std::vector<uint8_t> BuildFontDir(const std::vector<std::vector<uint8_t>>& fnts,
                                  const std::vector<FonFace>& faces) {
    std::vector<uint8_t> b;
    Put16(b, static_cast<unsigned>(fnts.size()));
    for (size_t i = 0; i < fnts.size(); ++i) {
        Put16(b, static_cast<unsigned>(i + 1));
        b.insert(b.end(), fnts[i].begin(), fnts[i].begin() + kFaceNameOffsetField + 4);
        Put32(b, 0);
        Put8(b, 0);
        PutText(b, faces[i].name);
        Put8(b, 0);
    }
    return b;
}

std::string ModuleName(const std::string& face_name) {
    std::string m;
    for (char c : face_name) {
        c = UpperAscii(c);
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) m += c;
        if (m.size() == 8) break;
    }
    return m.empty() ? "FONT" : m;
}

size_t AlignUp(size_t v, unsigned shift) {
    const size_t unit = size_t(1) << shift;
    return (v + unit - 1) / unit * unit;
}

}  // namespace

FonFace MakeFonFace(const std::string& name, int width, int height, int ascent) {
    FonFace f;
    f.name = name;
    f.width = width;
    f.height = height;
    f.ascent = ascent;
    if (width > 0 && height > 0 && width <= 256 && height <= 256) {
        f.pixels.assign(size_t(kGlyphs) * size_t(width) * size_t(height), 0);
    }
    return f;
}

void SetFonPixel(FonFace& face, int code, int x, int y, bool ink) {
    if (code < 0 || code >= kGlyphs || x < 0 || x >= face.width || y < 0 || y >= face.height) {
        return;
    }
    const size_t at =
        (size_t(code) * size_t(face.height) + size_t(y)) * size_t(face.width) + size_t(x);
    if (at < face.pixels.size()) face.pixels[at] = ink ? 1 : 0;
}

void FillFonGlyph(FonFace& face, int code) {
    for (int y = 0; y < face.height; ++y) {
        for (int x = 0; x < face.width; ++x) SetFonPixel(face, code, x, y);
    }
}

std::vector<uint8_t> BuildFon(const std::vector<FonFace>& faces, std::string& error) {
    if (faces.empty() || faces.size() > 255) {
        error = "a font file holds 1..255 faces";
        return {};
    }
    for (const FonFace& f : faces) {
        if (!CheckFace(f, error)) return {};
    }
    std::vector<std::vector<uint8_t>> fnts;
    fnts.reserve(faces.size());
    for (const FonFace& f : faces) fnts.push_back(BuildFnt(f));
    const std::vector<uint8_t> fontdir = BuildFontDir(fnts, faces);
    const std::string module = ModuleName(faces[0].name);
    std::string description = "FONTRES 100,96,96 : " + faces[0].name;
    if (description.size() > 255) description.resize(255);

    // Tables between the NE header and the resources, offsets relative to the NE header.
    constexpr size_t kNe = 0x40;
    constexpr size_t kNeHeader = 0x40;
    const size_t resource_table = kNeHeader;
    const size_t resource_table_size = 2 + (8 + 12) + (8 + 12 * faces.size()) + 2 + 8 + 1;
    const size_t resident_names = resource_table + resource_table_size;
    const size_t resident_names_size = 1 + module.size() + 2 + 1;
    const size_t module_refs = resident_names + resident_names_size;
    const size_t imported_names = module_refs;
    const size_t entry_table = imported_names + 1;
    const size_t entry_table_size = 2;
    const size_t nonresident_names = kNe + entry_table + entry_table_size;  // absolute
    const size_t nonresident_size = 1 + description.size() + 2 + 1;
    const size_t tables_end = nonresident_names + nonresident_size;

    // The smallest alignment that lets every resource offset and length fit in 16 bits.
    unsigned shift = 4;
    std::vector<size_t> offsets;
    for (;; ++shift) {
        if (shift > 16) {
            error = "faces too large for one font file";
            return {};
        }
        offsets.clear();
        size_t at = AlignUp(tables_end, shift);
        bool fits = true;
        offsets.push_back(at);
        at = AlignUp(at + fontdir.size(), shift);
        fits = fits && AlignUp(fontdir.size(), shift) >> shift <= 0xFFFF;
        for (const auto& fnt : fnts) {
            offsets.push_back(at);
            fits = fits && AlignUp(fnt.size(), shift) >> shift <= 0xFFFF;
            at = AlignUp(at + fnt.size(), shift);
        }
        fits = fits && offsets.back() >> shift <= 0xFFFF;
        if (fits) break;
    }

    std::vector<uint8_t> b;
    // DOS header with no stub program; only the magic and the NE pointer matter.
    Put16(b, 0x5A4D);  // "MZ"
    Put16(b, 0x40);    // bytes on the last page
    Put16(b, 1);       // pages
    Put16(b, 0);       // relocations
    Put16(b, 4);       // header paragraphs
    Put16(b, 0);       // minimum extra paragraphs
    Put16(b, 0xFFFF);  // maximum extra paragraphs
    Put16(b, 0);       // SS
    Put16(b, 0xB8);    // SP
    PadTo(b, 0x18);
    Put16(b, 0x40);  // relocation table offset: a new-style executable
    PadTo(b, 0x3C);
    Put32(b, kNe);

    // NE header.
    PutText(b, "NE");
    Put8(b, 5);  // linker version
    Put8(b, 10);
    Put16(b, static_cast<unsigned>(entry_table));
    Put16(b, static_cast<unsigned>(entry_table_size));
    Put32(b, 0);       // CRC
    Put16(b, 0x8000);  // library module
    Put16(b, 0);       // automatic data segment
    Put16(b, 0);       // heap
    Put16(b, 0);       // stack
    Put32(b, 0);       // CS:IP
    Put32(b, 0);       // SS:SP
    Put16(b, 0);       // segments
    Put16(b, 0);       // module references
    Put16(b, static_cast<unsigned>(nonresident_size));
    Put16(b, static_cast<unsigned>(resource_table));  // segment table (empty)
    Put16(b, static_cast<unsigned>(resource_table));
    Put16(b, static_cast<unsigned>(resident_names));
    Put16(b, static_cast<unsigned>(module_refs));
    Put16(b, static_cast<unsigned>(imported_names));
    Put32(b, nonresident_names);
    Put16(b, 0);  // movable entries
    Put16(b, shift);
    Put16(b, static_cast<unsigned>(1 + faces.size()));  // resource segments
    Put8(b, 2);                                         // Windows
    Put8(b, 0);
    Put16(b, 0);  // gangload area
    Put16(b, 0);
    Put16(b, 0);      // minimum code swap
    Put16(b, 0x300);  // expected Windows version
    PadTo(b, kNe + kNeHeader);

    // Resource table: the font directory (named "FONTDIR"), then the fonts.
    const size_t resource_names = resource_table_size - 8 - 1;
    const unsigned nameinfo_flags = 0x0C50;  // moveable, shareable, preloaded
    Put16(b, shift);
    Put16(b, kRtFontDir);
    Put16(b, 1);
    Put32(b, 0);
    Put16(b, static_cast<unsigned>(offsets[0] >> shift));
    Put16(b, static_cast<unsigned>(AlignUp(fontdir.size(), shift) >> shift));
    Put16(b, nameinfo_flags);
    Put16(b, static_cast<unsigned>(resource_names));
    Put32(b, 0);
    Put16(b, kRtFont);
    Put16(b, static_cast<unsigned>(faces.size()));
    Put32(b, 0);
    for (size_t i = 0; i < fnts.size(); ++i) {
        Put16(b, static_cast<unsigned>(offsets[i + 1] >> shift));
        Put16(b, static_cast<unsigned>(AlignUp(fnts[i].size(), shift) >> shift));
        Put16(b, 0x1C30);  // moveable, shareable, discardable
        Put16(b, static_cast<unsigned>(0x8000 + i + 1));
        Put32(b, 0);
    }
    Put16(b, 0);
    Put8(b, 7);
    PutText(b, "FONTDIR");
    Put8(b, 0);

    // Resident names: the module name.
    Put8(b, static_cast<unsigned>(module.size()));
    PutText(b, module);
    Put16(b, 0);
    Put8(b, 0);
    Put8(b, 0);   // imported names
    Put16(b, 0);  // entry table: no bundles

    // Non-resident names: the description Windows reads a font's resolution from.
    Put8(b, static_cast<unsigned>(description.size()));
    PutText(b, description);
    Put16(b, 0);
    Put8(b, 0);
    if (b.size() != tables_end) {
        error = "internal layout error";
        return {};
    }

    PadTo(b, offsets[0]);
    b.insert(b.end(), fontdir.begin(), fontdir.end());
    for (size_t i = 0; i < fnts.size(); ++i) {
        PadTo(b, offsets[i + 1]);
        b.insert(b.end(), fnts[i].begin(), fnts[i].end());
    }
    // The last resource's length is rounded up to the alignment: the file must reach that far.
    PadTo(b, AlignUp(b.size(), shift));
    return b;
}

bool SaveFon(const std::string& path, const std::vector<FonFace>& faces, std::string& error) {
    const std::vector<uint8_t> bytes = BuildFon(faces, error);
    if (bytes.empty()) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot create " + path;
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
