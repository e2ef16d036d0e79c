// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "main_menu.h"

#include "base.h"
#include "glyphbox.h"
#include "menu_entries.h"
#include "platform_files.h"
#include "practice_plan.h"
#include "profile.h"
#include "score_store.h"
#include "stored_scores.h"
#include "vidl.h"
#include "widgets.h"

namespace {
// Scored entries by their stored grade, the practice round steady magenta,
// the rest blue, the last two black.
ColorTable MenuColours() {
    const int count = static_cast<int>(MainMenuEntries.size());
    ColorTable colours(MainMenuEntries.size(), 1);
    for (int i = 0; i < ScoredEntryCount; ++i) {
        colours[i] = GradeColour(ReadStoredScores(MainMenuEntries[i], "0").grade);
    }
    for (int i = ScoredEntryCount; i < count; ++i) {
        if (MainMenuEntries[i] == kPracticeRoundName) colours[i] = 13;
    }
    for (int i = count - 2; i < count; ++i) colours[i] = 0;
    return colours;
}
}  // namespace

void ShowMainMenu(int& selectedIndex, std::string& selectedText) {
    FillScreenBackground();
    PrintCentered(4, "HALLO " + PlayerName + " \x03", -1, -1);
    PrintCentered(6, "WILLKOMMEN IN DEINEM PROGRAMM", -1, -1);
    PrintCentered(10, "WAS MOECHTEST DU MACHEN?", 15, -1);

    const int last = static_cast<int>(MainMenuEntries.size()) - 1;
    // A closed window ends every widget at once: never ask again after it.
    while (!QuitRequested) {
        const ColorTable colours = MenuColours();
        const int chosen = Glyphbox_MenuBox(MainMenuEntries, "", 1, selectedIndex, 32, 6, 8, 4, 15,
                                            6, 8, 0, 20, 1, &colours);
        if (QuitRequested) break;
        if (chosen == -1 || chosen == last) {
            const int answer =
                Glyphbox_Question("Bist du sicher?", 1, 0, "", 15, 1, -1, -1, -1, -1);
            if (QuitRequested) break;
            if (answer == 0) {
                selectedText = kQuitEntry;
                return;
            }
            if (chosen == last) selectedIndex = chosen;
            continue;
        }
        selectedIndex = chosen;
        if (MainMenuEntries[chosen].empty()) continue;
        selectedText = MainMenuEntries[chosen];
        return;
    }
    selectedText = "";
}

void RunMainLoop() {
    BuildMainMenuEntries();
    int selectedIndex = 0;
    std::string selectedText;
    while (!QuitRequested) {
        FillScreenBackground();
        Vidl_PresentFrame();
        WaitForComputerVoice();
        // The device may rest after a long wait in an activity; it opens again.
        if (ComputerVoiceBank.count > 0 && Vidl_SoundReady()) {
            Mix_PlayChannelTimed(
                -1, ComputerVoiceBank.chunks[NextRandom() % ComputerVoiceBank.count], 0, -1);
        }
        ShowMainMenu(selectedIndex, selectedText);
        if (QuitRequested) return;
        if (selectedText == kQuitEntry) {
            // Heard to its end: the shut-down closes the mixer right after.
            Vidl_PlaySound(SoundDirectory + "Sounds/Umschalten.wav", 0);
            return;
        }
        RunMenuEntry(selectedText);
    }
}
