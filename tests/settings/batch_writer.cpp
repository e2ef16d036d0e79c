// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Stores one drill result in the settings file named on the command line, as
// the evaluation does: exit status 0 when it was stored, 1 when not. The
// step killer is preloaded into it to stop the save at each of its steps.
#include <string>
#include <vector>

#include "settings.h"

int main(int argc, char* argv[]) {
    if (argc != 2) return 2;
    const std::string section = "HIGHSCORE_ANNA";
    const std::string drill = "PLUS BIS 100 EINFACH";
    const std::vector<IniWrite> result = {
        {"RECORDS", drill + "_RECORD_TIME", "41"},
        {"RECORDS", drill + "_RECORD_HOLDER", "ANNA"},
        {section, drill + "_PERCENT", "90"},
        {section, drill + "_GRADE", "1"},
        {section, drill + "_DURATION", "41"},
        {section, drill + "_TIMES_PLAYED", "3"},
        {section, drill + "_LAST_PLAYED", "16.12.2026"},
        {"GENERAL", "RUN_COUNT", "8"},
    };
    return IniWriteBatch(result, argv[1]) ? 0 : 1;
}
