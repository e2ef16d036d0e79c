// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "present_path.h"

#include <cstring>
#include <initializer_list>

// A null list or an empty name gives false; a match counts only where a blank or the list's start
// comes before it and a blank or its end after, so "GLX_SGI_video_sync" is not found inside
// "GLX_SGI_video_sync2".
bool HasExtension(const char* list, const char* name) {
    const size_t length = std::strlen(name);
    if (length == 0) return false;
    for (const char* at = list; at && (at = std::strstr(at, name)) != nullptr; at += length) {
        const bool starts = at == list || at[-1] == ' ';
        if (starts && (at[length] == ' ' || at[length] == '\0')) return true;
    }
    return false;
}

// The checks run in order: no sub-buffer copy means swap, a zero interval copies without waiting,
// then OML is preferred over SGI for the wait.
PresentPath ChoosePresentPath(const char* extensions, int swapInterval) {
    if (!HasExtension(extensions, "GLX_MESA_copy_sub_buffer")) return {};
    if (swapInterval == 0) return {true, RetraceWait::NoWait};
    if (HasExtension(extensions, "GLX_OML_sync_control")) {
        return {true, RetraceWait::OmlSyncControl};
    }
    if (HasExtension(extensions, "GLX_SGI_video_sync")) return {true, RetraceWait::SgiVideoSync};
    // Swap control alone returns the swap, which does the waiting.
    for (const char* control :
         {"GLX_EXT_swap_control", "GLX_MESA_swap_control", "GLX_SGI_swap_control"}) {
        if (HasExtension(extensions, control)) return {};
    }
    return {true, RetraceWait::NoWait};
}
