// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <GL/gl.h>

#include <string>
#include <string_view>
#include <vector>

#include "glyphbox.h"
#include "platform_files.h"

PaletteEntry Palette[16];

int Glyphbox_LoadPalette(const std::string& fileName) {
    std::vector<unsigned char> bytes;
    if (!Platform_ReadRegularFile(ProgramDirectory + "Data/Palettes/" + fileName, kPaletteFileLimit,
                                  bytes)) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return ParsePaletteText(text, Palette) == 16 ? 1 : 0;
}

void Glyphbox_SetClearColor(int index) {
    // An index from the settings outside the palette leaves the colour as it is.
    if (index < 0 || index > 15) return;
    const PaletteEntry& entry = Palette[index];
    glClearColor(entry.red / 255.0f, entry.green / 255.0f, entry.blue / 255.0f, 0.0f);
}
