// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Whole-file replacement. A file is never edited in place: the whole new
// text goes to a fresh file beside it, which then replaces the old one by
// rename. A crash or a full disk therefore leaves either the old file or the
// new one, never a mix.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "platform_files.h"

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
    Platform_SyncFolder(SplitPath(target).directory);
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

// The system's boot as /proc/stat's btime gives it; 0 when it does not.
long long BootTime() {
    const int fd = open("/proc/stat", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    std::string text;
    const bool read = Platform_ReadUpTo(fd, 1u << 20, text);
    close(fd);
    if (!read) return 0;
    const size_t at = text.find("\nbtime ");
    if (at == std::string::npos) return 0;
    return std::strtoll(text.c_str() + at + 7, nullptr, 10);
}

bool ParseDecimal(std::string_view digits, long long& number);

// A file system without hard links (vfat, exFAT, some network and FUSE
// mounts) refuses link() with one of these.
bool LinkUnsupported(int error) {
    // ENOTSUP is EOPNOTSUPP on Linux.
    return error == EPERM || error == EOPNOTSUPP || error == EXDEV || error == ENOSYS;
}

// renameat2 answers a flag the file system lacks with EINVAL; an old kernel
// or a filter knows no renameat2 at all.
bool NoReplaceUnsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EPERM;
}

// A lock whose maker is gone, or made before the system's boot (PIDs
// repeat), is stale. One without a PID (its maker died before writing it) is
// stale after a minute.
bool StaleLock(const std::string& lock) {
    const int fd = open(lock.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info = {};
    std::string text;
    const bool read =
        fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && Platform_ReadUpTo(fd, 32, text);
    close(fd);
    if (!read) return false;
    if (info.st_mtime < BootTime()) return true;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    long long pid = 0;
    if (!ParseDecimal(text, pid) || pid <= 0 || pid > INT32_MAX)
        return info.st_mtime + 60 < std::time(nullptr);
    return pid != getpid() && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Where neither link() nor an exclusive rename exists: a lock name made with
// O_EXCL stands in, and only its holder looks whether `path` is still
// missing and renames the synced temporary there. `path` itself is never
// made with O_EXCL, which a crash would leave half written.
bool PlaceUnderLock(const std::string& temporary, const std::string& path, int& error) {
    const PathParts parts = SplitPath(path);
    const std::string lock = parts.directory + "." + parts.base + ".lock";
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = open(lock.c_str(), flags, 0600);
    if (fd < 0 && errno == EEXIST && StaleLock(lock)) {
        unlink(lock.c_str());
        fd = open(lock.c_str(), flags, 0600);
    }
    if (fd < 0) {
        error = errno == EEXIST ? EBUSY : errno;
        return false;
    }
    const bool noted = Platform_WriteAll(fd, std::to_string(getpid()) + "\n");
    close(fd);
    struct stat info = {};
    bool placed = false;
    error = EEXIST;
    if (noted && lstat(path.c_str(), &info) != 0 && errno == ENOENT) {
        placed = rename(temporary.c_str(), path.c_str()) == 0;
        error = errno;
        if (placed) SyncDirectoryOf(path);
    } else if (!noted) {
        error = errno;
    }
    unlink(lock.c_str());
    return placed;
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

bool Platform_CreateFileOnce(const std::string& path, std::string_view content, mode_t mode,
                             std::string& problem) {
    problem.clear();
    std::string temporary;
    const int fd = CreateTemporary(path, temporary, mode);
    if (fd < 0) {
        problem = "cannot create a temporary beside " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = Platform_WriteAll(fd, content) && fsync(fd) == 0;
    const int writeError = errno;
    const bool closed = close(fd) == 0;
    if (!written || !closed) {
        problem = "cannot write " + temporary + ": " + std::strerror(written ? errno : writeError);
        unlink(temporary.c_str());
        return false;
    }
    // A link, unlike a rename, never replaces what another start made meanwhile.
    bool placed = link(temporary.c_str(), path.c_str()) == 0;
    int error = errno;
    if (!placed && LinkUnsupported(error)) {
        placed =
            renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0;
        error = errno;
        if (!placed && NoReplaceUnsupported(error)) placed = PlaceUnderLock(temporary, path, error);
    }
    unlink(temporary.c_str());
    if (placed) {
        SyncDirectoryOf(path);
        return true;
    }
    // Another start's file is no failure.
    if (error != EEXIST) problem = "cannot place " + path + ": " + std::strerror(error);
    return false;
}

int Platform_RemoveStrayTemporaries(const std::string& path) {
    std::string target;
    if (!ResolveTarget(path, target)) return 0;
    PathParts parts = SplitPath(target);
    const std::string prefix = TemporaryPrefix(parts.base);
    DIR* folder = opendir(parts.directory.empty() ? "." : parts.directory.c_str());
    if (!folder) return 0;
    const int folderFd = dirfd(folder);
    if (folderFd < 0) {
        closedir(folder);
        return 0;
    }
    const long long boot = BootTime();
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
        struct stat info;
        if (fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode))
            continue;
        // Only a writer that is gone has given its temporary up. PIDs repeat
        // after a reboot: one made before it is stray whatever its PID.
        const bool beforeBoot = info.st_mtime < boot;
        if (!beforeBoot &&
            (pid == getpid() || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH))
            continue;
        if (unlinkat(folderFd, entry->d_name, 0) == 0) ++removed;
    }
    closedir(folder);
    return removed;
}
