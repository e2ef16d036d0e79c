// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "platform_files.h"

bool Platform_ReadRegularFile(const std::string& path, size_t maxBytes,
                              std::vector<unsigned char>& bytes) {
    bytes.clear();
    // Non-blocking, so that a FIFO or a device named here never holds the
    // program up; the fstat below turns both away before anything is read.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info = {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<unsigned long long>(info.st_size) > maxBytes) {
        close(fd);
        return false;
    }
    bytes.reserve(static_cast<size_t>(info.st_size));
    // One byte past the cap shows a file that grew past it while being read.
    const size_t cap = maxBytes < SIZE_MAX ? maxBytes + 1 : maxBytes;
    const bool ok = Platform_ReadUpTo(fd, cap, bytes) && bytes.size() <= maxBytes;
    close(fd);
    if (!ok) bytes.clear();
    return ok;
}

int Platform_ReadJournal(const std::string& path, size_t maxBytes, std::string& bytes, bool& cut) {
    return Platform_ReadJournalAt(AT_FDCWD, path, maxBytes, bytes, cut);
}

int Platform_ReadJournalAt(int folder, const std::string& name, size_t maxBytes, std::string& bytes,
                           bool& cut) {
    bytes.clear();
    cut = false;
    // A link planted in place of a journal is not followed.
    const int fd = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat info = {};
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0;
    // Beyond the cap the newest entries matter.
    cut = ok && static_cast<unsigned long long>(info.st_size) > maxBytes;
    if (cut) ok = lseek(fd, info.st_size - static_cast<off_t>(maxBytes), SEEK_SET) >= 0;
    if (ok) ok = Platform_ReadUpTo(fd, maxBytes, bytes);
    close(fd);
    if (ok) return 1;
    bytes.clear();
    cut = false;
    return -1;
}
