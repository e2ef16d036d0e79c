// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Runs the evaluation and the progress table in a real window, dismissing
// their message boxes from the frame hook and keeping what each one showed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "program_dir.h"
#include "ui_driver.h"

struct ShownBox {
    std::string title;
    std::string text;  // the laid-out lines, blanks at their ends dropped
    int foreground = -1;
    int background = -1;
    int titleBlink = -1;
    int width = 0;
    int soundThreads = -1;  // effect threads not yet joined while it showed
};

// The one box on an otherwise empty screen; an empty title when none is found.
ShownBox ReadBox(const std::vector<Cell>& cells);

// For every text, in order: wait until it shows, read the box, press Return.
UiScript DismissBoxes(const std::vector<std::string>& shownTexts, std::vector<ShownBox>& boxes);

// A start time that makes a run, evaluated at once, last exactly `seconds`:
// taken away from the end of a second, so that the clock does not tick in between.
int64_t StartedSecondsAgo(int64_t seconds);

// The protocol's lines without their time stamps; a line without one is kept whole.
std::vector<std::string> ProtocolLines(const TempProgramDir& dir, const std::string& player);

// "%d.%m.%Y %H:%M" of now.
std::string ScoreStoreStamp();

// A 5-second silent effect at each path below SoundDirectory, every other
// sound the evaluation plays removed, and all effects stopped.
void OnlyLongSounds(const std::vector<std::string>& relativePaths);
