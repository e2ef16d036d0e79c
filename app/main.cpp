// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "app.h"
#include "main_menu.h"
#include "profile.h"
#include "vidl.h"

int main(int argc, char* argv[]) {
    // A failed start has already shown its message; SDL shuts itself down at exit.
    int result = App_Init();
    if (result != 1) return result;

    if (const char* name = App_CommandLineName(argc, argv)) TakeCommandLineName(name);
    InitPlayerProfile();
    // A window closed at the first start's name box ends the program like a normal end.
    if (!QuitRequested) RunMainLoop();

    App_Quit();
    return 0;
}
