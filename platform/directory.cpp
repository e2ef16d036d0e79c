// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base.h"
#include "platform_files.h"

namespace {
// The order of names as the Windows file system lists them: without regard to
// ASCII letter case, exact bytes only to break ties.
bool ListsBefore(const DirectoryEntry& a, const DirectoryEntry& b) {
    const auto folded = [](char x, char y) {
        return static_cast<unsigned char>(UpperAscii(x)) <
               static_cast<unsigned char>(UpperAscii(y));
    };
    if (std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                     folded)) {
        return true;
    }
    if (std::lexicographical_compare(b.name.begin(), b.name.end(), a.name.begin(), a.name.end(),
                                     folded)) {
        return false;
    }
    return a.name < b.name;
}
}  // namespace

std::vector<DirectoryEntry> Platform_ListDirectory(const std::string& folder) {
    std::vector<DirectoryEntry> entries;
    DIR* directory = opendir(folder.c_str());
    if (!directory) return entries;
    std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    while (const dirent* entry = readdir(directory)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        // A link to a folder is a folder to the caller; a broken link is a file.
        struct stat info;
        bool isDirectory = stat((prefix + name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        entries.push_back({name, isDirectory});
    }
    closedir(directory);
    // readdir gives hash order on most Linux file systems; sound sets and the
    // sounds in them are played by their place in this list.
    std::sort(entries.begin(), entries.end(), ListsBefore);
    return entries;
}

void Platform_SyncFolder(const std::string& folder) {
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // Some file systems cannot sync a folder; what was made there stays made.
    [[maybe_unused]] const int synced = fsync(fd);
    close(fd);
}
