// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "noise_maker.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "base.h"
#include "glyphbox.h"
#include "platform_files.h"
#include "vidl.h"
#include "widgets.h"

namespace {
// A set as shown and compared (upper case) and the folder name the listing
// gave, which a case-sensitive file system needs to open it.
struct SoundSet {
    std::string shownName;
    std::string folderName;
};

std::vector<SoundSet> ListSoundSets() {
    std::vector<SoundSet> sets;
    for (const DirectoryEntry& entry : Platform_ListDirectory(SoundDirectory)) {
        // Only names without a dot: folders named like files are no sets.
        if (!entry.isDirectory || entry.name.find('.') != std::string::npos) continue;
        sets.push_back({UpperCaseAscii(entry.name), entry.name});
    }
    return sets;
}

void DrawFixedTexts() {
    const int height = ScreenBuffer.height;
    const int bottom = height - height / 4;
    FillScreenBackground();
    PrintCentered(4, "\x0D KRACH MACHEN \x0D", -1, -1);
    PrintCentered(bottom, "DRUECKE A BIS Z UM ZU SPIELEN", -1, -1);
    PrintCentered(bottom + 2, "DRUECKE PFEIL RECHTS ODER LINKS UM ANDERE TOENE AUSZUWAEHLEN", -1,
                  -1);
    PrintCentered(bottom + 4, "DRUECKE ESC ZUM BEENDEN", -1, -1);
}

void LoadSet(const SoundSet& set, SoundBank& bank) {
    Vidl_LoadSoundBank(SoundDirectory + set.folderName + "/", bank);
}
}  // namespace

void RunNoiseMaker() {
    DrawFixedTexts();
    CellRegion screen;
    screen.SaveScreen();
    Vidl_PresentFrame();

    const std::vector<SoundSet> sets = ListSoundSets();
    // A listing never holds INT_MAX folders, but the count must not wrap.
    const int setCount = static_cast<int>(std::min<size_t>(sets.size(), INT_MAX));
    if (setCount == 0) return;
    int current = 0;
    for (int i = 0; i < setCount; ++i) {
        if (sets[static_cast<size_t>(i)].shownName == "SOUNDS") {
            current = i;
            break;
        }
    }

    // Every key plays a sound: the device stays open while it runs.
    Vidl_KeepSoundDevice(1);
    SoundBank bank;
    LoadSet(sets[static_cast<size_t>(current)], bank);
    while (true) {
        screen.Restore(0, 0, 0, 0);
        PrintCentered(ScreenBuffer.height / 2,
                      "\x11 " + sets[static_cast<size_t>(current)].shownName + " \x10", 15, -1);
        Vidl_PresentFrame();
        const int key = Vidl_GetKey(0, 0);
        // The key a closed window leaves behind is an old one: end as Escape
        // does, and let the program shut down.
        if (Vidl_QuitAfterWait() != 0 || key == 27) {
            Mix_HaltChannel(-1);
            Vidl_FreeSoundBank(bank);
            Vidl_KeepSoundDevice(0);
            return;
        }
        if (key == SDLK_RIGHT || key == SDLK_LEFT) {
            Vidl_FreeSoundBank(bank);
            current =
                key == SDLK_RIGHT ? (current + 1) % setCount : (current + setCount - 1) % setCount;
            LoadSet(sets[static_cast<size_t>(current)], bank);
            continue;
        }
        const int index = key - 'a';
        if (index >= 0 && index < bank.count) {
            Mix_PlayChannelTimed(-1, bank.chunks[index], 0, -1);
        }
    }
}
