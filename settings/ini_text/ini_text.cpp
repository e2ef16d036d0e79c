// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "ini_text.h"

#include <cstdint>

#include "base.h"

namespace {

constexpr std::string_view kBlanks = " \t";

size_t SkipBlanks(std::string_view text, size_t from) {
    size_t at = text.find_first_not_of(kBlanks, from);
    return at == std::string_view::npos ? text.size() : at;
}

// One past the last non-blank in [from, to).
size_t BackOverBlanks(std::string_view text, size_t from, size_t to) {
    while (to > from && (text[to - 1] == ' ' || text[to - 1] == '\t')) --to;
    return to;
}

std::string_view Trim(std::string_view text) {
    size_t begin = SkipBlanks(text, 0);
    return text.substr(begin, BackOverBlanks(text, begin, text.size()) - begin);
}

std::string_view NameOf(const IniLine& line) {
    return std::string_view(line.text).substr(line.nameBegin, line.nameSize);
}

void ParseLine(IniLine& line, bool firstLine) {
    std::string_view text = line.text;
    line.kind = IniLineKind::Other;
    // Editors on Windows may put a byte order mark in front of the first header.
    size_t start = firstLine && text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    size_t body = SkipBlanks(text, start);
    if (body == text.size() || text[body] == ';' || text[body] == '#') return;
    if (text[body] == '[') {
        size_t close = text.find(']', body);
        if (close == std::string_view::npos) return;
        line.kind = IniLineKind::Section;
        line.nameBegin = SkipBlanks(text, body + 1);
        if (line.nameBegin > close) line.nameBegin = close;
        line.nameSize = BackOverBlanks(text, line.nameBegin, close) - line.nameBegin;
        return;
    }
    size_t equals = text.find('=');
    if (equals == std::string_view::npos) return;
    line.kind = IniLineKind::Key;
    line.equals = equals;
    line.nameEnd = BackOverBlanks(text, 0, equals);
    line.nameBegin = SkipBlanks(text, 0);
    if (line.nameBegin > line.nameEnd) line.nameBegin = line.nameEnd;
    line.nameSize = line.nameEnd - line.nameBegin;
    line.valueBegin = SkipBlanks(text, equals + 1);
    line.valueSize = BackOverBlanks(text, line.valueBegin, text.size()) - line.valueBegin;
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Names that would read back as another line kind, or split a line, could
// never be found again: such a write would report success and store nothing.
bool IsSafeSection(std::string_view section) {
    return !section.empty() && !HasLineBreak(section) &&
           section.find(']') == std::string_view::npos;
}

bool IsSafeKey(std::string_view key) {
    return !key.empty() && !HasLineBreak(key) && key.find('=') == std::string_view::npos &&
           key[0] != '[' && key[0] != ';' && key[0] != '#';
}

struct Location {
    bool sectionFound = false;
    size_t keyLine = SIZE_MAX;     // the matching key line, if any
    size_t lastLineOfSection = 0;  // header or last key line of the section
};

// Only the first section of that name counts, and in it the first key line.
Location Find(const IniText& lines, std::string_view section, std::string_view key) {
    Location at;
    for (size_t i = 0; i < lines.size(); ++i) {
        const IniLine& line = lines[i];
        if (line.kind == IniLineKind::Section) {
            if (at.sectionFound) break;
            if (EqualsIgnoringAsciiCase(NameOf(line), section)) {
                at.sectionFound = true;
                at.lastLineOfSection = i;
            }
        } else if (line.kind == IniLineKind::Key && at.sectionFound) {
            at.lastLineOfSection = i;
            if (EqualsIgnoringAsciiCase(NameOf(line), key)) {
                at.keyLine = i;
                break;
            }
        }
    }
    return at;
}

std::string DominantLineEnd(const IniText& lines) {
    size_t crlf = 0, lf = 0, cr = 0;
    for (const IniLine& line : lines) {
        if (line.end == "\r\n") ++crlf;
        if (line.end == "\n") ++lf;
        if (line.end == "\r") ++cr;
    }
    if (cr > crlf && cr > lf) return "\r";
    return crlf > lf ? "\r\n" : "\n";
}

// The old value as it stands in its columns: the text after the key name with
// the "=" and the blanks around it turned to blanks, so each character sits
// where it would sit behind a rewritten "name=".
std::string OldValueColumns(const IniLine& line) {
    std::string old = line.text.substr(line.nameEnd + 1);
    size_t equalsAt = line.equals - line.nameEnd - 1;
    if (equalsAt < old.size()) old.replace(0, equalsAt + 1, equalsAt + 1, ' ');
    return old;
}

}  // namespace

IniText ParseIniText(std::string_view content) {
    IniText lines;
    size_t start = 0;
    while (start < content.size()) {
        size_t stop = content.find_first_of("\r\n", start);
        if (stop == std::string_view::npos) {
            lines.push_back({std::string(content.substr(start)), ""});
            break;
        }
        size_t endSize = content.substr(stop).starts_with("\r\n") ? 2 : 1;
        lines.push_back({std::string(content.substr(start, stop - start)),
                         std::string(content.substr(stop, endSize))});
        start = stop + endSize;
    }
    for (size_t i = 0; i < lines.size(); ++i) ParseLine(lines[i], i == 0);
    return lines;
}

std::string IniTextContent(const IniText& text) {
    size_t size = 0;
    for (const IniLine& line : text) size += line.text.size() + line.end.size();
    std::string content;
    content.reserve(size);
    for (const IniLine& line : text) content.append(line.text).append(line.end);
    return content;
}

std::optional<std::string_view> FindIniValue(const IniText& text, std::string_view section,
                                             std::string_view key) {
    section = Trim(section);
    key = Trim(key);
    if (!IsSafeSection(section) || !IsSafeKey(key)) return std::nullopt;
    Location at = Find(text, section, key);
    if (at.keyLine == SIZE_MAX) return std::nullopt;
    const IniLine& line = text[at.keyLine];
    return std::string_view(line.text).substr(line.valueBegin, line.valueSize);
}

bool IniEntryWritable(std::string_view section, std::string_view key, std::string_view value) {
    return IsSafeSection(Trim(section)) && IsSafeKey(Trim(key)) && !HasLineBreak(value);
}

bool SetIniValue(IniText& lines, std::string_view section, std::string_view key,
                 const std::string& value, IniValueRule rule) {
    if (!IniEntryWritable(section, key, value)) return false;
    section = Trim(section);
    key = Trim(key);
    std::string lineEnd = DominantLineEnd(lines);
    Location at = Find(lines, section, key);
    if (at.keyLine != SIZE_MAX) {
        // Keep the line's own indentation and spelling of the key.
        IniLine& line = lines[at.keyLine];
        std::string stored = rule ? rule(OldValueColumns(line), value) : value;
        line.text = line.text.substr(0, line.nameEnd) + "=" + stored;
        ParseLine(line, at.keyLine == 0);
        return true;
    }
    IniLine keyLine{std::string(key) + "=" + (rule ? rule("", value) : value), lineEnd};
    ParseLine(keyLine, false);
    if (at.sectionFound) {
        // After the section's last key: blank and comment lines that follow it
        // usually introduce the next section and stay in front of it.
        IniLine& before = lines[at.lastLineOfSection];
        if (before.end.empty()) before.end = lineEnd;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at.lastLineOfSection) + 1,
                     keyLine);
        return true;
    }
    if (!lines.empty()) {
        if (lines.back().end.empty()) lines.back().end = lineEnd;
        if (!Trim(lines.back().text).empty()) lines.push_back({"", lineEnd});
    }
    // Built by appending: GCC 12 at -O2 and above warns falsely (-Wrestrict)
    // on a literal added to a temporary string.
    std::string headerText = "[";
    headerText.append(section).append("]");
    IniLine header{std::move(headerText), lineEnd};
    ParseLine(header, lines.empty());
    lines.push_back(header);
    lines.push_back(keyLine);
    return true;
}
