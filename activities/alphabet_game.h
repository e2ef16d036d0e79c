// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The alphabet game: which letter comes next, from A to Z.
#pragma once

// One game of 25 tasks from set-up to its evaluation. A window closed during
// the game ends it as an aborted run with QuitRequested set.
void RunAlphabetGame();
