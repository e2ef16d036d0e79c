// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The start-up's held display connection on an X server of its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform.h"
#include "whole_program.h"

// After gtest: Xlib's macros (None, Bool) would clash with its names.
#include <X11/Xlib.h>

namespace {
// An atom lives until the X server resets: a mark interned by a connection
// that has since closed shows whether the server reset in between.
bool MarkSurvivesItsClient(const std::string& display, const char* mark) {
    Display* writer = XOpenDisplay(display.c_str());
    if (!writer) return false;
    XInternAtom(writer, mark, False);
    XCloseDisplay(writer);
    Display* reader = XOpenDisplay(display.c_str());
    if (!reader) return false;
    const bool survived = XInternAtom(reader, mark, True) != None;
    XCloseDisplay(reader);
    return survived;
}

// The server may take the next connection before it sees the last one leave,
// and then it does not reset: a few tries with fresh marks show the reset.
bool ServerResetsWhenAlone(const std::string& display) {
    for (int i = 0; i < 5; ++i) {
        const std::string mark = "NUMBOLIX_MARK_ALONE_" + std::to_string(i);
        if (!MarkSurvivesItsClient(display, mark.c_str())) return true;
    }
    return false;
}
// A connection, once the server has finished a reset that refuses them.
Display* ConnectPastReset(const std::string& display) {
    for (int i = 0; i < 100; ++i) {
        if (Display* connection = XOpenDisplay(display.c_str())) return connection;
        usleep(20000);
    }
    return nullptr;
}
}  // namespace

// A server whose last client leaves resets, and a window opened then waits
// for the reset; the start-up's held connection keeps a lone server as it is.
TEST(Platform, HeldDisplayKeepsALoneServerFromResetting) {
    XServer x;
    XCloseDisplay(x.connection);  // the server's only other client
    x.connection = nullptr;
    const char* previous = std::getenv("DISPLAY");
    const std::string saved = previous ? previous : "";
    setenv("DISPLAY", x.display.c_str(), 1);

    // Without a held connection the lone server resets: the fault is real here.
    EXPECT_FALSE(Platform_RaiseWindow("Numbolix "));
    EXPECT_TRUE(ServerResetsWhenAlone(x.display));

    // The last check's client may have left the server resetting, and a
    // connection that comes in then is refused: a gate connection, made once
    // the server takes one, keeps it from resetting while the held one comes.
    Display* gate = ConnectPastReset(x.display);
    ASSERT_NE(gate, nullptr);
    Platform_HoldDisplay(1);
    XCloseDisplay(gate);
    EXPECT_FALSE(Platform_RaiseWindow("Numbolix "));
    EXPECT_TRUE(MarkSurvivesItsClient(x.display, "NUMBOLIX_MARK_HELD"));
    Platform_HoldDisplay(0);
    EXPECT_TRUE(ServerResetsWhenAlone(x.display));

    if (previous) {
        setenv("DISPLAY", saved.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}
