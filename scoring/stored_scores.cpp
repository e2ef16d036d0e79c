// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "stored_scores.h"

#include "platform_files.h"
#include "profile.h"
#include "score_store.h"
#include "settings.h"

// Each value is read from the current player's section of the settings file. A key missing there
// takes its default, so an activity never finished reads percent 0 and an empty lastPlayed.
StoredScores ReadStoredScores(const std::string& activity, const char* missingDuration) {
    const std::string section = HighscoreSection(PlayerName);
    const ScoreKeys keys = ScoreKeysOf(activity);
    return {.percent = IniReadFloat(section, keys.percent, "0", SettingsFile),
            .grade = IniReadInt(section, keys.grade, "0", SettingsFile),
            .duration = IniReadInt(section, keys.duration, missingDuration, SettingsFile),
            .timesPlayed = IniReadInt(section, keys.timesPlayed, "0", SettingsFile),
            .lastPlayed = IniReadString(section, keys.lastPlayed, "", SettingsFile)};
}
