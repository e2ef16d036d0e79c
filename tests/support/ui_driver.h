// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Drives the real widgets in-process: a console in a real window and a script
// run from the per-frame hook while a widget's loop presents frames. A frame
// runs at most one step, and only once the loop has taken every event queued
// before it but key releases: no step looks at a screen that has not seen the
// keys before it.
#pragma once

#include <SDL.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "glyphbox.h"

// Vidl in a window of width x height on the test display, frames paced at
// `framesPerSecond`; other test windows' noise ignored (see window_noise.h).
bool OpenTestWindow(int width, int height, int framesPerSecond = 1000);

// A test window of displayWidth x displayHeight and the console on the shipped
// font in ProgramDirectory (set it first).
void StartTestConsole(int columns = 80, int rows = 50, int displayWidth = 640,
                      int displayHeight = 400);
void StopTestConsole();

struct UiStep {
    std::function<void()> act;    // an action, run on one frame
    std::function<bool()> ready;  // or a wait: the script goes on once it holds
    std::string awaited;          // the failure when a wait never ends
    bool needed = true;           // false: the script is done without it
};
using UiScript = std::vector<UiStep>;

// A press, and its release on the next frame; a loop that ends on the press
// never takes the release, and the script is done without it.
UiStep Key(int symbol, int character = 0);
UiStep Return();
UiStep Escape();
UiStep Right();
UiStep Left();
UiStep Down();
// Only the press: the key stays held until its release.
UiStep Press(int symbol, int character = 0);
UiStep Release(int symbol);
// One key per character of `text` (bytes as code page 437 codes).
UiScript Type(const std::string& text);
// One key per character of `text`, as a German keyboard types it (umlauts).
UiScript Type(const std::u16string& text);
// Events queued at once and the keyboard state left alone: what the compat
// layer delivers for a tap between two pumps, its own repeats included.
UiStep Pumped(std::vector<SDL_Event> events);
// A mouse-button release, as a click ends a picture or a message box.
UiStep Click();
// Asks to close the window, as the window manager's close button does.
UiStep Close();
// Runs `call` from the frame hook: checks of the screen as the last frame
// showed it, or a look at state while a widget waits.
UiStep Call(std::function<void()> call);
// Frames in which nothing is done.
UiStep Idle(int frames = 1);
// Keeps a copy of the screen buffer in Snapshots().
UiStep Snap();
// Waits until the screen shows `text` somewhere (at most a few thousand frames).
UiStep WaitFor(const std::string& text);
// Waits until the screen no longer shows `text`.
UiStep WaitGone(const std::string& text);
// Waits until `ready` holds, asked once a frame.
UiStep WaitUntil(std::function<bool()> ready);
// The rest of the run: `react` looks at every frame and answers what it sees
// through RunNext. A run that ends while it reacts counts as done.
UiStep Respond(std::function<void()> react);
// From a step: `steps` run next, before the rest of the script.
void RunNext(UiScript steps);

// The parts one after another.
UiScript Steps(std::initializer_list<UiScript> parts);

// Sets the script and the hook; clears the snapshots and the frame count.
// A quit request stays as it is: a pending one ends the next loop at once.
void RunScript(UiScript steps);
// Empty when the script ran; otherwise what went wrong (a text never shown,
// frames left over after the script, events the loop never took).
std::string ScriptFailure();
bool ScriptDone();
// Frames presented since RunScript.
int FramesPresented();
const std::vector<std::vector<Cell>>& Snapshots();

// The screen as text, rows joined with "\n" (codes as bytes).
std::string ScreenText(const std::vector<Cell>& cells);
std::string ScreenText();
std::string RowText(const std::vector<Cell>& cells, int row);
// `count` characters of row y of the screen from column x on.
std::string RowText(int x, int y, int count);
const Cell& CellAt(const std::vector<Cell>& cells, int x, int y);
const Cell& CellAt(int x, int y);
