// Drives the real widgets in-process: a console in a real window, and a script
// of keys pushed into SDL's queue from the per-frame hook, one event a frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "glyphbox.h"

// Starts Vidl (a window of displayWidth x displayHeight) and the console on
// ProgramDirectory (set it first).
void StartTestConsole(int columns = 80, int rows = 50, int displayWidth = 640,
                      int displayHeight = 400);
void StopTestConsole();

struct UiStep {
    enum Kind { kKey, kWaitFor, kWaitGone, kSnap, kClose, kCall, kWaitUntil } kind;
    int symbol = 0;
    int character = 0;
    std::string text;
    std::function<void()> call;
    std::function<bool()> ready;
};

UiStep Key(int symbol, int character);
UiStep Return();
UiStep Escape();
UiStep Right();
UiStep Left();
UiStep Down();
// Waits until the screen shows `text` somewhere (at most a few seconds).
UiStep WaitFor(const std::string& text);
// Waits until the screen no longer shows `text`.
UiStep WaitGone(const std::string& text);
// Waits until `ready` holds, asked once a frame (at most a few seconds).
UiStep WaitUntil(std::function<bool()> ready);
// Keeps a copy of the screen buffer in Snapshots().
UiStep Snap();
// Asks to close the window, as the window manager's close button does.
UiStep Close();
// Runs `call` from the frame hook (to look at state while a widget waits).
UiStep Call(std::function<void()> call);
// One key per character of `text`.
std::vector<UiStep> Type(const std::string& text);
// One key per character of `text`, as a German keyboard types it (umlauts).
std::vector<UiStep> Type(const std::u16string& text);

// Sets the script and the hook; clears the snapshots and QuitRequested.
void RunScript(std::vector<UiStep> steps);
// Empty when every step ran; otherwise what went wrong (a text never shown,
// frames left over after the script).
std::string ScriptFailure();
bool ScriptDone();
const std::vector<std::vector<Cell>>& Snapshots();

// The screen as text, rows joined with "\n" (codes as bytes).
std::string ScreenText(const std::vector<Cell>& cells);
std::string ScreenText();
std::string RowText(const std::vector<Cell>& cells, int row);
const Cell& CellAt(const std::vector<Cell>& cells, int x, int y);
