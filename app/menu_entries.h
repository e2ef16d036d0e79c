// The texts of the main menu, which also name the scored activities.
#pragma once

#include <string>
#include <vector>

// 34 texts; "" entries are separator lines.
extern const std::vector<std::string> MainMenuEntries;
// Entries 0 to ScoredEntryCount - 1 are the scored activities (22).
extern const int ScoredEntryCount;

// Menu colour of a stored grade: 0 (never completed) gives -6, flashing 6;
// 1 gives 10, 2 gives 2, 3 and 4 give 6, 5 and 6 give 4, anything else 15.
int GradeColour(int grade);
