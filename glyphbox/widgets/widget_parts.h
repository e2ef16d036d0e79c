// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Pieces the widget loops share; private to the widgets module.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "vidl.h"

// Text lengths as cell counts.
inline int TextLength(const std::string& text) {
    return static_cast<int>(std::min<size_t>(text.size(), INT32_MAX));
}

// Colours given as -1 follow the cell at (x, y) as it is now: normal from the
// cell, selected as the normal ones swapped.
void FillDefaultColors(int x, int y, int& selectedForeground, int& selectedBackground,
                       int& normalForeground, int& normalBackground);

// The loop of every widget: each pass polls one event and hands it to `pass`
// (bool pass(KeyRepeat&, const SDL_Event&)), which returns true to leave; a
// pass that goes on shows the frame, and a close request ends the loop after
// it. True when `pass` left, false when a close request ended the loop (or
// stood before it, with `skipIfQuitting`: then no pass runs).
template <typename Pass>
bool RunWidgetLoop(Pass&& pass, bool skipIfQuitting = false) {
    SDL_Event record;
    Vidl_EnterLoop(record);
    bool left = false;
    if (!skipIfQuitting || QuitRequested == 0) {
        KeyRepeat repeat = Vidl_StartKeyRepeat();
        while (true) {
            Vidl_PollEvent(record);
            if (pass(repeat, record)) {
                left = true;
                break;
            }
            Vidl_PresentFrame();
            if (QuitRequested != 0) break;
        }
    }
    Vidl_LeaveLoop();
    return left;
}
