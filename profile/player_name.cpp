#include <cstdio>

#include "profile.h"
#include "shared.h"

std::string PlayerName;

bool IsSafePlayerName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.front() == ' ' || name.back() == ' ') return false;
    for (const char c : name) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 32 || code == 127) return false;
        // Path separators would leave the journal folders; "]" ends the score
        // section's header; "#" starts a comment in a settings value.
        if (c == '/' || c == '\\' || c == ']' || c == '#') return false;
    }
    return true;
}

int TakeCommandLineName(const std::string& argument) {
    const std::string name = UpperCaseAscii(argument);
    if (!IsSafePlayerName(name)) {
        std::fprintf(stderr,
                     "numbolix: the name given on the command line is not used: a name must not "
                     "be empty, \".\" or \"..\", nor hold \"/\", \"\\\", \"]\", \"#\", control "
                     "characters or blanks at either end\n");
        return 0;
    }
    PlayerName = name;
    return 1;
}
