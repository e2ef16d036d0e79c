// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "report_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "score_store.h"

// Appends the parts in order to one string, with no temporary strings in between.
void Add(std::string& out, std::initializer_list<std::string_view> parts) {
    for (const std::string_view part : parts) out += part;
}

// Returns the position of the first '\r' or '\n', whichever comes first; the search for '\r' stops
// at the first '\n'. Example: "ab\ncd\r" gives 2. npos when the text is empty or holds no line end
// at all.
size_t LineEnd(std::string_view text) {
    if (text.empty()) return std::string_view::npos;
    // Two scans a line, each as fast as memchr goes; find_first_of would
    // look up every byte in the set of two.
    const auto* lf = static_cast<const char*>(std::memchr(text.data(), '\n', text.size()));
    const size_t limit = lf == nullptr ? text.size() : static_cast<size_t>(lf - text.data());
    const auto* cr = static_cast<const char*>(std::memchr(text.data(), '\r', limit));
    if (cr != nullptr) return static_cast<size_t>(cr - text.data());
    return lf == nullptr ? std::string_view::npos : limit;
}

std::string DateText(int64_t day) {
    // Civil from days: the inverse of ReportDayOf.
    const int64_t z = day + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t dayOfEra = z - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shifted = (5 * dayOfYear + 2) / 153;
    const int64_t dayOfMonth = dayOfYear - (153 * shifted + 2) / 5 + 1;
    const int64_t month = shifted < 10 ? shifted + 3 : shifted - 9;
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    // Room for any three numbers, so that no year is cut short.
    char text[64];
    std::snprintf(text, sizeof text, "%02lld.%02lld.%04lld", static_cast<long long>(dayOfMonth),
                  static_cast<long long>(month), static_cast<long long>(year));
    return text;
}

std::string TenthsText(int64_t tenths) {
    // The magnitude is taken in unsigned arithmetic so that the most negative value does not
    // overflow. Example: -15 gives "-1,5" and 5 gives "0,5".
    const char* sign = tenths < 0 ? "-" : "";
    const uint64_t magnitude =
        tenths < 0 ? 0 - static_cast<uint64_t>(tenths) : static_cast<uint64_t>(tenths);
    char text[48];
    std::snprintf(text, sizeof text, "%s%llu,%llu", sign,
                  static_cast<unsigned long long>(magnitude / 10),
                  static_cast<unsigned long long>(magnitude % 10));
    return text;
}

std::string ValidUtf8(std::string_view text) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string valid;
    valid.reserve(text.size());
    // A byte where no valid character starts becomes U+FFFD, and the scan moves on by one byte.
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        uint32_t character = 0;
        if (NextUtf8Character(text, i, character)) {
            valid.append(text.substr(start, i - start));
        } else {
            valid.append(kReplacement);
            ++i;
        }
    }
    return valid;
}

void AppendReadWarnings(std::string& html, int unreadable, std::string_view linesText, bool cut,
                        std::string_view cutText) {
    if (unreadable > 0) {
        Add(html, {"<p class=\"warn\">", linesText, std::to_string(unreadable), "</p>"});
    }
    if (cut) Add(html, {"<p class=\"warn\">", cutText, "</p>"});
}

// Runs after ValidUtf8, so bytes of 0x80 and above reach this loop only as parts of valid
// characters. Besides the five escapes, control bytes other than tab and newline, and DEL, become
// U+FFFD.
std::string HtmlText(std::string_view text) {
    std::string html;
    for (const char c : ValidUtf8(text)) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '&':
                html += "&amp;";
                break;
            case '<':
                html += "&lt;";
                break;
            case '>':
                html += "&gt;";
                break;
            case '"':
                html += "&quot;";
                break;
            case '\'':
                html += "&#39;";
                break;
            default:
                if ((byte < 0x20 && c != '\t' && c != '\n') || byte == 0x7F) {
                    html += "\xEF\xBF\xBD";
                } else {
                    html += c;
                }
        }
    }
    return html;
}

void AppendCsvField(std::string& csv, std::string_view field) {
    std::string text = ValidUtf8(field);
    // A field starting with =, +, -, @, tab or CR gets a leading apostrophe, so a spreadsheet does
    // not read it as a formula.
    if (!text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos) {
        text.insert(0, 1, '\'');
    }
    if (text.find_first_of(";\"\r\n") == std::string::npos) {
        csv += text;
        return;
    }
    // Quoted only when it holds ';', '"', CR or LF; inner quotes are doubled. Example: a"b;c
    // becomes "a""b;c".
    csv += '"';
    for (const char c : text) {
        if (c == '"') csv += '"';
        csv += c;
    }
    csv += '"';
}

// The activity's position in menu order; an unknown activity gives the size of kScoredActivities.
int MenuPlace(std::string_view activity) {
    const auto* place = std::find(kScoredActivities.begin(), kScoredActivities.end(), activity);
    return static_cast<int>(place - kScoredActivities.begin());
}
