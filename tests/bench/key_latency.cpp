// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Key to screen from outside, as a child sees it: a key sent through XTest
// to a window, until the X server reports the window's pixels changed
// (X DAMAGE). Two windows are timed in turns, blocks of keys each, so that
// both see the same machine:
//   key_latency OURS BARE KEYS GAP_MIN_MS GAP_MAX_MS OURS_AREA KEYSYM... [--log FILE]
// OURS and BARE are window names; KEYS keys go to each; between two keys a
// pause drawn at random between the two gaps; the keysyms are sent in turn
// (Down Up, or 1 BackSpace). OURS_AREA: the pixels a change of ours must
// cover to count as the key's (a blinking cursor's cell must not). With
// --log, the trainer's NUMBOLIX_FRAME_LOG tells for each of our keys whether
// the trainer slept when it came, and where its time went. Prints
// "ours|bare MILLISECONDS STATE" per key (STATE asleep, awake or -; "miss"
// for no change within 2 s), ours followed by the milliseconds from the key
// sent to the pass that took it, from there to the end of its render, to the
// copy's return and to the damage seen ("-" each without a log).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {
double Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

Window FindWindow(Display* display, Window under, const char* name) {
    char* found = nullptr;
    if (XFetchName(display, under, &found) && found) {
        const bool same = std::strcmp(found, name) == 0;
        XFree(found);
        if (same) return under;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &count)) return 0;
    Window result = 0;
    for (unsigned i = 0; i < count && result == 0; ++i) {
        result = FindWindow(display, children[i], name);
    }
    if (children) XFree(children);
    return result;
}

struct Timed {
    Window window;
    Damage damage;
    long area;  // pixels a change must cover
};

int damageEvent = 0;

// Waits until `until` (monotonic seconds) for damage to `timed` covering its
// area; the time it came, or 0. Damage to other windows is dropped.
double WaitForDamage(Display* display, const Timed& timed, double until) {
    long covered = 0;
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != damageEvent + XDamageNotify) continue;
            const auto* notify = reinterpret_cast<XDamageNotifyEvent*>(&event);
            if (notify->drawable != timed.window) continue;
            covered += long{notify->area.width} * notify->area.height;
            if (covered >= timed.area) return Now();
        }
        const double left = until - Now();
        if (left <= 0) return 0;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left * 1000) + 1);
    }
}

void Drain(Display* display) {
    XSync(display, False);
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
    }
}

void Focus(Display* display, Window window) {
    XRaiseWindow(display, window);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
}

// A line of the trainer's frame log, in monotonic seconds: when a wait ended
// and how, and the frame's marks (0: none): when its pass took a fresh input,
// when its render began and ended, when its copy returned.
struct FrameLine {
    double waitEnded = 0;
    char how = 0;
    double inputTaken = 0;
    double renderBegan = 0;
    double renderEnded = 0;
    double shown = 0;
};

std::vector<FrameLine> ReadLog(const std::string& path) {
    std::vector<FrameLine> lines;
    std::ifstream in(path);
    std::string text;
    while (std::getline(in, text)) {
        FrameLine line;
        std::istringstream fields(text);
        if (!(fields >> line.waitEnded >> line.how)) continue;
        fields >> line.inputTaken >> line.renderBegan >> line.renderEnded >> line.shown;
        lines.push_back(line);
    }
    return lines;
}

// The wait the key came in is the first that ended after it was sent.
const char* StateAt(const std::vector<FrameLine>& log, double sent) {
    for (const FrameLine& line : log) {
        if (line.waitEnded < sent) continue;
        return line.how == 'W' || line.how == 'S' ? "asleep" : "awake";
    }
    return "-";
}

// Where a key's milliseconds went, from the frame whose pass took it (the
// first to take a fresh input after it was sent): sent to taken, taken to
// rendered, rendered to copied, copied to the damage seen. Dashes without.
std::string Breakdown(const std::vector<FrameLine>& log, double sent, double damaged) {
    for (const FrameLine& line : log) {
        if (line.inputTaken < sent) continue;
        if (damaged <= 0 || line.shown <= 0 || line.renderEnded <= 0 || line.shown > damaged) break;
        char text[96];
        std::snprintf(text, sizeof text, "%.2f %.2f %.2f %.2f", (line.inputTaken - sent) * 1000,
                      (line.renderEnded - line.inputTaken) * 1000,
                      (line.shown - line.renderEnded) * 1000, (damaged - line.shown) * 1000);
        return text;
    }
    return "- - - -";
}
}  // namespace

int main(int argc, char* argv[]) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string logPath;
    if (args.size() >= 2 && args[args.size() - 2] == "--log") {
        logPath = args.back();
        args.resize(args.size() - 2);
    }
    if (args.size() < 7) {
        std::fprintf(stderr,
                     "usage: key_latency OURS BARE KEYS GAP_MIN_MS GAP_MAX_MS OURS_AREA KEYSYM... "
                     "[--log FILE]\n");
        return 2;
    }
    const int keys = std::atoi(args[2].c_str());
    const double gapMin = std::atof(args[3].c_str()) / 1000;
    const double gapMax = std::atof(args[4].c_str()) / 1000;
    const long area = std::atol(args[5].c_str());
    Display* display = XOpenDisplay(nullptr);
    if (!display || keys < 1 || gapMax < gapMin) return 2;
    int damageError = 0;
    int major = 0;
    int minor = 0;
    int eventBase = 0;
    int errorBase = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError) ||
        !XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        std::fprintf(stderr, "key_latency: the X server lacks DAMAGE or XTEST\n");
        return 1;
    }
    std::vector<KeyCode> codes;
    for (size_t i = 6; i < args.size(); ++i) {
        const KeySym symbol = XStringToKeysym(args[i].c_str());
        const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
        if (code == 0) {
            std::fprintf(stderr, "key_latency: no key for %s\n", args[i].c_str());
            return 2;
        }
        codes.push_back(code);
    }
    Timed windows[2] = {};
    for (int w = 0; w < 2; ++w) {
        const Window window = FindWindow(display, DefaultRootWindow(display), args[w].c_str());
        if (window == 0) {
            std::fprintf(stderr, "key_latency: no window named \"%s\"\n", args[w].c_str());
            return 1;
        }
        windows[w] = {window, XDamageCreate(display, window, XDamageReportRawRectangles),
                      w == 0 ? area : 1};
    }

    std::mt19937 random(std::random_device{}());
    std::uniform_real_distribution<double> gap(gapMin, gapMax);
    constexpr int kBlock = 10;
    int sent[2] = {0, 0};
    size_t next[2] = {0, 0};
    struct Key {
        double sent;
        double damaged;  // 0: missed
    };
    std::vector<Key> ours;
    std::vector<double> bare;
    for (int block = 0; sent[0] < keys || sent[1] < keys; ++block) {
        const int w = block % 2;
        if (sent[w] >= keys) continue;
        Focus(display, windows[w].window);
        for (int k = 0; k < kBlock && sent[w] < keys; ++k, ++sent[w]) {
            // The pause lets the window settle (and ours fall asleep).
            const double start = Now() + gap(random);
            while (Now() < start) WaitForDamage(display, {0, 0, 1}, start);
            Drain(display);
            const KeyCode code = codes[next[w]++ % codes.size()];
            const double at = Now();
            XTestFakeKeyEvent(display, code, True, 0);
            XFlush(display);
            const double shown = WaitForDamage(display, windows[w], at + 2.0);
            const double milliseconds = shown > 0 ? (shown - at) * 1000 : 0;
            // A tap lasts a moment, as a finger's does.
            const double up = at + 0.05;
            while (Now() < up) WaitForDamage(display, {0, 0, 1}, up);
            XTestFakeKeyEvent(display, code, False, 0);
            XFlush(display);
            if (w == 0) {
                ours.push_back({at, shown});
            } else {
                bare.push_back(milliseconds);
            }
        }
    }
    const auto log = logPath.empty() ? std::vector<FrameLine>{} : ReadLog(logPath);
    for (const Key& key : ours) {
        const std::string marks = Breakdown(log, key.sent, key.damaged);
        if (key.damaged > 0) {
            std::printf("ours %.2f %s %s\n", (key.damaged - key.sent) * 1000,
                        StateAt(log, key.sent), marks.c_str());
        } else {
            std::printf("ours miss %s %s\n", StateAt(log, key.sent), marks.c_str());
        }
    }
    for (const double milliseconds : bare) {
        if (milliseconds > 0) {
            std::printf("bare %.2f -\n", milliseconds);
        } else {
            std::printf("bare miss -\n");
        }
    }
    XCloseDisplay(display);
    return 0;
}
