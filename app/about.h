// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The about box and the display test of the main menu.
#pragma once

// The about text in a message box; a key or a mouse-button release closes it.
void ShowAbout();

// The numbered code table (on screens of at least 80 x 50), then all
// characters and the colour blocks; each picture waits for a key or a click.
void ShowDisplayTest();
