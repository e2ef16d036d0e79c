// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "menu_entries.h"

#include <algorithm>

#include "about.h"
#include "alphabet_game.h"
#include "drills.h"
#include "journals.h"
#include "noise_maker.h"
#include "profile.h"
#include "progress_table.h"
#include "score_store.h"

namespace {
// The entries after the scored activities, each with what choosing it runs
// ("" is a separator line). The main loop ends the program on kQuitEntry.
struct MenuAction {
    const char* text;
    void (*run)();
};
const MenuAction kOtherEntries[] = {
    {"", nullptr},
    {"Krach machen", RunNoiseMaker},
    {"In das Tagebuch schreiben", [] { WriteDiaryEntry(); }},
    {"Tagebuch ansehen", [] { ShowTextFile(DiaryPath()); }},
    {"", nullptr},
    {"Lernstand ansehen", ShowProgressTable},
    {"Protokoll ansehen", [] { ShowTextFile(ProtocolPath()); }},
    {"Namen aendern", [] { ChangePlayerName(1); }},
    {"Test Anzeige", ShowDisplayTest},
    {"Ueber das Programm", ShowAbout},
    {"", nullptr},
    {kQuitEntry, nullptr},
};

std::vector<std::string> MakeEntries() {
    std::vector<std::string> entries(kScoredActivities.begin(), kScoredActivities.end());
    for (const MenuAction& action : kOtherEntries) entries.emplace_back(action.text);
    return entries;
}
}  // namespace

const std::vector<std::string> MainMenuEntries = MakeEntries();

// The scored activities are exactly those before the first separator.
const int ScoredEntryCount = static_cast<int>(
    std::find(MainMenuEntries.begin(), MainMenuEntries.end(), "") - MainMenuEntries.begin());

void RunMenuEntry(const std::string& text) {
    // The scored activities: the alphabet game, then the drills of the catalogue.
    if (text == kAlphabetGameName) {
        RunAlphabetGame();
        return;
    }
    if (const DrillSpec* drill = FindDrill(text)) {
        RunDrill(*drill);
        return;
    }
    for (const MenuAction& action : kOtherEntries) {
        if (text == action.text) {
            if (action.run) action.run();
            return;
        }
    }
}
