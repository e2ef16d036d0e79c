// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The application shell: start-up with its single-instance guard, shut-down.
#pragma once

#include <cstdint>
#include <string>

// The MAX_FPS setting as read at start-up.
extern int32_t MaxFps;

// Exit codes of a start-up that did not get the program running.
constexpr int kExitAlreadyRunning = -2;
constexpr int kExitNoVideo = -3;
constexpr int kExitNoPalette = -4;
constexpr int kExitNoFontLibrary = -5;
constexpr int kExitNoScreenBuffer = -6;
constexpr int kExitNoFont = -7;
constexpr int kExitConsole = -8;
constexpr int kExitSettingsTooLarge = -9;
// The exit code when the display goes away while the program runs.
constexpr int kExitDisplayLost = -10;
// No folder to write the settings and journals into.
constexpr int kExitNoDataFolder = -11;

// 1 when everything started; otherwise the exit code, after its message was shown.
int App_Init();
// True when another copy runs; its window has then been shown and raised.
bool App_FindRunningInstance();
void App_Quit();

// The exit code and message for a console start-up result other than 1.
struct StartupFailure {
    int exitCode;
    std::string message;
};
StartupFailure App_ConsoleFailure(int consoleResult);

// A single argument after the program path names the player (TakeCommandLineName
// upper-cases and checks it); any other count of arguments names nobody (null).
const char* App_CommandLineName(int argc, const char* const* argv);

// BACKGROUND_COLOR of TEXT_MODE; a value that is no palette index gives 0.
int App_ReadBackgroundColor();
