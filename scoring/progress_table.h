// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The current player's learning progress: best percentage, its time, runs and
// the last date of every scored activity, in menu order.
#pragma once

#include <string>

// The table as shown, line-drawing characters included; "" when the player
// has scored in no activity.
std::string ProgressTableText();

// The table in a message box, or a note to finish a game first; returns when
// the box has been dismissed.
void ShowProgressTable();
