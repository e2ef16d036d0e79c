// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "settings.h"

#include <locale.h>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {

// 10,478 characters of value, as much as any hand-edited line needs.
constexpr int kReadCapacity = 10479;
// The old value is only looked at for its comment.
constexpr int kCommentCapacity = 255;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view SkipSpace(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    return text.substr(i);
}

// Skips white space and one sign in front of a number; true for "-".
bool TakeSign(std::string_view& text) {
    text = SkipSpace(text);
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
    return negative;
}

// Decimal digits after optional white space and sign; what follows is ignored.
// Numbers beyond the 32-bit range are clamped to it.
int ToInt(std::string_view text) {
    const bool negative = TakeSign(text);
    int64_t magnitude = 0;
    const int64_t limit = negative ? -static_cast<int64_t>(INT_MIN) : INT_MAX;
    for (char c : text) {
        if (!IsDigit(c)) break;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit) magnitude = limit;
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

// The longest prefix of the form digits [. digits] [e [sign] digits]; no
// hexadecimal, infinity or NaN, which a hand-written setting never means.
std::string_view DecimalNumber(std::string_view text) {
    size_t i = 0;
    size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return {};
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            i = j;
        }
    }
    return text.substr(0, i);
}

// The decimal point is "." whatever locale the process runs in.
double ToDouble(std::string_view text) {
    const bool negative = TakeSign(text);
    std::string number(DecimalNumber(text));
    if (number.empty()) return 0.0;
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    double value = cLocale ? strtod_l(number.c_str(), nullptr, cLocale) : 0.0;
    return negative ? -value : value;
}

// The "#" stays in its column when the new value fits in front of it; the
// blank before it goes along with it. A "#" right after the old value gets a
// blank of its own, or the old value's last character would stick to the new
// value. `old` is the old value in its columns, so a comment behind an empty
// value or behind blanks after "=" keeps its place too.
std::string KeepComment(const std::string& oldColumns, const std::string& value) {
    std::string_view old = std::string_view(oldColumns).substr(0, kCommentCapacity - 1);
    std::string stored = value;
    size_t comment = old.find('#');
    if (comment == std::string_view::npos) return stored;
    if (stored.size() + 1 < comment) stored.append(comment - stored.size() - 1, ' ');
    if (comment == 0) {
        stored += old;
    } else if (IsSpace(old[comment - 1])) {
        stored += old.substr(comment - 1);
    } else {
        stored += " ";
        stored += old.substr(comment);
    }
    return stored;
}

}  // namespace

namespace {
// A value as the reads give it: without a "#" comment and the blanks before.
std::string WithoutComment(std::string value) {
    size_t comment = value.find('#');
    if (comment != std::string::npos) value.resize(comment);
    while (!value.empty() && IsSpace(value.back())) value.pop_back();
    return value;
}
}  // namespace

std::string IniReadString(const std::string& section, const std::string& key,
                          const std::string& fallback, const std::string& path) {
    std::string value;
    ReadProfileString(section.c_str(), key.c_str(), fallback.c_str(), value, kReadCapacity, path);
    return WithoutComment(std::move(value));
}

std::string IniTextReadString(const IniText& text, const std::string& section,
                              const std::string& key, const std::string& fallback) {
    const std::optional<std::string_view> found = FindIniValue(text, section, key);
    std::string value(found ? *found : std::string_view(fallback));
    if (value.size() > static_cast<size_t>(kReadCapacity) - 1) value.resize(kReadCapacity - 1);
    return WithoutComment(std::move(value));
}

int IniTextReadInt(const IniText& text, const std::string& section, const std::string& key,
                   const std::string& fallback) {
    return ToInt(IniTextReadString(text, section, key, fallback));
}

double IniTextReadFloat(const IniText& text, const std::string& section, const std::string& key,
                        const std::string& fallback) {
    return ToDouble(IniTextReadString(text, section, key, fallback));
}

int IniReadInt(const std::string& section, const std::string& key, const std::string& fallback,
               const std::string& path) {
    return ToInt(IniReadString(section, key, fallback, path));
}

double IniReadFloat(const std::string& section, const std::string& key, const std::string& fallback,
                    const std::string& path) {
    return ToDouble(IniReadString(section, key, fallback, path));
}

int IniWriteString(const std::string& section, const std::string& key, const std::string& value,
                   const std::string& path) {
    return IniWriteBatch({{section, key, value}}, path);
}

int IniWriteInt(const std::string& section, const std::string& key, int value,
                const std::string& path) {
    return IniWriteString(section, key, std::to_string(value), path);
}

std::string IniFloatText(double value) {
    // Room for the widest double (309 digits) and its places.
    char text[400];
    auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 16);
    return error == std::errc() ? std::string(text, end) : "0";
}

int IniWriteFloat(const std::string& section, const std::string& key, double value,
                  const std::string& path) {
    return IniWriteString(section, key, IniFloatText(value), path);
}

int IniWriteBatch(const std::vector<IniWrite>& writes, const std::string& path) {
    return WriteProfileStrings(writes, path, KeepComment);
}
