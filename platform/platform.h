// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The X11 side of the operating-system services (the platform library): the
// window calls, the display's loss and the memory for large pictures. Files
// and paths are in platform_files.h.
#pragma once

#include <cstddef>
#include <string>

// With hold non-zero, one X connection stays open and serves the window
// calls below until the call with 0 closes it. An X server whose last client
// leaves resets itself, and a window opened during the reset waits for it:
// the start-up holds the connection of its single-instance check until its
// own window exists.
void Platform_HoldDisplay(int hold);

// True when a top-level window titled exactly `title` exists on the X display;
// that window is then mapped and raised. No display or no such window: false.
bool Platform_RaiseWindow(const char* title);

// A modal box with `text` and one OK button; `caption` is its title. It closes
// on OK, Return, keypad Enter, Escape or the window manager's close request.
// The text also goes to standard error, and only there when there is no
// display or NUMBOLIX_NO_MESSAGE_BOX is set to a non-empty value.
void Platform_MessageBox(const std::string& caption, const std::string& text);

// From now on a broken connection to the X server ends the process at once,
// with a line on standard error and `exitStatus`, from whatever thread finds
// it broken. For every connection of the process (Xlib has one handler).
void Platform_EndOnDisplayLoss(int exitStatus);

// Moves the top-level window titled `title` to the centre of the screen as the
// window-placement rule computes it. Returns non-zero on success, 0 otherwise.
int Platform_CenterWindow(const char* title);

// A block of `bytes` for a large picture, on huge pages where the system
// allows: its first touch then costs a few page faults, not thousands. Not
// zeroed; nullptr when there is no memory. Freed with Platform_FreeLargeBlock.
void* Platform_AllocateLargeBlock(size_t bytes);
void Platform_FreeLargeBlock(void* block);
