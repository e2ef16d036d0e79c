// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform_files.h"

std::string DataDirectory;

namespace {
// Beyond anything the settings store reads: an oversized file is copied
// all the same, and the program then names it in its message.
constexpr size_t kMostCopiedBytes = 16u << 20;

bool IsAbsolute(const char* value) {
    return value && value[0] == '/';
}

std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// Every folder on the way that is missing is made, private as the base
// directory rules ask; existing ones are left as they are. A made folder and
// the one holding it are synced at once: a power cut must not take the
// folder, with every score in it, after the child was told they were saved.
bool MakeFolders(const std::string& folder, std::string& problem) {
    for (size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) == 0) {
            Platform_SyncFolder(part);
            Platform_SyncFolder(folder.substr(0, part.rfind('/') + 1));
        } else if (errno != EEXIST) {
            problem = "Cannot create " + part + ": " + std::strerror(errno);
            return false;
        }
    }
    struct stat info = {};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        access(folder.c_str(), W_OK | X_OK) != 0) {
        problem = folder + " is no folder that this account may write.";
        return false;
    }
    return true;
}

// "<P>/lib/numbolix/" gives P ("" for the root); anything else is no install.
bool InstallPrefix(const std::string& programDirectory, std::string& prefix) {
    const std::string tail = "/lib/numbolix/";
    if (programDirectory.size() < tail.size() ||
        programDirectory.compare(programDirectory.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    prefix = programDirectory.substr(0, programDirectory.size() - tail.size());
    return true;
}

// The settings a new account starts with: the administrator's file, else the
// template the install put below its prefix. Empty when neither can be read.
std::vector<unsigned char> FirstSettings(const std::string& programDirectory) {
    std::vector<unsigned char> bytes;
    std::string prefix;
    if (!InstallPrefix(programDirectory, prefix)) return bytes;
    if (Platform_ReadRegularFile(
            Platform_SystemConfigDirectory(prefix) + "/numbolix/" + kSettingsFileName,
            kMostCopiedBytes, bytes))
        return bytes;
    Platform_ReadRegularFile(prefix + "/share/numbolix/" + kSettingsFileName, kMostCopiedBytes,
                             bytes);
    return bytes;
}
}  // namespace

std::string Platform_SystemConfigDirectory(const std::string& prefix) {
    if (prefix.empty() || prefix == "/usr") return "/etc";
    if (prefix.rfind("/opt/", 0) == 0) return "/etc" + prefix;
    return prefix + "/etc";
}

std::string Platform_AccountDataFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (IsAbsolute(dataHome)) return WithSlash(dataHome) + "numbolix/";
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home)) return WithSlash(home) + ".local/share/numbolix/";
    return "";
}

std::string Platform_FindDataDirectory(const std::string& programDirectory, std::string& problem) {
    problem.clear();
    struct stat info = {};
    if (lstat((programDirectory + kSettingsFileName).c_str(), &info) == 0) return programDirectory;

    std::string folder = Platform_AccountDataFolder();
    if (folder.empty()) {
        problem = "Neither XDG_DATA_HOME nor HOME names an absolute path.";
        return "";
    }
    if (!MakeFolders(folder, problem)) return "";
    for (const char* journals : {"Protocols/", "Diaries/"}) {
        if (!MakeFolders(folder + journals, problem)) return "";
    }
    // Only the first start copies: a later change of the administrator's
    // file reaches new accounts, never a child's own settings.
    const std::string settings = folder + kSettingsFileName;
    if (lstat(settings.c_str(), &info) != 0) {
        const std::vector<unsigned char> first = FirstSettings(programDirectory);
        // Without a copy the program starts on its defaults and writes the
        // file at its first save.
        std::string failure;
        if (!first.empty() &&
            !Platform_CreateFileOnce(
                settings,
                std::string_view(reinterpret_cast<const char*>(first.data()), first.size()), 0600,
                failure) &&
            !failure.empty()) {
            std::fprintf(stderr, "Numbolix: the first settings were not copied, %s\n",
                         failure.c_str());
        }
    }
    return folder;
}
