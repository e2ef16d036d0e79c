// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#pragma once

// Tests run side by side on one X display, so other test windows take the
// focus, cover and uncover ours and move the pointer across it. Those events
// would land between the scripted ones and shift them by a pass; call this
// once the window is open to drop them.
void IgnoreWindowNoise();

// Puts our window above the others, so that a pointer warped into it lands on
// it and not on a window that covers it.
void RaiseTestWindow();

// Maps a window of another client over ours and takes it away again, so that
// the X server asks ours to draw itself anew. False when there is no display.
bool CoverAndUncoverTestWindow();
