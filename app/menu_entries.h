// The texts of the main menu, which also name the scored activities.
#pragma once

#include <string>
#include <vector>

// 34 texts; "" entries are separator lines.
extern const std::vector<std::string> MainMenuEntries;
// Entries 0 to ScoredEntryCount - 1 are the scored activities (22).
extern const int ScoredEntryCount;
