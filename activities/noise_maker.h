// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The noise maker: every folder below the sound directory is a set, the letter
// keys play its sounds.
#pragma once

// Returns on Escape, at once when there is no set, and on a window close (all
// channels halted, QuitRequested set).
void RunNoiseMaker();
