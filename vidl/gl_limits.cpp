// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The largest window the GL can draw whole, asked before the video mode is
// set: of a context of its own, on a window of one pixel that is never shown.
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <algorithm>

#include "vidl_state.h"

namespace {
// X takes window sides up to this (its coordinates are 16-bit signed).
constexpr GLint kLargestXWindowSide = 32767;

// The probe's failures are answers, not faults: no limits known.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}
}  // namespace

GlLimits ProbeGlLimits() {
    GlLimits limits;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return limits;
    const auto previousHandler = XSetErrorHandler(IgnoreXError);
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, None};
    XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
    if (visual) {
        const Window root = RootWindow(display, visual->screen);
        XSetWindowAttributes set = {};
        set.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
        const Window window = XCreateWindow(display, root, 0, 0, 1, 1, 0, visual->depth,
                                            InputOutput, visual->visual, CWColormap, &set);
        GLXContext context = glXCreateContext(display, visual, nullptr, True);
        if (context && glXMakeCurrent(display, window, context)) {
            KeepGraphicsDriverLoaded();
            GLint viewport[2] = {0, 0};
            GLint texture = 0;
            glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
            glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
            // SDL's compat layer draws a scaled window into a texture.
            limits.width = std::min({viewport[0], texture, kLargestXWindowSide});
            limits.height = std::min({viewport[1], texture, kLargestXWindowSide});
            glXMakeCurrent(display, None, nullptr);
        }
        if (context) glXDestroyContext(display, context);
        XDestroyWindow(display, window);
        XFreeColormap(display, set.colormap);
        XFree(visual);
    }
    XSync(display, False);
    XSetErrorHandler(previousHandler);
    XCloseDisplay(display);
    return limits;
}
