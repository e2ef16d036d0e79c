// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The real program seen only from outside: started on an X server of its own,
// driven by XTEST keys, read through its screen text view, screenshots, its
// exit status and the files it writes.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "whole_program.h"

// Software GL under load (and a sanitizer build) is slow; waits end on their
// condition long before this.
inline constexpr std::chrono::seconds kScreenTimeout{40};

// A window of 640 x 400 pixels: 80 x 50 cells of 8 x 8 pixels.
extern const char* const kWindowedSettings;

// The arithmetic task of an open answer box ("12 + 7 =", "3 - 1 - 2 =",
// "4 ∙ 7 ="), and what it comes to.
struct ScreenTask {
    bool found = false;
    std::string text;
    int answer = 0;
};
ScreenTask TaskOnScreen(const std::string& screen);

struct ProgramSession {
    // `settings` replaces Numbolix.ini before the start; `environment`
    // entries ("NAME=value") are handed on as RunningProgram takes them.
    explicit ProgramSession(const std::string& settings,
                            const std::vector<std::string>& arguments = {},
                            const std::vector<std::string>& environment = {});
    // As above; `prepare` changes the program directory (data files, say)
    // after the settings are written and before the program starts.
    ProgramSession(const std::string& settings, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment,
                   const std::function<void(const TempProgramDir&)>& prepare);

    // The last screen the program presented, one line per row (UTF-8).
    std::string Screen() const;
    std::vector<std::string> Rows() const;
    // True once the screen shows `text`; false after `timeout` (no failure).
    bool Shows(const std::string& text, std::chrono::milliseconds timeout) const;
    // As Shows, but a timeout fails the test and prints the screen.
    bool WaitForScreen(const std::string& text, std::chrono::milliseconds timeout = kScreenTimeout);
    bool WaitForScreenWithout(const std::string& text,
                              std::chrono::milliseconds timeout = kScreenTimeout);
    // The main menu with its greeting, waiting for keys.
    bool WaitForMenu();
    // Picks the menu entry `text`: its place is read off the screen, then
    // Home, Down as often as needed, Return.
    bool ChooseMenuEntry(const std::string& text);
    // Escape, "JA": the end by the menu's question; the exit status.
    int LeaveByMenu();
    // Waits for task `number` of 20, reads it off the screen and types its
    // answer with `offBy` added, then Return. `found` is false, and the test
    // failed, when no task shows.
    ScreenTask AnswerTask(int number, int offBy = 0);

    // A value of Numbolix.ini ("<none>" when missing).
    std::string Setting(const std::string& section, const std::string& key) const;
    std::string General(const std::string& key) const { return Setting("GENERAL", key); }

    XServer x;
    TempProgramDir dir;
    std::string dump;
    RunningProgram program;
};

// xdotool key names for typing `text`: "12" gives "1 2", "a b" gives "a space b".
std::string KeysFor(const std::string& text);

// A row of the screen as one string per cell.
std::vector<std::string> CellsOf(const std::string& row);

// Where the ASCII `text` first stands on the screen, in cells; row -1 when
// nowhere.
struct CellPosition {
    int row = -1;
    int column = -1;
};
CellPosition FindOnScreen(const std::vector<std::string>& rows, const std::string& text);

// ---- Pictures ---------------------------------------------------------------

struct Rgb {
    uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};
std::string Describe(const Rgb& colour);
// How test failures print a colour.
void PrintTo(const Rgb& colour, std::ostream* out);

// The 16 colours of a palette file ("red,green,blue" per line).
std::array<Rgb, 16> ReadPalette(const std::string& path);

struct Screenshot {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;  // row by row from the top-left
    Rgb At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
// What the screen shows inside `window` (as ImageMagick's import of the root
// window would see it), read on our own connection.
Screenshot CaptureWindow(XServer& server, XWindow window);

// The colours of a run of cells on a screen of `columns` x `rows` cells that
// fill the picture: the background (the colour of most pixels) and the most
// frequent other colour, the glyphs' ink.
struct CellLook {
    Rgb background;
    Rgb ink;
    bool hasInk = false;
};
CellLook LookOfCells(const Screenshot& shot, int columns, int rows, int firstColumn, int row,
                     int count);
