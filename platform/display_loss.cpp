// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The end of the run when the X server goes away.
#include <X11/Xlib.h>
#include <unistd.h>

#include <string_view>

#include "platform.h"
#include "platform_files.h"

namespace {
int displayLostStatus = 1;

// Xlib calls this once the connection is broken and ends the process when it
// returns, through exit(): SDL's exit handler would then wait for an answer on
// the dead connection for ever. Results are stored before they are shown, so
// nothing is left to save; only a line for whoever started the program.
int EndWithoutDisplay(Display*) {
    static constexpr std::string_view kMessage =
        "Numbolix: Die Verbindung zur Anzeige ist abgebrochen (X connection lost).\n";
    static_cast<void>(Platform_WriteAll(STDERR_FILENO, kMessage));
    _exit(displayLostStatus);
}
}  // namespace

void Platform_EndOnDisplayLoss(int exitStatus) {
    displayLostStatus = exitStatus;
    XSetIOErrorHandler(EndWithoutDisplay);
}
