// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "profile.h"

#include <climits>
#include <ctime>
#include <thread>

#include "base.h"
#include "glyphbox.h"
#include "journals.h"
#include "password.h"
#include "platform_files.h"
#include "protocol_line.h"
#include "settings.h"
#include "vidl.h"
#include "widgets.h"

SoundBank ComputerVoiceBank;

namespace {
const char* const kGeneral = "GENERAL";

// Reading and converting the voice's files takes as long as drawing the first
// frames, so the two run side by side.
std::thread voiceLoader;

// What was typed, or "" after Escape. Each character shows as "*".
std::string AskPassword() {
    std::string typed;
    Glyphbox_InputBox(typed, "", "", "Bitte Passwort eingeben :", 16, 1, 1, kInputText, 1, 15, 1,
                      15, 0, '*');
    return typed;
}

// Why a name cannot be taken, in the colours of the password refusal.
void ShowNameProblem(const std::string& problem) {
    Glyphbox_MessageBox(problem, "", 1, 15, 6, 0, 0);
}

// The typed name upper-cased, asked again while it is empty or cannot name a
// file or a settings section; the child is told why. "" only when the window
// was closed.
std::string AskName() {
    while (true) {
        std::string typed;
        Glyphbox_InputBox(typed, PlayerName, "", "Hallo. Wie heisst du?", 16, 0, 0, kInputNameText,
                          1, 15, 1, 15, 0);
        // A closed window ends the box at once: asking again would never end.
        if (QuitRequested) return "";
        std::string name = UpperCaseAscii(typed);
        const std::string problem = PlayerNameProblem(name);
        if (problem.empty()) return name;
        ShowNameProblem(problem);
        if (QuitRequested) return "";
    }
}

std::string NameChangeText(const std::string& name) {
    ProtocolEntry change;
    change.kind = ProtocolKind::NameChange;
    change.name = name;
    return ProtocolEntryText(change);
}
}  // namespace

void WaitForComputerVoice() {
    if (voiceLoader.joinable()) voiceLoader.join();
}

void InitPlayerProfile() {
    WaitForComputerVoice();
    SeedRandom(static_cast<uint32_t>(std::time(nullptr)));

    const int runs = IniReadInt(kGeneral, "RUN_COUNT", "0", SettingsFile);
    const int counted =
        IniWriteInt(kGeneral, "RUN_COUNT", runs < INT_MAX ? runs + 1 : runs, SettingsFile);

    FillScreenBackground();
    // Said on the menu's background, before anything else is asked.
    if (!counted) ShowErrorBox("Der Programmstart konnte nicht gespeichert werden!");
    if (PlayerName.empty()) {
        // A hand-edited name that cannot be used counts as none: the child is asked.
        const std::string stored = IniReadString(kGeneral, "PLAYER_NAME", "", SettingsFile);
        const std::string problem = PlayerNameProblem(stored);
        if (problem.empty()) {
            PlayerName = stored;
        } else if (!stored.empty()) {
            ShowNameProblem("Der gespeicherte Name geht nicht.\n" + problem);
        }
    }
    if (PlayerName.empty()) ChangePlayerName(0);
    if (QuitRequested) return;

    voiceLoader = std::thread(
        [folder = SoundDirectory + "Computer/"] { Vidl_LoadSoundBank(folder, ComputerVoiceBank); });
}

void ChangePlayerName(int guarded) {
    if (guarded) {
        const std::string typed = AskPassword();
        if (QuitRequested) return;
        const std::string expected =
            IniReadString(kGeneral, "NAME_CHANGE_PASSWORD", "", SettingsFile);
        // Checking such a hash would freeze the window for minutes.
        if (IsPasswordHash(expected) && PasswordHashTooCostly(expected)) {
            Glyphbox_MessageBox(
                "Das gespeicherte Passwort ist unbrauchbar.\nBitte neu setzen (numbolix-passwd).",
                "", 1, 15, 6, 0, 0);
            return;
        }
        if (!PasswordMatches(typed, expected)) {
            Glyphbox_MessageBox("Passwort falsch. Zugriff verweigert.", "", 1, 15, 6, 0, 0);
            return;
        }
    }

    const std::string old = PlayerName;
    const std::string name = AskName();
    if (name.empty() || name == old) return;

    // The old player's protocol notes where the child went, the new one where it came from.
    if (!PlayerName.empty()) {
        AppendProtocol(NameChangeText(name));
    }
    PlayerName = name;
    if (!IniWriteString(kGeneral, "PLAYER_NAME", PlayerName, SettingsFile)) {
        ShowErrorBox("Der Name konnte nicht gespeichert werden!");
    }
    AppendProtocol(NameChangeText(PlayerName));
}
