// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <cstdio>

#include "base.h"
#include "profile.h"

std::string PlayerName;

std::string PlayerNameProblem(const std::string& name) {
    if (name.empty()) return "Bitte einen Namen eingeben.";
    // Longer names than the box takes would also make journal file names too long.
    if (name.size() > static_cast<size_t>(kMaxPlayerNameLength)) return "Hoechstens 16 Zeichen.";
    bool controls = false;
    bool umlauts = false;
    bool forbidden = false;
    for (const char c : name) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 32 || code == 127) controls = true;
        // Latin-1, UTF-8 and code page 437 spell umlauts differently: the same
        // name would show and file differently depending on how it was saved.
        if (code >= 128) umlauts = true;
        // Path separators would leave the journal folders; "]" ends the score
        // section's header; "#" starts a comment in a settings value.
        if (c == '/' || c == '\\' || c == ']' || c == '#') forbidden = true;
    }
    if (controls) return "Bitte ohne Steuerzeichen.";
    if (umlauts) return "Bitte ohne Umlaute: AE, OE, UE und SS schreiben.";
    if (forbidden) return "Die Zeichen / \\ ] und # gehen nicht.";
    if (name == "." || name == "..") return "Bitte Buchstaben oder Ziffern.";
    if (name.front() == ' ' || name.back() == ' ') return "Bitte ohne Leerzeichen am Rand.";
    return "";
}

bool IsSafePlayerName(const std::string& name) {
    return PlayerNameProblem(name).empty();
}

int TakeCommandLineName(const std::string& argument) {
    const std::string name = UpperCaseAscii(argument);
    const std::string problem = PlayerNameProblem(name);
    if (!problem.empty()) {
        std::fprintf(stderr, "numbolix: the name given on the command line is not used: %s\n",
                     problem.c_str());
        return 0;
    }
    PlayerName = name;
    return 1;
}
