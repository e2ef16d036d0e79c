// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "journals.h"
#include "platform.h"
#include "profile.h"

std::string ProtocolPath() {
    return DataDirectory + "Protocols/" + PlayerName + ".txt";
}

std::string DiaryPath() {
    return DataDirectory + "Diaries/" + PlayerName + ".txt";
}

namespace {
// A diary is private; a link planted in place of the journal is not
// followed, and a FIFO or device in its place is not waited on. Read too:
// the append looks at the file's last byte.
constexpr int kJournalFlags = O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// The journal opened, made when missing and its folder synced then.
// Opening without O_CREAT first lets every later append pass the folder sync.
int OpenJournal(const std::string& path) {
    int fd = open(path.c_str(), kJournalFlags);
    if (fd >= 0 || errno != ENOENT) return fd;
    fd = open(path.c_str(), kJournalFlags | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
        // The new name is made durable before any line goes in, so a line
        // whose fdatasync returned is never lost with its file's name.
        Platform_SyncFolder(path.substr(0, path.rfind('/') + 1));
        return fd;
    }
    // Made by someone else in between.
    return errno == EEXIST ? open(path.c_str(), kJournalFlags) : -1;
}

// A power cut inside an append can leave a line without its end; the new
// line then starts on a line of its own, so the fragment stays apart. Only
// LF ends a line for the readers: a CRLF torn after its CR is completed.
bool EndsWithLineEnd(int fd, off_t size) {
    if (size == 0) return true;
    char last = 0;
    if (pread(fd, &last, 1, size - 1) != 1) return true;
    return last == '\n';
}
}  // namespace

int AppendJournalLine(const std::string& path, const std::string& text) {
    const int fd = OpenJournal(path);
    if (fd < 0) return 0;
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return 0;
    }
    // The torn tail's line end goes in the same write as the line.
    std::string line = EndsWithLineEnd(fd, status.st_size) ? "" : "\n";
    line += JournalLine(std::time(nullptr), text) + "\n";
    const bool written = Platform_WriteAll(fd, line) && fdatasync(fd) == 0;
    // A line is there whole or not at all: a part of it would glue the next
    // entry onto its end.
    if (!written && ftruncate(fd, status.st_size) != 0) {
        // Nothing more can be done; the caller reports the failure.
    }
    const bool closed = close(fd) == 0;
    return written && closed ? 1 : 0;
}

int ReadJournalText(const std::string& path, std::string& text) {
    text.clear();
    std::string bytes;
    bool cut = false;
    // Years of daily play fit; beyond that the newest entries matter, and the
    // message box is never handed more than it can page through.
    const int read =
        Platform_ReadJournal(path, static_cast<size_t>(kShownJournalBytes), bytes, cut);
    // What cannot be opened (missing, a link) has nothing to show; a FIFO,
    // device or folder in place of a journal is no text to show.
    if (read == 0) return 1;
    if (read < 0) return 0;

    // The part of a line before the cut is no entry.
    size_t start = 0;
    if (cut) {
        const size_t newline = bytes.find('\n');
        start = newline == std::string::npos ? bytes.size() : newline + 1;
    }
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        const size_t next = end == std::string::npos ? bytes.size() : end + 1;
        if (end == std::string::npos) end = bytes.size();
        if (end > start && bytes[end - 1] == '\r') --end;
        text.append(bytes, start, end - start);
        text += '\n';
        start = next;
    }
    return 1;
}
