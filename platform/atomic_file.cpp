// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Whole-file replacement. A file is never edited in place: the whole new
// text goes to a fresh file beside it, which then replaces the old one by
// rename. A crash or a full disk therefore leaves either the old file or the
// new one, never a mix.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform.h"

namespace {

unsigned temporaryCounter = 0;

struct PathParts {
    std::string directory;  // "" or ending with "/"
    std::string base;
};

PathParts SplitPath(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {"", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// ".NAME.tmp-" + pid + "-" + counter, beside the file it will replace.
std::string TemporaryPrefix(const std::string& base) {
    return "." + base + ".tmp-";
}

// Creates a new, empty file beside `target` that no one else has opened.
int CreateTemporary(const std::string& target, std::string& name, mode_t mode = 0666) {
    PathParts parts = SplitPath(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = parts.directory + TemporaryPrefix(parts.base);
        name += std::to_string(getpid()) + "-" + std::to_string(++temporaryCounter);
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

void SyncDirectoryOf(const std::string& target) {
    std::string directory = SplitPath(target).directory;
    int fd = open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // Some file systems cannot sync a directory; the rename has happened anyway.
    fsync(fd);
    close(fd);
}

// The file a path names; a link is followed so that the link itself survives.
bool ResolveTarget(const std::string& path, std::string& target) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        target = path;
        return true;
    }
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) return false;
    target = resolved;
    free(resolved);
    return true;
}

// The file to replace and, when it exists, its status. A file the user may
// not write must not be replaced by one that the folder lets us make.
bool Replaceable(const std::string& path, std::string& target, struct stat& old, bool& exists) {
    exists = false;
    if (!ResolveTarget(path, target)) return false;
    if (stat(target.c_str(), &old) != 0) return errno == ENOENT;
    exists = true;
    return S_ISREG(old.st_mode) && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0;
}

// The copy takes the old file's owner where we may set it (only root may
// give a file away; a member of the group may keep the group), then its mode.
bool TakeOver(int fd, const struct stat& old) {
    if (old.st_uid != geteuid() || old.st_gid != getegid()) {
        if (fchown(fd, old.st_uid, old.st_gid) != 0) {
            [[maybe_unused]] int groupOnly = fchown(fd, static_cast<uid_t>(-1), old.st_gid);
        }
    }
    return fchmod(fd, old.st_mode & 07777) == 0;
}

bool ParseDecimal(std::string_view digits, long long& number) {
    if (digits.empty() || digits.size() > 18) return false;
    number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + (c - '0');
    }
    return true;
}

}  // namespace

bool Platform_MayReplaceFile(const std::string& path) {
    std::string target;
    struct stat old;
    bool exists = false;
    return Replaceable(path, target, old, exists);
}

bool Platform_ReplaceFile(const std::string& path, std::string_view content, struct stat& written) {
    std::string target;
    struct stat old;
    bool exists = false;
    if (!Replaceable(path, target, old, exists)) return false;
    std::string temporary;
    int fd = CreateTemporary(target, temporary);
    if (fd < 0) return false;
    bool ok = (!exists || TakeOver(fd, old)) && Platform_WriteAll(fd, content) && fsync(fd) == 0 &&
              rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    // The rename changed the file's times; fstat after it sees the final ones.
    if (fstat(fd, &written) != 0) written = {};
    close(fd);
    SyncDirectoryOf(target);
    return true;
}

bool Platform_CreateFileOnce(const std::string& path, std::string_view content, mode_t mode) {
    std::string temporary;
    const int fd = CreateTemporary(path, temporary, mode);
    if (fd < 0) return false;
    const bool written = Platform_WriteAll(fd, content) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    // A link, unlike a rename, never replaces what another start made meanwhile.
    const bool linked = written && closed && link(temporary.c_str(), path.c_str()) == 0;
    unlink(temporary.c_str());
    if (linked) SyncDirectoryOf(path);
    return linked;
}

int Platform_RemoveStrayTemporaries(const std::string& path) {
    std::string target;
    if (!ResolveTarget(path, target)) return 0;
    PathParts parts = SplitPath(target);
    const std::string prefix = TemporaryPrefix(parts.base);
    DIR* folder = opendir(parts.directory.empty() ? "." : parts.directory.c_str());
    if (!folder) return 0;
    int removed = 0;
    while (const dirent* entry = readdir(folder)) {
        std::string_view name = entry->d_name;
        if (!name.starts_with(prefix)) continue;
        std::string_view rest = name.substr(prefix.size());
        size_t dash = rest.find('-');
        long long pid = 0, counter = 0;
        if (dash == std::string_view::npos || !ParseDecimal(rest.substr(0, dash), pid) ||
            !ParseDecimal(rest.substr(dash + 1), counter) || pid <= 0 || pid > INT32_MAX)
            continue;
        // Only a writer that is gone has given its temporary up.
        if (pid == getpid() || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        struct stat info;
        if (fstatat(dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode))
            continue;
        if (unlinkat(dirfd(folder), entry->d_name, 0) == 0) ++removed;
    }
    closedir(folder);
    return removed;
}
