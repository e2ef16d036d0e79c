// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <cstdio>

#include "glyphbox.h"

// Three rows per line of codes: the number, the character below its middle
// digit, a free row. 256 codes need 16 lines of 16 on 80 columns.
void Glyphbox_PrintCodeTable(int characterForeground, int labelForeground, int background) {
    const int columns = ScreenBuffer.width;
    if (columns < 80 || ScreenBuffer.height < 50) return;
    Glyphbox_Clear(0, characterForeground, background, 0);
    int x = 0;
    int y = 1;
    for (int code = 0; code < 256; ++code) {
        if (x > columns - 2) {
            x = 0;
            y += 3;
        }
        char label[12];  // room for any int, so no compiler sees a cut
        std::snprintf(label, sizeof label, "%03i", code);
        Glyphbox_Print(label, x + 1, y, labelForeground, background, 0);
        Glyphbox_SetChar(code, x + 2, y + 1);
        x += 5;
    }
}
