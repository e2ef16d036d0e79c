#include <dirent.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform.h"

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
    return entries;
}
