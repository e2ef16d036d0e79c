// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The message box's text layout against its rules. Input: two bytes of wrap
// width (signed, little-endian), then the text. Properties: no line is longer
// than the width (at least 1); `longest` is the longest line; the lines give
// back the text (carriage returns dropped, tabs as eight blanks) when every
// break is read as a dropped blank or a hard cut at the width; each break is
// the last blank within the width, or a hard cut when there is none; the
// measuring counts line feeds and the longest raw line.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "widgets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int width = static_cast<int16_t>(static_cast<uint16_t>(data[0] | (data[1] << 8)));
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    const size_t limit = static_cast<size_t>(std::max(width, 1));

    std::vector<std::string> lines = {"stale"};
    int longest = -1;
    Glyphbox_LayoutText(text, lines, width, longest);
    const std::string details = "width " + std::to_string(width) + " text " + FuzzQuote(text);

    size_t widest = 0;
    for (const std::string& line : lines) {
        FUZZ_CHECK(line.size() <= limit, details + " line " + FuzzQuote(line));
        widest = std::max(widest, line.size());
    }
    FUZZ_CHECK(longest == static_cast<int>(widest), details);

    std::string flat;
    for (const char c : text) {
        if (c == '\t') {
            flat += "        ";
        } else if (c != '\r') {
            flat += c;
        }
    }
    // Walk the flat text's lines and match the layout's lines against them.
    size_t next = 0;  // the layout line to match
    size_t start = 0;
    while (true) {
        const size_t newline = flat.find('\n', start);
        const std::string whole =
            flat.substr(start, newline == std::string::npos ? newline : newline - start);
        std::string rest = whole;
        while (true) {
            FUZZ_CHECK(next < lines.size(), details + " missing lines");
            const std::string& piece = lines[next++];
            FUZZ_CHECK(rest.compare(0, piece.size(), piece) == 0,
                       details + " line " + FuzzQuote(piece) + " rest " + FuzzQuote(rest));
            if (rest.size() <= limit) {
                FUZZ_CHECK(piece.size() == rest.size(),
                           details + " short line " + FuzzQuote(piece));
                break;
            }
            // Where the last blank at positions 1 to limit is, the break must be.
            size_t blank = limit;
            while (blank > 0 && rest[blank] != ' ') --blank;
            if (blank > 0) {
                FUZZ_CHECK(piece.size() == blank, details + " break " + FuzzQuote(piece));
                rest.erase(0, blank + 1);
            } else {
                FUZZ_CHECK(piece.size() == limit, details + " cut " + FuzzQuote(piece));
                rest.erase(0, limit);
            }
        }
        if (newline == std::string::npos) break;
        start = newline + 1;
    }
    FUZZ_CHECK(next == lines.size(), details + " extra lines");

    int breaks = -1;
    int raw = -1;
    Glyphbox_MeasureText(text, breaks, raw);
    size_t feeds = 0;
    size_t rawLongest = 0;
    size_t from = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            rawLongest = std::max(rawLongest, i - from);
            from = i + 1;
            if (i < text.size()) ++feeds;
        }
    }
    FUZZ_CHECK(breaks == static_cast<int>(feeds) && raw == static_cast<int>(rawLongest), details);
    return 0;
}
