#include "platform.h"

#include <unistd.h>

#include <climits>

std::string ProgramDirectory;
std::string SoundDirectory;
std::string SettingsFile;

std::string App_GetProgramDirectory() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "./";
    std::string full(path, static_cast<size_t>(n));
    return full.substr(0, full.rfind('/') + 1);
}
