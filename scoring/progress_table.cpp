// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "progress_table.h"

#include <cstdio>

#include "score_store.h"
#include "stored_scores.h"
#include "widgets.h"

namespace {
constexpr int kNameWidth = 29;

const char* const kHeader = "SPIEL                         * PROZENT * ZEIT * SPIELE * ZULETZT\n";
const char* const kRule = "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~#~~~~~~~~~#~~~~~~#~~~~~~~~#~~~~~~~~\n";

// A fixed-width number field whose leading zeros are blanked, so the columns
// stay aligned without showing zeros.
template <typename Value>
std::string NumberField(const char* format, Value value) {
    // A value too wide for its column is printed in full.
    const int length = std::snprintf(nullptr, 0, format, value);
    if (length <= 0) return "";
    std::string field(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(field.data(), field.size(), format, value);
    field.pop_back();
    for (char& c : field) {
        if (c != '0') break;
        c = ' ';
    }
    return field;
}

// One activity's row, named as its keys are (upper-cased); "" when it never scored.
std::string Row(const std::string& activity) {
    const StoredScores scores = ReadStoredScores(activity, "0");
    if (!(scores.percent > 0)) return "";

    std::string name = ActivityKeyBase(activity).substr(0, kNameWidth);
    name.resize(kNameWidth, ' ');
    return name + " * " + NumberField("%06.1f%%", scores.percent) + " * " +
           NumberField("%04i", scores.duration) + " * " + NumberField("%06i", scores.timesPlayed) +
           " * " + scores.lastPlayed;
}
}  // namespace

std::string ProgressTableText() {
    std::string rows;
    for (const char* activity : kScoredActivities) {
        const std::string row = Row(activity);
        if (row.empty()) continue;
        if (!rows.empty()) rows += "\n";
        rows += row;
    }
    if (rows.empty()) return "";

    // Stored texts are shown with the table's own marks turned into lines too.
    std::string text = kHeader + std::string(kRule) + rows;
    for (char& c : text) {
        if (c == '*') c = static_cast<char>(179);
        if (c == '~') c = static_cast<char>(196);
        if (c == '#') c = static_cast<char>(197);
    }
    return text;
}

void ShowProgressTable() {
    const std::string text = ProgressTableText();
    if (text.empty()) {
        Glyphbox_MessageBox("Spiel erst mal ein Spiel zu Ende!", "", 1, 15, 1, 0, 0);
        return;
    }
    Glyphbox_MessageBox(text, "LERNSTAND", 1, 15, 6, 0, 0);
}
