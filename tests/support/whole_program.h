// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Whole-program tests: the real numbolix executable on an X server of its own,
// driven through XTEST like a person at the keyboard.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "program_dir.h"

// Runs `arguments` (the first a path or a name looked up in PATH) and waits.
// Its exit status (127 when it could not be started, 128 + the signal that
// ended it, -1 when it could not be waited for); standard output and error
// together land in `output` when given.
int RunCommand(const std::vector<std::string>& arguments, std::string* output = nullptr);

using XWindow = unsigned long;  // an X window id; 0 for none

struct WindowGeometry {
    int x = 0, y = 0;  // top-left corner on the screen
    int width = 0, height = 0;
    bool mapped = false;
};

// A private Xvfb (1280x1024x24, no TCP) on a free display number, so tests
// can run side by side. Stopped again by the destructor.
struct XServer {
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    std::string display;  // ":N"

    // Windows titled exactly `title`: top-level ones and their children, as a
    // window manager's frames would hold them. Topmost first.
    std::vector<XWindow> FindWindows(const std::string& title);
    // The first window titled `title` that is mapped, or 0 after `timeout`.
    XWindow WaitForWindow(const std::string& title,
                          std::chrono::milliseconds timeout = std::chrono::seconds(20));
    WindowGeometry Geometry(XWindow window);
    // Polls until the window is at (x, y) or `timeout` passed; the last geometry.
    WindowGeometry WaitForPosition(XWindow window, int x, int y,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // True once the keyboard focus is on `window`; false after `timeout`.
    bool WaitForFocus(XWindow window, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Gives `window` the keyboard focus, as a window manager would.
    void Focus(XWindow window);
    // Types through XTEST into whatever has the focus (xdotool key syntax:
    // "Escape", "Return", "a b c").
    void Key(const std::string& keys);
    // Types `text` (UTF-8) through XTEST with the keys of the server's layout,
    // Shift and AltGr included (xdotool type).
    void Type(const std::string& text);
    // A window manager's close request: WM_DELETE_WINDOW sent to the window.
    void CloseWindow(XWindow window);
    // Ends the server as a crash would (SIGKILL), after closing our own
    // connection, so that only the program's finds it broken.
    void Kill();
    // Runs a command-line tool (xdotool ...) against this display; its exit status.
    int RunTool(const std::vector<std::string>& arguments);

    struct _XDisplay* connection = nullptr;  // our own Xlib connection
    pid_t pid = -1;
};

// The real executable, hard-linked (or copied) into a temporary program
// directory and started there with DISPLAY at `server`, SDL's dummy audio
// driver, its working directory "/" and standard error captured.
struct RunningProgram {
    static constexpr const char* kWindowTitle = "Numbolix ";

    // `environment` entries are "NAME=value" and win over the inherited ones
    // and the harness's own (the dummy sound driver, say).
    RunningProgram(XServer& server, const TempProgramDir& directory,
                   const std::vector<std::string>& arguments = {},
                   const std::vector<std::string>& environment = {});
    // Starts the program file at `programFile` (an installed copy, a link to it).
    RunningProgram(XServer& server, std::string programFile,
                   const std::vector<std::string>& arguments = {},
                   const std::vector<std::string>& environment = {});
    ~RunningProgram();  // kills the program if it still runs
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Exit status 0-255 (128 + signal for a signal). Past `timeout` the test
    // fails, the program is killed and -1 comes back.
    int WaitExit(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Start-up drops input that arrives before it is done, and from outside
    // nobody can tell when that is: repeats `action` (a key, a close request)
    // every 250 ms until the program ends. Exit status as WaitExit.
    int RepeatUntilExit(const std::function<void()>& action,
                        std::chrono::milliseconds timeout = std::chrono::seconds(20));
    bool Running();

    // The program's main window once mapped (0 and a failed test after the timeout).
    XWindow WaitForWindow(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    WindowGeometry Geometry();
    // Focuses the main window, then types (xdotool key syntax).
    void Key(const std::string& keys);
    // Focuses the main window, then types `text` as XServer::Type does.
    void Type(const std::string& text);
    void CloseWindow();

    // Waits for the start-up message box (titled with the executable's full
    // path), checks that it took the keyboard focus itself, and presses `key`.
    // False when no box came or it never got the focus.
    bool DismissMessageBox(const std::string& key = "Return");

    std::string Stderr() const;
    // The main window once mapped; 0 after `timeout` or when the program ended.
    XWindow MappedWindow(std::chrono::milliseconds timeout);
    // The main window for an action; a program that ended meanwhile has none,
    // and its exit status tells the test what happened.
    XWindow WindowForAction();

    XServer& server;
    std::string executable;  // full path of the program file as started
    pid_t pid = -1;
    int exitStatus = -1;
    std::string stderrPath;
};
