// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "platform_files.h"

#include <unistd.h>

#include <climits>

std::string ProgramDirectory;
std::string SoundDirectory;
std::string SettingsFile;

std::string Platform_ProgramPath() {
    char path[PATH_MAX];
    // readlink writes no terminating NUL, so the string is built from the returned length n.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    return std::string(path, static_cast<size_t>(n));
}

std::string App_GetProgramDirectory() {
    std::string full = Platform_ProgramPath();
    // With no path known, the current directory stands in.
    if (full.empty()) return "./";
    // Keeping the last "/" gives the trailing slash, e.g. "/opt/x/bin/app" becomes "/opt/x/bin/".
    return full.substr(0, full.rfind('/') + 1);
}
