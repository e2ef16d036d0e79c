// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "score_store.h"

#include "base.h"

// The name goes in unchanged; sections match regardless of ASCII case, so names differing only in
// case share one section.
std::string HighscoreSection(const std::string& playerName) {
    return "HIGHSCORE_" + playerName;
}

std::string ActivityKeyBase(const std::string& displayName) {
    return UpperCaseAscii(displayName);
}

// Example: "Malnehmen mit 2" gives keys such as "MALNEHMEN MIT 2_PERCENT", with the inner blanks
// kept.
ScoreKeys ScoreKeysOf(const std::string& displayName) {
    const std::string base = ActivityKeyBase(displayName);
    return {.percent = base + "_PERCENT",
            .grade = base + "_GRADE",
            .duration = base + "_DURATION",
            .timesPlayed = base + "_TIMES_PLAYED",
            .lastPlayed = base + "_LAST_PLAYED",
            .recordTime = base + "_RECORD_TIME",
            .recordHolder = base + "_RECORD_HOLDER"};
}

int GradeOfPercent(double percent) {
    // Tries grades 1 to 5 from the highest minimum down: 85 misses 90, reaches 80 and gives 2; 20
    // reaches none of them and falls through to 6, as does a negative value.
    for (int grade = 1; grade < 6; ++grade) {
        if (percent >= kGradeMinimumPercent[static_cast<size_t>(grade - 1)]) return grade;
    }
    return 6;
}

int GradeColour(int grade) {
    switch (grade) {
        case 0:
            return -6;
        case 1:
            return 10;
        case 2:
            return 2;
        case 3:
        case 4:
            return 6;
        case 5:
        case 6:
            return 4;
        default:
            return 15;
    }
}
