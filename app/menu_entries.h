// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The main menu's entries and what each one runs, from one table: the scored
// activities as the score store lists them, then the trainer's other screens.
#pragma once

#include <string>
#include <vector>

// The last entry: it ends the program.
inline constexpr const char* kQuitEntry = "Programm Beenden";

// 34 texts; "" entries are separator lines. Entry 22, after the scored
// activities, is "Meine Fehler ueben", or a separator with PRACTICE_MISTAKES=0
// in [GENERAL]. Until BuildMainMenuEntries the default's.
extern const std::vector<std::string>& MainMenuEntries;
// Entries 0 to ScoredEntryCount - 1 are the scored activities (22).
extern const int ScoredEntryCount;

// Builds MainMenuEntries from the settings; called once, after they are read.
void BuildMainMenuEntries();

// Runs what the entry `text` stands for and returns when it has ended; does
// nothing for a separator, kQuitEntry or a text that is no entry.
void RunMenuEntry(const std::string& text);
