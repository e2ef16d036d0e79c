// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The main loop: the menu screen and the dispatch to every activity.
#pragma once

#include <string>

// Runs until "Programm Beenden" is confirmed or the window is closed.
void RunMainLoop();

// Shows the menu until an entry is chosen. `selectedIndex` is highlighted
// first and gets the entry chosen; `selectedText` gets its text,
// "Programm Beenden" after a confirmed end, "" when the window was closed.
void ShowMainMenu(int& selectedIndex, std::string& selectedText);
