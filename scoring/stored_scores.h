// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// One activity's stored scores of the current player, read from
// Numbolix.ini in one place (score_store.h names the keys).
#pragma once

#include <string>

struct StoredScores {
    double percent = 0;
    int grade = 0;
    int duration = 0;  // seconds
    int timesPlayed = 0;
    std::string lastPlayed;  // "" when never played
};

// A missing key reads as 0, and a missing duration as `missingDuration`:
// "99999" for the evaluation (any run is faster), "0" for the progress table.
StoredScores ReadStoredScores(const std::string& activity, const char* missingDuration);
