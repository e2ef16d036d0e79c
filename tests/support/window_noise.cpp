// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "window_noise.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <initializer_list>

void IgnoreWindowNoise() {
    for (const Uint8 type : {SDL_ACTIVEEVENT, SDL_VIDEOEXPOSE, SDL_MOUSEMOTION}) {
        SDL_EventState(type, SDL_IGNORE);
    }
}

void RaiseTestWindow() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11) return;
    // Without a window manager's frame the window itself is the top level.
    const Window top = info.info.x11.wmwindow != 0 ? info.info.x11.wmwindow : info.info.x11.window;
    if (top == 0) return;
    info.info.x11.lock_func();
    XRaiseWindow(info.info.x11.display, top);
    XFlush(info.info.x11.display);
    info.info.x11.unlock_func();
}

bool CoverAndUncoverTestWindow() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const Window cover =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 100, 100, 400, 300, 0, 0, 0);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;  // no window manager may move it
    XChangeWindowAttributes(display, cover, CWOverrideRedirect, &attributes);
    XMapRaised(display, cover);
    XSync(display, False);
    XUnmapWindow(display, cover);
    XDestroyWindow(display, cover);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}
