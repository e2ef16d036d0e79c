// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The text of an INI file: parsed into lines, searched, changed and turned
// back into bytes, all in memory. No files and no state: the settings store
// does the file work around it, and a program of its own (a report, a tool)
// can link it alone.
//
// Section and key names match without regard to ASCII case and to the blanks
// around them; the first matching section and in it the first matching key
// count. A name that no line could hold (empty, a line break, "]" in a
// section, "=" or a leading "[", ";" or "#" in a key) is never found and
// never written.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class IniLineKind { Other, Section, Key };

struct IniLine {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n", "\r", or "" for a last line without one
    // Parsed once, as offsets into `text`.
    IniLineKind kind = IniLineKind::Other;
    size_t nameBegin = 0, nameSize = 0;    // section or key name, blanks trimmed
    size_t nameEnd = 0;                    // key: just past the name
    size_t equals = 0;                     // key: the "="
    size_t valueBegin = 0, valueSize = 0;  // key: the value, blanks trimmed
};

using IniText = std::vector<IniLine>;

// Lines end in CR LF, LF or a lone CR, and each keeps its own. A byte order
// mark in front of the first line is skipped when the line is read.
IniText ParseIniText(std::string_view content);
// The bytes again: IniTextContent(ParseIniText(c)) == c for every c.
std::string IniTextContent(const IniText& text);

// The value of the key line, blanks around it removed; nothing when the
// section, the key or a usable name is missing.
std::optional<std::string_view> FindIniValue(const IniText& text, std::string_view section,
                                             std::string_view key);

// True when a line can hold the names and the value (which holds no line
// break) so that they read back as written.
bool IniEntryWritable(std::string_view section, std::string_view key, std::string_view value);

// Turns the value a caller sets into the text stored after "=", given the old
// one as it stands in its columns ("" for a new key): the text after the key
// name with "=" and the blanks around it as blanks.
using IniValueRule = std::string (*)(const std::string& oldColumns, const std::string& value);

// Replaces the key line's value in place (the line keeps its indentation and
// spelling of the key), or adds the key after the last key of its section,
// or the section at the end. Every other line stays byte for byte; new lines
// take the line end most lines have. `rule` may be null: the value as it is.
// False, and the text unchanged, when the entry is not writable.
bool SetIniValue(IniText& text, std::string_view section, std::string_view key,
                 const std::string& value, IniValueRule rule);
