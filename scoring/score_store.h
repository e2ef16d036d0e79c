// Names in the score store of Numbolix.ini. The store has no operations of
// its own: readers and the writer use the settings operations on these names.
#pragma once

#include <string>

#include "base.h"
#include "profile.h"

inline const char* const kRecordsSection = "RECORDS";

// An activity's display name upper-cased: every key of the activity starts
// with it, inner blanks included.
inline std::string ActivityKeyBase(const std::string& displayName) {
    return UpperCaseAscii(displayName);
}

// The current player's section.
inline std::string HighscoreSection() {
    return "HIGHSCORE_" + PlayerName;
}
