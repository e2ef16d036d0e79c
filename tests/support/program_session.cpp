// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "program_session.h"

// Before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "settings.h"
#include "text_match.h"

using namespace std::chrono_literals;

// Windowed at 640 x 400 pixels.
const char* const kWindowedSettings =
    "[GENERAL]\nFULLSCREEN=0\nRESOLUTION_X=640\nRESOLUTION_Y=400\n";

namespace {
using Clock = std::chrono::steady_clock;

// One character per cell: ASCII as it is, every other picture as 0x01, so
// that string positions are columns.
std::string AsciiCells(const std::string& row) {
    // "a∙b" becomes "a\x01b", so a position found in the result is a column.
    std::string text;
    for (const std::string& cell : CellsOf(row)) text += cell.size() == 1 ? cell[0] : '\x01';
    return text;
}

// Counts the zero bits below the mask's lowest set bit; a zero mask gives 0.
int ShiftOf(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Packs a colour as 0xRRGGBB to serve as a map key, and Unpacked reverses it: (1, 2, 3) gives
// 0x010203.
uint32_t Packed(const Rgb& c) {
    return (uint32_t{c.red} << 16) | (uint32_t{c.green} << 8) | c.blue;
}

Rgb Unpacked(uint32_t value) {
    return {static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value)};
}
}  // namespace

// ---- ProgramSession -----------------------------------------------------------

namespace {
// The vector is taken by value, so the caller's environment is left untouched.
std::vector<std::string> With(std::vector<std::string> environment, std::string entry) {
    environment.push_back(std::move(entry));
    return environment;
}
}  // namespace

// Members are built in declaration order: x, dir, dump, then program. The comma expression
// therefore writes the settings into the already-built dir before program starts. Reordering the
// members in the header would start the program on the wrong settings.
ProgramSession::ProgramSession(const std::string& settings,
                               const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment)
    : dump((dir.WriteSettings(settings), dir.path + "screen.txt")),
      program(x, dir, arguments, With(environment, "NUMBOLIX_SCREEN_DUMP=" + dump)) {}

// `prepare`, when set, runs after the settings are written and before the program starts.
ProgramSession::ProgramSession(const std::string& settings,
                               const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment,
                               const std::function<void(const TempProgramDir&)>& prepare)
    : dump((dir.WriteSettings(settings), prepare ? prepare(dir) : void(), dir.path + "screen.txt")),
      program(x, dir, arguments, With(environment, "NUMBOLIX_SCREEN_DUMP=" + dump)) {}

// Rereads the dump file on every call; the result is empty until the program has written the file.
std::string ProgramSession::Screen() const {
    std::ifstream in(dump, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> ProgramSession::Rows() const {
    std::vector<std::string> rows;
    std::istringstream lines(Screen());
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    return rows;
}

// The do-while checks at least once, even with a zero timeout, then polls every 20 ms.
bool ProgramSession::Shows(const std::string& text, std::chrono::milliseconds timeout) const {
    const auto deadline = Clock::now() + timeout;
    do {
        if (Screen().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(20ms);
    } while (Clock::now() < deadline);
    return false;
}

// On timeout the failure message carries the last screen and the program's standard error.
bool ProgramSession::WaitForScreen(const std::string& text, std::chrono::milliseconds timeout) {
    if (Shows(text, timeout)) return true;
    ADD_FAILURE() << "never shown: " << text << "\n"
                  << Screen() << "standard error:\n"
                  << program.Stderr();
    return false;
}

// Polls every 20 ms like Shows. A screen that has not been written yet reads empty, which also
// counts as without.
bool ProgramSession::WaitForScreenWithout(const std::string& text,
                                          std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    do {
        if (Screen().find(text) == std::string::npos) return true;
        std::this_thread::sleep_for(20ms);
    } while (Clock::now() < deadline);
    ADD_FAILURE() << "never went away: " << text << "\n" << Screen();
    return false;
}

bool ProgramSession::WaitForMenu() {
    // The greeting is first presented by the menu's own key loop: from then on
    // keys reach the menu.
    return WaitForScreen("HALLO ") && WaitForScreen("Programm Beenden");
}

// "Alfabet" marks the first entry's row and column. The scan looks down from there for a row whose
// cells at that column hold `text`. Home goes to the first entry and one Down is added per row
// below it, so an entry three rows down sends "Home Down Down Down Return".
bool ProgramSession::ChooseMenuEntry(const std::string& text) {
    if (!WaitForMenu()) return false;
    const std::vector<std::string> rows = Rows();
    const CellPosition top = FindOnScreen(rows, "Alfabet");
    if (top.row < 0) {
        ADD_FAILURE() << "no menu on the screen\n" << Screen();
        return false;
    }
    const auto first = static_cast<size_t>(top.row);
    const auto column = static_cast<size_t>(top.column);
    // One entry per row, from the first one down.
    for (size_t r = first; r < rows.size(); ++r) {
        const std::string cells = AsciiCells(rows[r]);
        if (cells.size() < column + text.size() || cells.compare(column, text.size(), text) != 0)
            continue;
        // The cell after the text must be a space or the end of the row, so "Alf" does not pick
        // "Alfabet".
        if (column + text.size() < cells.size() && cells[column + text.size()] != ' ') continue;
        std::string keys = "Home";
        for (size_t i = first; i < r; ++i) keys += " Down";
        program.Key(keys + " Return");
        return true;
    }
    ADD_FAILURE() << "no menu entry " << text << "\n" << Screen();
    return false;
}

// On timeout it returns a default ScreenTask with found false; WaitForScreen has already failed
// the test. An answer of 19 with offBy 1 types "2 0 Return", and -3 types "minus 3".
ScreenTask ProgramSession::AnswerTask(int number, int offBy) {
    if (!WaitForScreen("Aufgabe " + std::to_string(number) + " von 20")) return {};
    ScreenTask task = TaskOnScreen(Screen());
    if (!task.found) {
        ADD_FAILURE() << "no task on the screen\n" << Screen();
        return task;
    }
    program.Key(KeysFor(std::to_string(task.answer + offBy)) + " Return");
    return task;
}

// Returns -1 when the question never shows; otherwise it returns the exit status from WaitExit.
int ProgramSession::LeaveByMenu() {
    program.Key("Escape");
    if (!WaitForScreen("Bist du sicher?")) return -1;
    program.Key("Left Return");
    return program.WaitExit(kScreenTimeout);
}

std::string ProgramSession::Setting(const std::string& section, const std::string& key) const {
    return IniReadString(section, key, "<none>", dir.path + "Numbolix.ini");
}

// ---- Text -------------------------------------------------------------------

std::string KeysFor(const std::string& text) {
    // Characters other than space, '-' and '+' are passed on as their own key names, separated by
    // spaces.
    std::string keys;
    for (const char c : text) {
        if (!keys.empty()) keys += ' ';
        switch (c) {
            case ' ':
                keys += "space";
                break;
            case '-':
                keys += "minus";
                break;
            case '+':
                keys += "plus";
                break;
            default:
                keys += c;
        }
    }
    return keys;
}

// A cell's length comes from its UTF-8 lead byte: "∙" (E2 88 99) makes one 3-byte cell. A byte
// below 0xC0, continuation bytes included, makes a one-byte cell, and substr shortens a cell cut
// off at the end of the row.
std::vector<std::string> CellsOf(const std::string& row) {
    std::vector<std::string> cells;
    for (size_t i = 0; i < row.size();) {
        const auto lead = static_cast<unsigned char>(row[i]);
        size_t length = 1;
        if (lead >= 0xF0) {
            length = 4;
        } else if (lead >= 0xE0) {
            length = 3;
        } else if (lead >= 0xC0) {
            length = 2;
        }
        cells.push_back(row.substr(i, length));
        i += length;
    }
    return cells;
}

// Rows are searched from the top, and the first match wins; with no match the result is the
// default {-1, -1}.
CellPosition FindOnScreen(const std::vector<std::string>& rows, const std::string& text) {
    for (size_t r = 0; r < rows.size(); ++r) {
        const size_t column = AsciiCells(rows[r]).find(text);
        if (column != std::string::npos) return {static_cast<int>(r), static_cast<int>(column)};
    }
    return {};
}

// Only the first task on the screen is read. The operators are applied left to right without
// precedence: "3 - 1 - 2 =" gives (3 - 1) - 2 = 0. Any operator that is neither + nor -
// multiplies, and std::stoi throws on a number too large for int.
ScreenTask TaskOnScreen(const std::string& screen) {
    // "∙" (code 249) is the times sign.
    const char* const kTask = R"((\d+) (\+|-|\xE2\x88\x99) (\d+)(?: (\+|-) (\d+))? =)";
    ScreenTask task;
    const std::optional<MatchGroups> found = FirstMatchGroups(screen, kTask);
    if (!found) return task;
    const MatchGroups& match = *found;
    auto apply = [](int a, const std::string& sign, int b) {
        if (sign == "+") return a + b;
        if (sign == "-") return a - b;
        return a * b;
    };
    task.found = true;
    task.text = match[0];
    task.answer = apply(std::stoi(match[1]), match[2], std::stoi(match[3]));
    // The second operator cannot match empty: empty means the group took no part.
    if (!match[4].empty()) task.answer = apply(task.answer, match[4], std::stoi(match[5]));
    return task;
}

// ---- Pictures ---------------------------------------------------------------

std::string Describe(const Rgb& colour) {
    return std::to_string(colour.red) + "," + std::to_string(colour.green) + "," +
           std::to_string(colour.blue);
}

void PrintTo(const Rgb& colour, std::ostream* out) {
    *out << "rgb(" << Describe(colour) << ")";
}

// Reading stops at end of file or at the first line not of the form "r,g,b", leaving the remaining
// colours black. The expectation fails unless all 16 lines were read, so a missing file fails too.
std::array<Rgb, 16> ReadPalette(const std::string& path) {
    std::array<Rgb, 16> palette{};
    std::ifstream in(path);
    size_t i = 0;
    for (std::string line; i < palette.size() && std::getline(in, line); ++i) {
        int red = 0;
        int green = 0;
        int blue = 0;
        if (std::sscanf(line.c_str(), "%d,%d,%d", &red, &green, &blue) != 3) break;
        palette[i] = {static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                      static_cast<uint8_t>(blue)};
    }
    EXPECT_EQ(i, palette.size()) << "palette " << path;
    return palette;
}

// Reads the root window over the window's rectangle, so anything covering the window at that spot
// is captured too. A non-positive size, or an image that cannot be read, gives an empty shot.
Screenshot CaptureWindow(XServer& server, XWindow window) {
    Screenshot shot;
    const WindowGeometry g = server.Geometry(window);
    if (g.width <= 0 || g.height <= 0) return shot;
    Display* display = server.connection;
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), g.x, g.y, static_cast<unsigned>(g.width),
                  static_cast<unsigned>(g.height), AllPlanes, ZPixmap);
    if (!image) return shot;
    const int redShift = ShiftOf(image->red_mask);
    const int greenShift = ShiftOf(image->green_mask);
    const int blueShift = ShiftOf(image->blue_mask);
    shot.width = g.width;
    shot.height = g.height;
    shot.pixels.reserve(static_cast<size_t>(g.width) * g.height);
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            shot.pixels.push_back({static_cast<uint8_t>((p & image->red_mask) >> redShift),
                                   static_cast<uint8_t>((p & image->green_mask) >> greenShift),
                                   static_cast<uint8_t>((p & image->blue_mask) >> blueShift)});
        }
    }
    XDestroyImage(image);
    return shot;
}

// Cells are taken to be of equal size, with leftover pixels split as margins: 645 pixels over 80
// columns gives cells 8 pixels wide and a left margin of (645 - 640) / 2 = 2. All pixels of
// `count` cells in `row` are counted by colour.
CellLook LookOfCells(const Screenshot& shot, int columns, int rows, int firstColumn, int row,
                     int count) {
    CellLook look;
    if (columns < 1 || rows < 1 || shot.width < columns || shot.height < rows) return look;
    const int cellWidth = shot.width / columns;
    const int cellHeight = shot.height / rows;
    const int left = (shot.width - columns * cellWidth) / 2;
    const int top = (shot.height - rows * cellHeight) / 2;
    std::map<uint32_t, int> counts;
    for (int y = top + row * cellHeight; y < top + (row + 1) * cellHeight; ++y)
        for (int x = left + firstColumn * cellWidth; x < left + (firstColumn + count) * cellWidth;
             ++x)
            ++counts[Packed(shot.At(x, y))];
    // The map is walked in ascending packed order and only a strictly larger count replaces the
    // best, so on a tie the lower 0xRRGGBB value wins. With no other colour the count stays 0,
    // giving hasInk false and black ink.
    auto most = [&](uint32_t skip, bool skipping) {
        std::pair<uint32_t, int> best{0, 0};
        for (const auto& [colour, n] : counts)
            if (!(skipping && colour == skip) && n > best.second) best = {colour, n};
        return best;
    };
    const auto background = most(0, false);
    look.background = Unpacked(background.first);
    const auto ink = most(background.first, true);
    look.hasInk = ink.second > 0;
    look.ink = Unpacked(ink.first);
    return look;
}
