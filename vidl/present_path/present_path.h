// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// How a frame reaches the window, chosen from what the driver offers: pure,
// so that every driver's list of GLX extensions can be tried without it.
#pragma once

// Whether a name stands whole in a list of names separated by blanks.
bool HasExtension(const char* list, const char* name);

// How a frame shows its changed rectangles waits for the retrace.
enum class RetraceWait { NoWait, OmlSyncControl, SgiVideoSync };

struct PresentPath {
    // Only the changed rectangles are copied to the window (else a swap).
    bool copyChanges = false;
    // What the copy waits for first; NoWait when nothing need or can wait.
    RetraceWait wait = RetraceWait::NoWait;
};

// From the screen's GLX extensions (glXQueryExtensionsString) and the swap
// interval asked for (WAIT_FOR_RETRACE; 0 waits for nothing). The copy needs
// GLX_MESA_copy_sub_buffer. Asked to wait, the copy waits where the driver can
// wait for a retrace (GLX_OML_sync_control, GLX_SGI_video_sync); where it
// offers only swap control, the swap waits instead and every frame is shown
// whole; where nothing can wait, the copy stays, as the swap would not wait
// either.
PresentPath ChoosePresentPath(const char* extensions, int swapInterval);
