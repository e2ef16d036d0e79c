// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Window services on X11: find a window by its title, raise or move it, and a
// message box of our own that needs no toolkit.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform.h"

namespace {

int xErrors = 0;

int CountXError(Display*, XErrorEvent*) {
    ++xErrors;
    return 0;
}

// The connection Platform_HoldDisplay keeps open between calls, or none.
Display* heldDisplay = nullptr;

// A connection of our own, or the held one. Windows may vanish while we walk
// the tree, and Xlib's default handler would end the process on the BadWindow
// that follows: errors are counted instead while the connection is in use.
struct XConnection {
    Display* display = nullptr;
    XErrorHandler previous = nullptr;
    bool held = false;

    XConnection() {
        held = heldDisplay != nullptr;
        display = held ? heldDisplay : XOpenDisplay(nullptr);
        if (display) previous = XSetErrorHandler(CountXError);
        xErrors = 0;
    }
    ~XConnection() {
        if (!display) return;
        XSync(display, False);
        XSetErrorHandler(previous);
        if (!held) XCloseDisplay(display);
    }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;
};

std::optional<std::string> NetWmName(Display* display, Window window) {
    Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) != Success)
        return std::nullopt;
    std::optional<std::string> name;
    if (data && type == utf8 && format == 8)
        name = std::string(reinterpret_cast<char*>(data), count);
    if (data) XFree(data);
    return name;
}

bool HasTitle(Display* display, Window window, const std::string& title) {
    if (NetWmName(display, window) == title) return true;
    char* name = nullptr;
    if (!XFetchName(display, window, &name) || !name) return false;
    bool same = title == name;
    XFree(name);
    return same;
}

std::vector<Window> Children(Display* display, Window window) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // No children may come as no list at all.
    if (!XQueryTree(display, window, &root, &parent, &children, &count) || !children) return {};
    std::vector<Window> list(children, children + count);
    XFree(children);
    return list;
}

// A window manager puts each client inside frames of its own; a few levels
// are enough for every manager in use, and the bound keeps the walk finite.
constexpr int kMaxFrameDepth = 4;

Window FindTitled(Display* display, Window window, const std::string& title, int depth) {
    if (HasTitle(display, window, title)) return window;
    if (depth >= kMaxFrameDepth) return 0;
    std::vector<Window> children = Children(display, window);
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        Window found = FindTitled(display, *child, title, depth + 1);
        if (found) return found;
    }
    return 0;
}

struct FoundWindow {
    Window client = 0;    // the window that carries the title
    Window topLevel = 0;  // its ancestor directly below the root: itself, or the manager's frame
};

// Top-level windows are searched from the top of the stacking order down.
FoundWindow FindTopLevel(Display* display, const std::string& title) {
    Window root = DefaultRootWindow(display);
    std::vector<Window> topLevels = Children(display, root);
    for (auto top = topLevels.rbegin(); top != topLevels.rend(); ++top) {
        Window client = FindTitled(display, *top, title, 1);
        if (client) return {client, *top};
    }
    return {};
}

void SendToRoot(Display* display, Window window, const char* message, long data0) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, message, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = data0;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// Height the window manager keeps free for panels: the screen minus the work
// area's height. No manager, no work area: 0.
int PanelHeight(Display* display, int screenHeight) {
    Atom workArea = XInternAtom(display, "_NET_WORKAREA", True);
    if (workArea == None) return 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    int panel = 0;
    if (XGetWindowProperty(display, DefaultRootWindow(display), workArea, 0, 4, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) == Success &&
        data && format == 32 && count >= 4) {
        long height = reinterpret_cast<long*>(data)[3];
        if (height > 0 && height < screenHeight) panel = screenHeight - static_cast<int>(height);
    }
    if (data) XFree(data);
    return panel;
}

}  // namespace

void Platform_HoldDisplay(int hold) {
    if (hold && !heldDisplay) heldDisplay = XOpenDisplay(nullptr);
    if (!hold && heldDisplay) {
        XCloseDisplay(heldDisplay);
        heldDisplay = nullptr;
    }
}

bool Platform_RaiseWindow(const char* title) {
    XConnection x;
    if (!x.display || !title) return false;
    FoundWindow found = FindTopLevel(x.display, title);
    if (!found.client) return false;
    XMapRaised(x.display, found.client);
    if (found.topLevel != found.client) XMapRaised(x.display, found.topLevel);
    // Without a window manager the map happens at once and the keyboard can
    // follow; with one, the focus request fails harmlessly and the manager is
    // asked as a pager would ask it.
    XSetInputFocus(x.display, found.client, RevertToParent, CurrentTime);
    SendToRoot(x.display, found.client, "_NET_ACTIVE_WINDOW", 2);
    return true;
}

int Platform_CenterWindow(const char* title) {
    XConnection x;
    if (!x.display || !title) return 0;
    FoundWindow found = FindTopLevel(x.display, title);
    if (!found.client) return 0;

    Window root = 0;
    int left = 0, top = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(x.display, found.topLevel, &root, &left, &top, &width, &height, &border,
                      &depth))
        return 0;
    int screen = DefaultScreen(x.display);
    int screenWidth = DisplayWidth(x.display, screen);
    int screenHeight = DisplayHeight(x.display, screen);
    int borders = 2 * static_cast<int>(border);
    int panel = PanelHeight(x.display, screenHeight);
    int newX = (screenWidth - borders - static_cast<int>(width)) / 2;
    int newY = (screenHeight - borders - static_cast<int>(height) - panel) / 2;

    XMoveWindow(x.display, found.topLevel, newX, newY);
    XMapRaised(x.display, found.topLevel);
    XSync(x.display, False);
    return xErrors == 0 ? 1 : 0;
}

// ---- Message box --------------------------------------------------------------

namespace {

constexpr int kMargin = 16;
constexpr int kButtonWidth = 80;

struct MessageBoxLayout {
    std::vector<std::string> lines;
    int lineHeight = 0;
    int width = 0;
    int height = 0;
    XRectangle button{};
};

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

int TextWidth(XFontStruct* font, const std::string& text) {
    // XTextWidth counts in int; longer texts are clipped by the window anyway.
    size_t length = std::min<size_t>(text.size(), 4096);
    return XTextWidth(font, text.data(), static_cast<int>(length));
}

MessageBoxLayout LayOut(XFontStruct* font, const std::string& text, int screenWidth,
                        int screenHeight) {
    MessageBoxLayout layout;
    layout.lines = SplitLines(text);
    layout.lineHeight = font->ascent + font->descent + 2;
    int textWidth = 0;
    for (const std::string& line : layout.lines)
        textWidth = std::max(textWidth, TextWidth(font, line));
    int buttonHeight = layout.lineHeight + 10;
    int textHeight =
        static_cast<int>(std::min<size_t>(layout.lines.size(), 1000)) * layout.lineHeight;
    // Too much text is cut off at the screen's edges rather than making the
    // button unreachable.
    layout.width = std::clamp(textWidth + 2 * kMargin, 240, std::max(240, screenWidth));
    layout.height = std::min(kMargin + textHeight + kMargin + buttonHeight + kMargin,
                             std::max(screenHeight, 3 * kMargin + buttonHeight));
    layout.button.width = kButtonWidth;
    layout.button.height = static_cast<unsigned short>(buttonHeight);
    layout.button.x = static_cast<short>((layout.width - kButtonWidth) / 2);
    layout.button.y = static_cast<short>(layout.height - kMargin - buttonHeight);
    return layout;
}

void Draw(Display* display, Window window, GC gc, XFontStruct* font,
          const MessageBoxLayout& layout) {
    XClearWindow(display, window);
    int y = kMargin + font->ascent;
    for (const std::string& line : layout.lines) {
        if (y > layout.button.y) break;
        int length = static_cast<int>(std::min<size_t>(line.size(), 4096));
        XDrawString(display, window, gc, kMargin, y, line.data(), length);
        y += layout.lineHeight;
    }
    const XRectangle& b = layout.button;
    XDrawRectangle(display, window, gc, b.x, b.y, b.width, b.height);
    XDrawRectangle(display, window, gc, b.x + 2, b.y + 2, b.width - 4u, b.height - 4u);
    int labelX = b.x + (b.width - XTextWidth(font, "OK", 2)) / 2;
    int labelY = b.y + (b.height + font->ascent - font->descent) / 2;
    XDrawString(display, window, gc, labelX, labelY, "OK", 2);
}

bool InButton(const MessageBoxLayout& layout, int x, int y) {
    const XRectangle& b = layout.button;
    return x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height;
}

void SetTitle(Display* display, Window window, const std::string& caption) {
    XStoreName(display, window, caption.c_str());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(caption.data()),
                    static_cast<int>(std::min<size_t>(caption.size(), 4096)));
}

void MarkAsDialog(Display* display, Window window, const MessageBoxLayout& layout) {
    Atom windowType = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display, window, windowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&dialog), 1);
    XSizeHints* hints = XAllocSizeHints();
    if (hints) {
        hints->flags = PPosition | PMinSize | PMaxSize;
        hints->min_width = hints->max_width = layout.width;
        hints->min_height = hints->max_height = layout.height;
        XSetWMNormalHints(display, window, hints);
        XFree(hints);
    }
    XClassHint* classHint = XAllocClassHint();
    if (classHint) {
        char name[] = "numbolix";
        char className[] = "Numbolix";
        classHint->res_name = name;
        classHint->res_class = className;
        XSetClassHint(display, window, classHint);
        XFree(classHint);
    }
}

// SIGTERM and SIGINT (a logout, a shutdown, Ctrl+C) close the box as OK
// would, so a failed start still ends, with its own status. The handler
// only writes to a pipe that the box's wait watches beside the X connection.
int signalPipe[2] = {-1, -1};

void NoteEndSignal(int) {
    const int saved = errno;
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], "x", 1);
    errno = saved;
}

class EndSignals {
public:
    EndSignals() {
        if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            signalPipe[0] = signalPipe[1] = -1;
            return;
        }
        struct sigaction action = {};
        action.sa_handler = NoteEndSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGTERM, &action, &oldTerm_);
        sigaction(SIGINT, &action, &oldInt_);
        installed_ = true;
    }
    ~EndSignals() {
        if (!installed_) return;
        sigaction(SIGTERM, &oldTerm_, nullptr);
        sigaction(SIGINT, &oldInt_, nullptr);
        close(signalPipe[0]);
        close(signalPipe[1]);
        signalPipe[0] = signalPipe[1] = -1;
    }
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

private:
    struct sigaction oldTerm_ = {};
    struct sigaction oldInt_ = {};
    bool installed_ = false;
};

// Waits for the next event of the box, or for an end signal: false then.
bool NextEvent(Display* display, XEvent& event) {
    while (XPending(display) == 0) {
        pollfd watched[2] = {{ConnectionNumber(display), POLLIN, 0}, {signalPipe[0], POLLIN, 0}};
        const int ready = poll(watched, signalPipe[0] >= 0 ? 2 : 1, -1);
        if (ready < 0 && errno != EINTR) break;
        if (signalPipe[0] >= 0 && (watched[1].revents & POLLIN) != 0) return false;
        // Data on the connection, or a broken one: Xlib reads it (and a broken
        // connection ends the process through the display-loss handler).
        if ((watched[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) break;
    }
    XNextEvent(display, &event);
    return true;
}

// Blocks until OK is clicked, Return, keypad Enter or Escape is pressed, the
// window manager asks the box to close, or SIGTERM or SIGINT comes.
void RunMessageBox(Display* display, const std::string& caption, const std::string& text) {
    XFontStruct* font = XLoadQueryFont(display, "fixed");
    bool loaded = font != nullptr;
    // Without the "fixed" font the server's default font of the GC will do.
    if (!font)
        font = XQueryFont(display, XGContextFromGC(DefaultGC(display, DefaultScreen(display))));
    if (!font) return;

    int screen = DefaultScreen(display);
    MessageBoxLayout layout =
        LayOut(font, text, DisplayWidth(display, screen), DisplayHeight(display, screen));
    int x = (DisplayWidth(display, screen) - layout.width) / 2;
    int y = (DisplayHeight(display, screen) - layout.height) / 2;
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y,
                                        static_cast<unsigned>(layout.width),
                                        static_cast<unsigned>(layout.height), 1,
                                        BlackPixel(display, screen), WhitePixel(display, screen));
    SetTitle(display, window, caption);
    MarkAsDialog(display, window, layout);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    XSelectInput(
        display, window,
        ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);

    GC gc = XCreateGC(display, window, 0, nullptr);
    XSetForeground(display, gc, BlackPixel(display, screen));
    if (loaded) XSetFont(display, gc, font->fid);
    XMapRaised(display, window);

    bool pressedOnButton = false;
    bool open = true;
    const EndSignals endSignals;
    XFlush(display);
    while (open) {
        XEvent event;
        if (!NextEvent(display, event)) break;
        switch (event.type) {
            case Expose:
                if (event.xexpose.count == 0) Draw(display, window, gc, font, layout);
                break;
            case MapNotify:
                // Modal: the keys belong to the box as soon as it shows.
                XSetInputFocus(display, window, RevertToParent, CurrentTime);
                break;
            case KeyPress: {
                KeySym key = XLookupKeysym(&event.xkey, 0);
                if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape) open = false;
                break;
            }
            case ButtonPress:
                pressedOnButton = InButton(layout, event.xbutton.x, event.xbutton.y);
                break;
            case ButtonRelease:
                if (pressedOnButton && InButton(layout, event.xbutton.x, event.xbutton.y))
                    open = false;
                pressedOnButton = false;
                break;
            case ClientMessage:
                if (static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) open = false;
                break;
            case DestroyNotify:
                if (event.xdestroywindow.window == window) open = false;
                break;
            default:
                break;
        }
    }
    XFreeGC(display, gc);
    XDestroyWindow(display, window);
    if (loaded)
        XFreeFont(display, font);
    else
        XFreeFontInfo(nullptr, font, 1);
}

}  // namespace

void Platform_MessageBox(const std::string& caption, const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    // Unattended runs (scripts, test suites that check only the exit code)
    // can ask for the text alone.
    const char* noBox = std::getenv("NUMBOLIX_NO_MESSAGE_BOX");
    if (noBox && *noBox) return;
    XConnection x;
    if (!x.display) return;
    RunMessageBox(x.display, caption, text);
}
