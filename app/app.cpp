// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "app.h"

#include <SDL.h>

#include "glyphbox.h"
#include "platform.h"
#include "platform_files.h"
#include "profile.h"
#include "settings.h"
#include "vidl.h"

int32_t MaxFps = 0;

namespace {

// The trailing blank is part of the title: the single-instance guard and the
// window placement find the window by this exact text.
constexpr const char* kWindowTitle = "Numbolix ";

int ReadGeneral(const char* key, const char* fallback) {
    return IniReadInt("GENERAL", key, fallback, SettingsFile);
}

int ReadTextMode(const char* key, const char* fallback) {
    return IniReadInt("TEXT_MODE", key, fallback, SettingsFile);
}

void ShowStartupMessage(const std::string& text) {
    Platform_MessageBox(Platform_ProgramPath(), text);
}

// The configured palette comes after the clear colour, so the margins take
// their colour from the built-in palette.
int StartConsole(int columns, int rows, int resizingMethod, const std::string& fontName) {
    const int console =
        Glyphbox_Init("Data/Fonts/" + fontName, resizingMethod, columns, rows, 0, 15, 0);
    if (console != 1) return console;
    Glyphbox_SetClearColor(App_ReadBackgroundColor());
    Glyphbox_LoadPalette(IniReadString("TEXT_MODE", "PALETTE", "EGA.dat", SettingsFile));
    Glyphbox_WarpToCell(columns - 1, 0);
    return 1;
}

}  // namespace

bool App_FindRunningInstance() {
    return Platform_RaiseWindow(kWindowTitle);
}

StartupFailure App_ConsoleFailure(int consoleResult) {
    switch (consoleResult) {
        case -1:
            return {kExitNoPalette,
                    "Can't load Text Mode Palette ''" + ProgramDirectory + "Data/Palettes/" +
                        IniReadString("TEXT_MODE", "PALETTE", "EGA.dat", SettingsFile) +
                        "'' for ASCII-Character rendering.\n\nMake sure that the file exists and "
                        "has a valid format."};
        case -2:
            return {kExitNoFontLibrary,
                    "Can't initialize SDL_TTF.\n\nMake sure that all SDL_TTF-Dll's are valid."};
        case -3:
            return {kExitNoScreenBuffer,
                    "Can't initialize screen buffer.\n\nMake sure that all settings in "
                    "Numbolix.ini are valid."};
        case -4:
            return {kExitNoFont,
                    "Can't initialize font.\n\nMake sure that " +
                        IniReadString("TEXT_MODE", "FONT_NAME", "ASCII.fon", SettingsFile) +
                        " is a valid bitmap font and has a fixed character width."};
        default:
            return {kExitConsole, "Error while Glyphbox::Glyphbox_Init()."};
    }
}

int App_ReadBackgroundColor() {
    int color = ReadTextMode("BACKGROUND_COLOR", "0");
    // Not a palette index: the default, as for any other unusable setting.
    return color >= 0 && color <= 15 ? color : 0;
}

int App_Init() {
    // Xlib's own way out would hang in SDL's exit handler on the dead connection.
    Platform_EndOnDisplayLoss(kExitDisplayLost);
    // The instance check's connection lasts until the window exists, so an X
    // server without other clients does not reset between the two.
    Platform_HoldDisplay(1);
    if (App_FindRunningInstance()) {
        Platform_HoldDisplay(0);
        return kExitAlreadyRunning;
    }

    ProgramDirectory = App_GetProgramDirectory();
    SoundDirectory = ProgramDirectory + "Sounds/";
    std::string problem;
    DataDirectory = Platform_FindDataDirectory(ProgramDirectory, problem);
    if (DataDirectory.empty()) {
        Platform_HoldDisplay(0);
        ShowStartupMessage("Can't find a folder for the settings and the journals.\n\n" + problem +
                           "\n\nHOME (or XDG_DATA_HOME) must name a folder of this account.");
        return kExitNoDataFolder;
    }
    SettingsFile = DataDirectory + kSettingsFileName;

    // Only this copy runs now: temporaries beside the settings file belong to
    // writers that died before their rename.
    Platform_RemoveStrayTemporaries(SettingsFile);
    long long settingsSize = 0;
    if (IniFileTooLarge(SettingsFile, settingsSize)) {
        ShowStartupMessage(std::string(kSettingsFileName) + " is too large (" +
                           std::to_string(settingsSize) + " bytes, at most " +
                           std::to_string(kProfileFileLimit) + " are read):\n\n" + SettingsFile +
                           "\n\nReplace it with the settings file that came with the program.");
        return kExitSettingsTooLarge;
    }

    MaxFps = ReadGeneral("MAX_FPS", "60");
    uint32_t videoFlags = ReadGeneral("FULLSCREEN", "1") == 1 ? SDL_FULLSCREEN : 0;
    int waitForRetrace = ReadGeneral("WAIT_FOR_RETRACE", "1");
    int depth = ReadGeneral("BIT_DEPTH", "0");
    int height = ReadGeneral("RESOLUTION_Y", "0");
    int width = ReadGeneral("RESOLUTION_X", "0");

    std::string iconPath = ProgramDirectory + "Data/Media/Numbolix.bmp";
    if (!Vidl_Init(kWindowTitle, iconPath.c_str(), width, height, depth, videoFlags, MaxFps,
                   waitForRetrace)) {
        Platform_HoldDisplay(0);
        ShowStartupMessage(std::string("Can't initialize Vidl.\n\nCheck Display Settings in ") +
                           kSettingsFileName);
        return kExitNoVideo;
    }
    if (ReadGeneral("FULLSCREEN", "1") == 0) Vidl_CenterWindow();
    Platform_HoldDisplay(0);

    int rows = ReadTextMode("CHARS_VERT", "50");
    int columns = ReadTextMode("CHARS_HORZ", "80");
    int resizingMethod = ReadTextMode("CHAR_RESIZING_METHOD", "3");
    std::string fontName = IniReadString("TEXT_MODE", "FONT_NAME", "ASCII.fon", SettingsFile);

    // A grid without cells cannot be a screen buffer.
    int console =
        columns < 1 || rows < 1 ? -3 : StartConsole(columns, rows, resizingMethod, fontName);
    if (console != 1) {
        StartupFailure failure = App_ConsoleFailure(console);
        ShowStartupMessage(failure.message);
        return failure.exitCode;
    }
    return 1;
}

void App_Quit() {
    QuitRequested = 1;
    WaitForComputerVoice();
    Vidl_FreeSoundBank(ComputerVoiceBank);
    Glyphbox_Quit();
    Vidl_Quit();
}

const char* App_CommandLineName(int argc, const char* const* argv) {
    return argc == 2 && argv ? argv[1] : nullptr;
}
