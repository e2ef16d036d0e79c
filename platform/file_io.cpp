// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The one read loop and the one write loop of the program: every file read
// or written through a descriptor goes through these two.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "platform_files.h"

namespace {
// Appended in place: a string's insert of a range would build a copy of the
// piece first.
void Append(std::string& bytes, const char* piece, size_t size) {
    bytes.append(piece, size);
}
void Append(std::vector<unsigned char>& bytes, const char* piece, size_t size) {
    bytes.insert(bytes.end(), piece, piece + size);
}

// A file's size is only a hint (it may grow or shrink while it is read), so
// the loop reads until the end comes, in pieces, and stops at the cap.
template <typename Bytes>
bool ReadUpTo(int fd, size_t limit, Bytes& bytes) {
    bytes.clear();
    char buffer[65536];
    while (bytes.size() < limit) {
        const size_t wanted = std::min(sizeof buffer, limit - bytes.size());
        const ssize_t n = read(fd, buffer, wanted);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        Append(bytes, buffer, static_cast<size_t>(n));
    }
    return true;
}
}  // namespace

bool Platform_ReadUpTo(int fd, size_t limit, std::string& bytes) {
    return ReadUpTo(fd, limit, bytes);
}

bool Platform_ReadUpTo(int fd, size_t limit, std::vector<unsigned char>& bytes) {
    return ReadUpTo(fd, limit, bytes);
}

bool Platform_WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing would be tried for ever.
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}
