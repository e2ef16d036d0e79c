// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// numbolix-passwd: sets the password that guards the name change, storing
// only a salted hash in Numbolix.ini.
//
//   numbolix-passwd [--file PATH]
//
// Reads the new password from the terminal without echo (asked twice), or as
// one line from standard input when that is not a terminal. A password the
// game's password box cannot type is refused with the reason: asked again at
// the terminal, exit status 1 from standard input.
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "password.h"
#include "platform_files.h"
#include "settings.h"

namespace {
constexpr int kUsageError = 2;

std::string ReadLine(std::istream& in, bool& ok) {
    std::string line;
    ok = static_cast<bool>(std::getline(in, line));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// Echo off while the password is typed; the terminal is put back even when
// reading fails.
std::string AskHidden(const char* prompt, bool& ok) {
    std::cerr << prompt << std::flush;
    termios saved{};
    const bool haveTerminal = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (haveTerminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line = ReadLine(std::cin, ok);
    if (haveTerminal) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::cerr << "\n";
    return line;
}

int Usage() {
    std::cerr << "Aufruf: numbolix-passwd [--file PFAD]\n"
                 "Setzt das Passwort fuer \"Namen aendern\". Ohne --file wird die Numbolix.ini\n"
                 "geaendert, die Numbolix fuer dieses Konto liest.\n";
    return kUsageError;
}
}  // namespace

int main(int argc, char** argv) {
    std::string path;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--file") == 0 && i + 1 < argc) {
            path = argv[++i];
        } else {
            return Usage();
        }
    }
    // The file this account's trainer reads, found as the trainer finds it.
    if (path.empty()) {
        std::string problem;
        const std::string folder = Platform_FindDataDirectory(App_GetProgramDirectory(), problem);
        if (folder.empty()) {
            std::cerr << "Kein Ordner fuer die Einstellungen: " << problem
                      << " Nichts geaendert.\n";
            return 1;
        }
        path = folder + kSettingsFileName;
    }

    bool ok = false;
    std::string password;
    if (isatty(STDIN_FILENO)) {
        // A password the game cannot type would lock the name change for good:
        // it is asked again until one fits or the input ends.
        while (true) {
            password = AskHidden("Neues Passwort: ", ok);
            if (!ok) return 1;
            const std::string problem = PasswordProblem(password);
            if (problem.empty()) break;
            std::cerr << problem << " Bitte ein anderes (Strg+D bricht ab).\n";
        }
        bool again = false;
        const std::string repeated = AskHidden("Passwort wiederholen: ", again);
        if (!again || repeated != password) {
            std::cerr << "Die Passwoerter stimmen nicht ueberein. Nichts geaendert.\n";
            return 1;
        }
    } else {
        password = ReadLine(std::cin, ok);
        if (!ok) {
            std::cerr << "Kein Passwort gelesen. Nichts geaendert.\n";
            return 1;
        }
    }

    const std::string problem = PasswordProblem(password);
    if (!problem.empty()) {
        std::cerr << problem << " Nichts geaendert.\n";
        return 1;
    }
    const std::string hash = HashPassword(password);
    if (hash.empty()) {
        std::cerr << "Das Passwort konnte nicht verschluesselt werden. Nichts geaendert.\n";
        return 1;
    }
    if (!IniWriteString("GENERAL", "NAME_CHANGE_PASSWORD", hash, path)) {
        std::cerr << path << " kann nicht geschrieben werden. Nichts geaendert.\n";
        return 1;
    }
    std::cerr << "Passwort gesetzt in " << path << "\n";
    return 0;
}
