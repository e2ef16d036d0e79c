// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "pcf_reader.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// Table type bits as they appear in each table-of-contents entry. FindTable matches a type word by
// exact equality with one of these, so an entry whose type word carries several bits matches none
// of them.
constexpr uint32_t kAccelerators = 1u << 1;
constexpr uint32_t kMetrics = 1u << 2;
constexpr uint32_t kBitmaps = 1u << 3;
constexpr uint32_t kEncodings = 1u << 5;
constexpr uint32_t kBdfAccelerators = 1u << 8;
// Format IDs sit above the low byte, which holds the byte order, bit order, padding and scan-unit
// flags; ReadMetrics masks those flags off with kFormatMask before comparing against this value.
constexpr uint32_t kCompressedMetrics = 0x100;
constexpr uint32_t kFormatMask = 0xFFFFFF00u;

// One table-of-contents entry from the file header; ParsePcf clamps size so that offset + size
// never passes the file's end.
struct Table {
    uint32_t type, format, size, offset;
};

// Reads one table with bounds checks; every read past the table's end fails
// the whole parse instead of touching memory outside the file image.
struct TableReader {
    // Refers into the caller's file image, so that vector must outlive the reader; pos is the next
    // byte to read and end is one past the table's last byte.
    const std::vector<uint8_t>& data;
    size_t pos, end;
    bool msb_first = false;
    // Once false it stays false, and every later read returns 0 without moving pos, so a caller
    // may read a whole record and test ok once afterwards.
    bool ok = true;

    // Fails when fewer than n bytes remain before end.
    bool Has(size_t n) {
        if (!ok || end - pos < n) ok = false;
        return ok;
    }
    // The format word that opens every table is little-endian whatever the table's byte order, so
    // it is read before msb_first is known.
    uint32_t U32Le() {
        if (!Has(4)) return 0;
        uint32_t v = uint32_t(data[pos]) | uint32_t(data[pos + 1]) << 8 |
                     uint32_t(data[pos + 2]) << 16 | uint32_t(data[pos + 3]) << 24;
        pos += 4;
        return v;
    }
    // Example: bytes 01 02 03 04 give 0x01020304 with msb_first and 0x04030201 without.
    uint32_t U32() {
        if (!Has(4)) return 0;
        uint32_t v = msb_first ? uint32_t(data[pos]) << 24 | uint32_t(data[pos + 1]) << 16 |
                                     uint32_t(data[pos + 2]) << 8 | uint32_t(data[pos + 3])
                               : uint32_t(data[pos]) | uint32_t(data[pos + 1]) << 8 |
                                     uint32_t(data[pos + 2]) << 16 | uint32_t(data[pos + 3]) << 24;
        pos += 4;
        return v;
    }
    // Reinterprets the same four bytes as two's complement, so 0xFFFFFFFF becomes -1.
    int32_t I32() { return static_cast<int32_t>(U32()); }
    uint16_t U16() {
        if (!Has(2)) return 0;
        auto v = static_cast<uint16_t>(msb_first ? data[pos] << 8 | data[pos + 1]
                                                 : data[pos] | data[pos + 1] << 8);
        pos += 2;
        return v;
    }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    uint8_t U8() {
        if (!Has(1)) return 0;
        return data[pos++];
    }
};

// A glyph's box relative to its origin on the baseline: left and right bound the inked columns,
// ascent counts rows above the baseline, descent rows below, advance is the step to the next
// glyph.
struct Metric {
    int left, right, advance, ascent, descent;
};

// Returns the first entry of the requested type; any later duplicate is ignored.
bool FindTable(const std::vector<Table>& tables, uint32_t type, Table& out) {
    for (const Table& t : tables) {
        if (t.type == type) {
            out = t;
            return true;
        }
    }
    return false;
}

// Each table repeats its format word (always little-endian) and then uses
// the byte order that word names.
TableReader OpenTable(const std::vector<uint8_t>& data, const Table& t, uint32_t& format) {
    // The reader's window is offset up to offset + size, both already checked against the file by
    // ParsePcf.
    TableReader r{data, t.offset, size_t(t.offset) + t.size};
    format = r.U32Le();
    // Bit 2 of the format word is the byte-order flag; set means most significant byte first.
    r.msb_first = (format & 4u) != 0;
    return r;
}

// Appends to out, so the caller passes an empty vector; returns false when a read runs short,
// leaving out with the metrics read so far.
bool ReadMetrics(const std::vector<uint8_t>& data, const Table& t, std::vector<Metric>& out) {
    uint32_t format = 0;
    TableReader r = OpenTable(data, t, format);
    if ((format & kFormatMask) == kCompressedMetrics) {
        // Compressed metrics store each of the five values in one byte offset by 0x80, so 0x80
        // reads as 0 and 0x7F as -1; the count is 16 bits here and 32 bits in the full form.
        const int count = r.U16();
        for (int i = 0; i < count && r.ok; ++i) {
            Metric m{};
            m.left = r.U8() - 0x80;
            m.right = r.U8() - 0x80;
            m.advance = r.U8() - 0x80;
            m.ascent = r.U8() - 0x80;
            m.descent = r.U8() - 0x80;
            out.push_back(m);
        }
    } else {
        const uint32_t count = r.U32();
        // Each full metric takes six 16-bit fields, 12 bytes, so a count the remaining bytes
        // cannot hold is refused before the vector grows.
        if (count > (r.end - r.pos) / 12) return false;
        for (uint32_t i = 0; i < count && r.ok; ++i) {
            Metric m{};
            m.left = r.I16();
            m.right = r.I16();
            m.advance = r.I16();
            m.ascent = r.I16();
            m.descent = r.I16();
            r.U16();  // attributes
            out.push_back(m);
        }
    }
    return r.ok;
}

// Takes only the font-wide ascent and descent; both accelerator table forms start with this
// layout.
bool ReadFontExtent(const std::vector<uint8_t>& data, const Table& t, int& ascent, int& descent) {
    uint32_t format = 0;
    TableReader r = OpenTable(data, t, format);
    // Eight one-byte fields precede the font ascent.
    for (int i = 0; i < 8; ++i) r.U8();  // flags and padding
    ascent = r.I32();
    descent = r.I32();
    return r.ok;
}

// Brings the glyph bits to most-significant-bit-first, byte by byte.
void NormaliseBits(std::vector<uint8_t>& bits, uint32_t format) {
    // Bit 3 of the format is the bit-order flag and bit 2 the byte-order flag.
    const bool msb_bit = (format & 8u) != 0;
    const bool msb_byte = (format & 4u) != 0;
    // Least significant bit first: each byte is mirrored so bit 0 moves to bit 7, e.g. 0x01
    // becomes 0x80 and 0x06 becomes 0x60.
    if (!msb_bit) {
        for (uint8_t& b : bits) {
            uint8_t v = 0;
            for (int i = 0; i < 8; ++i) v = static_cast<uint8_t>(v | ((b >> i) & 1) << (7 - i));
            b = v;
        }
    }
    // Bits 4 and 5 of the format give the scan unit as a power of two bytes: 0 means 1 byte, 2
    // means 4 bytes.
    const size_t unit = size_t(1) << ((format >> 4) & 3u);
    // When bit and byte order disagree, the bytes inside each scan unit are reversed as well,
    // giving bytes in reading order; one-byte units need no swap, and a trailing partial unit is
    // left as it is.
    if (msb_bit != msb_byte && unit > 1) {
        for (size_t i = 0; i + unit <= bits.size(); i += unit) {
            std::reverse(bits.begin() + static_cast<std::ptrdiff_t>(i),
                         bits.begin() + static_cast<std::ptrdiff_t>(i + unit));
        }
    }
}

}  // namespace

bool ParsePcf(const std::vector<uint8_t>& data, PcfFont& font, std::string& error) {
    // Resets the output first, so no field from an earlier call survives into this one.
    font = PcfFont{};
    TableReader head{data, 0, data.size()};
    // The file must open with the PCF magic number, compared as a little-endian word.
    if (head.U32Le() != 0x70636601u) {
        error = "not a PCF file";
        return false;
    }
    const uint32_t count = head.U32Le();
    // More than 64 entries is refused outright, which caps the table-of-contents loop for a
    // malformed header.
    if (!head.ok || count > 64) {
        error = "bad table count";
        return false;
    }
    std::vector<Table> tables;
    for (uint32_t i = 0; i < count; ++i) {
        Table t{head.U32Le(), head.U32Le(), head.U32Le(), head.U32Le()};
        // An offset equal to the file size passes and yields a zero-length table whose first read
        // fails.
        if (!head.ok || t.offset > data.size()) {
            error = "table outside the file";
            return false;
        }
        // Some writers overstate the size of the last table; its reads are
        // bounded by the file's end all the same.
        if (t.size > data.size() - t.offset) t.size = static_cast<uint32_t>(data.size() - t.offset);
        tables.push_back(t);
    }

    Table metrics_table{}, bitmaps_table{}, encodings_table{}, accel_table{};
    // These three tables are required; accelerators are optional.
    if (!FindTable(tables, kMetrics, metrics_table) ||
        !FindTable(tables, kBitmaps, bitmaps_table) ||
        !FindTable(tables, kEncodings, encodings_table)) {
        error = "metrics, bitmaps or encodings missing";
        return false;
    }
    std::vector<Metric> metrics;
    // An empty metrics table is refused because no glyph could be mapped.
    if (!ReadMetrics(data, metrics_table, metrics) || metrics.empty()) {
        error = "bad metrics table";
        return false;
    }

    int font_ascent = 0, font_descent = 0;
    // The BDF accelerator table is preferred when both forms exist. Without either, the extent
    // falls back to the largest ascent and descent over all glyphs, starting from 0 so negative
    // values never win.
    if (FindTable(tables, kBdfAccelerators, accel_table) ||
        FindTable(tables, kAccelerators, accel_table)) {
        if (!ReadFontExtent(data, accel_table, font_ascent, font_descent)) {
            error = "bad accelerator table";
            return false;
        }
    } else {
        for (const Metric& m : metrics) {
            font_ascent = std::max(font_ascent, m.ascent);
            font_descent = std::max(font_descent, m.descent);
        }
    }

    // Glyph index for each code 0..255.
    std::array<int, 256> glyph_of{};
    // -1 marks a code with no glyph; codes outside the encoding's range keep it.
    glyph_of.fill(-1);
    {
        uint32_t format = 0;
        TableReader r = OpenTable(data, encodings_table, format);
        // Fields in file order: first and last second byte, first and last first byte, then the
        // default character.
        const int min2 = r.I16(), max2 = r.I16(), min1 = r.I16(), max1 = r.I16();
        r.I16();  // default char
        if (!r.ok || min2 > max2 || min1 > max1 || min2 < 0 || max2 > 255 || min1 < 0 ||
            max1 > 255) {
            error = "bad encodings table";
            return false;
        }
        // Only the first byte-1 row can hold codes 0..255.
        if (min1 == 0) {
            // The index array runs row by first byte, each row spanning min2..max2, so with min1
            // at 0 the entry for code c is the (c - min2)th 16-bit value after the header; e.g.
            // min2 = 32 puts code 65 at index 33.
            for (int c = min2; c <= max2; ++c) {
                // A copy, so each lookup starts from the array's base position and the header
                // reader stays where it is.
                TableReader e = r;
                e.pos = r.pos + size_t(c - min2) * 2;
                const uint16_t g = e.U16();
                if (!e.ok) {
                    error = "encodings table too short";
                    return false;
                }
                // 0xFFFF is the no-glyph marker; an index beyond the metrics count is also left at
                // -1.
                if (g != 0xFFFF && g < metrics.size()) glyph_of[static_cast<size_t>(c)] = g;
            }
        }
    }

    // Bitmaps.
    uint32_t bitmap_format = 0;
    TableReader br = OpenTable(data, bitmaps_table, bitmap_format);
    const uint32_t glyph_count = br.U32();
    // The glyph count must equal the metrics count because offsets and metrics are indexed by the
    // same glyph numbers; the division by 4 refuses a count whose offsets could not fit.
    if (!br.ok || glyph_count != metrics.size() || glyph_count > (br.end - br.pos) / 4) {
        error = "bad bitmaps table";
        return false;
    }
    std::vector<uint32_t> offsets(glyph_count);
    for (uint32_t& o : offsets) o = br.U32();
    // Four totals follow, one per row padding of 1, 2, 4 or 8 bytes; the low two format bits pick
    // the one that matches the stored bits.
    std::array<uint32_t, 4> sizes{};
    for (uint32_t& s : sizes) s = br.U32();
    const uint32_t bits_size = sizes[bitmap_format & 3u];
    if (!br.ok || bits_size > br.end - br.pos) {
        error = "bitmaps outside the table";
        return false;
    }
    // Copies only the bitmap bytes so NormaliseBits can rewrite them without touching the file
    // image.
    std::vector<uint8_t> bits(data.begin() + static_cast<std::ptrdiff_t>(br.pos),
                              data.begin() + static_cast<std::ptrdiff_t>(br.pos + bits_size));
    NormaliseBits(bits, bitmap_format);
    // Row padding in bytes, from the same low two format bits.
    const size_t pad = size_t(1) << (bitmap_format & 3u);

    // The cell is as wide as the widest advance among glyphs mapped to codes 0..255, so glyphs
    // reachable only through other encodings do not widen it.
    int cell_width = 0;
    for (int g : glyph_of) {
        if (g >= 0) cell_width = std::max(cell_width, metrics[static_cast<size_t>(g)].advance);
    }
    const int cell_height = font_ascent + font_descent;
    // Both sides must lie in 1..256; a zero width means no code 0..255 maps to a glyph with a
    // positive advance.
    if (cell_width <= 0 || cell_height <= 0 || cell_width > 256 || cell_height > 256) {
        error = "no usable glyphs in codes 0..255";
        return false;
    }
    font.cell_width = cell_width;
    font.cell_height = cell_height;
    font.ascent = font_ascent;
    font.pixels.assign(size_t(256) * size_t(cell_width) * size_t(cell_height), 0);
    font.present.assign(256, false);

    for (size_t code = 0; code < 256; ++code) {
        const int g = glyph_of[code];
        if (g < 0) continue;
        const Metric& m = metrics[static_cast<size_t>(g)];
        // Inked size of the glyph; a zero width or height gives a cell marked present but blank.
        const int w = m.right - m.left, h = m.ascent + m.descent;
        if (w < 0 || h < 0) {
            error = "negative glyph size";
            return false;
        }
        // Bytes per stored row: the inked width rounded up to whole bytes, then up to the padding.
        // Example: w = 10 with pad = 4 gives 2 bytes, rounded to 4.
        const size_t row_bytes = ((size_t(w) + 7) / 8 + pad - 1) / pad * pad;
        const size_t start = offsets[static_cast<size_t>(g)];
        // The glyph's rows must lie inside the copied bitmap bytes before any pixel is read.
        if (start > bits.size() || row_bytes * size_t(h) > bits.size() - start) {
            error = "glyph bitmap outside the table";
            return false;
        }
        font.present[code] = true;
        for (int y = 0; y < h; ++y) {
            // Places the glyph against the shared baseline. Example: font ascent 12 and glyph
            // ascent 10 put the glyph's row 0 at cell row 2; rows and columns falling outside the
            // cell are clipped rather than failing.
            const int cy = font_ascent - m.ascent + y;
            if (cy < 0 || cy >= cell_height) continue;
            for (int x = 0; x < w; ++x) {
                // The left bearing shifts the inked columns from the cell's left edge.
                const int cx = m.left + x;
                if (cx < 0 || cx >= cell_width) continue;
                const uint8_t byte = bits[start + size_t(y) * row_bytes + size_t(x) / 8];
                // Bits are most significant first after NormaliseBits, so column x is bit 7 - x %
                // 8 of its byte.
                if ((byte >> (7 - x % 8)) & 1) {
                    font.pixels[(code * size_t(cell_height) + size_t(cy)) * size_t(cell_width) +
                                size_t(cx)] = 1;
                }
            }
        }
    }
    return true;
}

// Reads the whole file into memory, hands it to ParsePcf and prefixes any parse error with the
// path.
bool ReadPcf(const std::string& path, PcfFont& font, std::string& error) {
    // gzopen reads plain files unchanged, so one path serves both forms.
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot open " + path;
        return false;
    }
    std::vector<uint8_t> data;
    std::array<uint8_t, 65536> chunk{};
    for (;;) {
        // Inflates 64 KiB at a time; gzread returns 0 at the end and a negative count on error.
        const int n = gzread(file, chunk.data(), static_cast<unsigned>(chunk.size()));
        if (n < 0) {
            gzclose(file);
            error = "cannot read " + path;
            return false;
        }
        if (n == 0) break;
        data.insert(data.end(), chunk.begin(), chunk.begin() + n);
        // Stops once more than 64 MiB has been read, so an oversized or endless stream cannot grow
        // the buffer without bound.
        if (data.size() > (size_t(64) << 20)) {
            gzclose(file);
            error = path + " is too large for a bitmap font";
            return false;
        }
    }
    gzclose(file);
    if (!ParsePcf(data, font, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}
