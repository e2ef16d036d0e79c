// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "menu_entries.h"

#include "about.h"
#include "alphabet_game.h"
#include "drills.h"
#include "journals.h"
#include "noise_maker.h"
#include "platform_files.h"
#include "practice.h"
#include "practice_plan.h"
#include "profile.h"
#include "progress_table.h"
#include "score_store.h"
#include "settings.h"

namespace {
// The entries after the scored activities, each with what choosing it runs
// ("" is a separator line). The main loop ends the program on kQuitEntry.
struct MenuAction {
    const char* text;
    void (*run)();
};
const MenuAction kOtherEntries[] = {
    {kPracticeRoundName, RunPracticeRound},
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

std::vector<std::string> MakeEntries(bool practice) {
    std::vector<std::string> entries(kScoredActivities.begin(), kScoredActivities.end());
    for (const MenuAction& action : kOtherEntries) {
        // Without the round its place is the empty line it used to be.
        const bool shown = practice || action.run != RunPracticeRound;
        entries.emplace_back(shown ? action.text : "");
    }
    return entries;
}

std::vector<std::string> builtEntries = MakeEntries(true);
}  // namespace

const std::vector<std::string>& MainMenuEntries = builtEntries;

const int ScoredEntryCount = static_cast<int>(kScoredActivities.size());

void BuildMainMenuEntries() {
    builtEntries = MakeEntries(IniReadInt("GENERAL", "PRACTICE_MISTAKES", "1", SettingsFile) != 0);
}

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
        if (!text.empty() && text == action.text) {
            if (action.run) action.run();
            return;
        }
    }
}
