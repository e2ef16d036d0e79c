// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "about.h"

#include <string>

#include "glyphbox.h"
#include "vidl.h"
#include "widgets.h"

namespace {
// What follows the first line, which names the version; "*" marks the
// hearts around the dedication.
const char* const kAboutText =
    "\n"
    "Geschrieben von Numbolix-Team\n"
    "https://numbolix.example/\n"
    "\n"
    "* FUER ALLE KINDER, DIE GERNE RECHNEN *\n"
    "\n"
    "Danksagungen:\n"
    "\n"
    "SDL - Simple DirectMedia Layer Library\n"
    "https://www.libsdl.org/\n"
    "\n"
    "SDL_ttf - Font Library for SDL\n"
    "https://github.com/libsdl-org/SDL_ttf\n"
    "\n"
    "SDL_image - Image Library for SDL\n"
    "https://github.com/libsdl-org/SDL_image\n"
    "\n"
    "SDL_gfx - Image Processing Library for SDL\n"
    "https://sourceforge.net/projects/sdlgfx/\n"
    "\n"
    "FreeType - Font Engine\n"
    "https://freetype.org/\n"
    "\n"
    "NewDOS.fon - Extended ASCII-Font by Dimitar Toshkov Zhekov\n"
    "https://terminus-font.sourceforge.net/\n"
    "\n"
    "ASCII.fon - Extended ASCII-Font by Dimitar Toshkov Zhekov\n"
    "https://terminus-font.sourceforge.net/\n"
    "\n"
    "OpenGL - 3D Rendering API\n"
    "https://www.opengl.org/";

// The pictures stand still: one frame, no pacing needed before the wait.
void ShowPicture() {
    Vidl_ShowFrame();
    Glyphbox_WaitKey(1);
}
}  // namespace

void ShowAbout() {
    std::string text = std::string("Numbolix ") + NUMBOLIX_VERSION + "\n" + kAboutText;
    for (char& c : text) {
        if (c == '*') c = '\x03';
    }
    Glyphbox_MessageBox(text, "Ueber das Programm", 1, 15, 6, 0, 0);
}

void ShowDisplayTest() {
    if (ScreenBuffer.width >= 80 && ScreenBuffer.height >= 50) {
        Glyphbox_PrintCodeTable(15, 9, 1);
        ShowPicture();
    }
    Glyphbox_Clear(0, 15, 1, 0);
    int lastX = 0;
    int lastY = 0;
    Glyphbox_PrintCharTable(lastX, lastY, 1, 1, ScreenBuffer.width - 2, 15, 1);
    Glyphbox_PrintColorBlocks(1, lastY + 2);
    ShowPicture();
}
