// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "journals.h"
#include "platform_files.h"
#include "profile.h"
#include "task_record.h"

std::string ProtocolPath() {
    return DataDirectory + "Protocols/" + PlayerName + ".txt";
}

std::string DiaryPath() {
    return DataDirectory + "Diaries/" + PlayerName + ".txt";
}

std::string TaskRecordPath() {
    return DataDirectory + "Tasks/" + PlayerName + ".txt";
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

std::string FolderOf(const std::string& path) {
    return path.substr(0, path.rfind('/') + 1);
}

// Opens `path` for appending and, for a file that moves aside, takes its
// lock: the descriptor of the file that is `path` once the lock is held, or -1.
int OpenForAppend(const std::string& path, size_t adding, long moveAsideAt, struct stat& status) {
    // A few tries: each lost one means another writer moved the file meanwhile.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int fd = OpenJournal(path);
        if (fd < 0) return -1;
        if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            close(fd);
            return -1;
        }
        if (moveAsideAt <= 0) return fd;
        // The lock makes a run's lines and a move one step each for every
        // writer; the name may have moved to another file while it was awaited.
        if (flock(fd, LOCK_EX) != 0 || fstat(fd, &status) != 0) {
            close(fd);
            return -1;
        }
        // Moved away, and no other writer has begun the next file yet: a missing name.
        struct stat named = {};
        const bool there = lstat(path.c_str(), &named) == 0;
        if (!there && errno != ENOENT) {
            close(fd);
            return -1;
        }
        if (!there || named.st_ino != status.st_ino || named.st_dev != status.st_dev) {
            close(fd);
            continue;
        }
        const auto size = static_cast<unsigned long long>(status.st_size);
        if (size == 0 || size + adding <= static_cast<unsigned long long>(moveAsideAt)) return fd;
        // Full: the file becomes PATH.1 (the one before goes) and a new one starts.
        const bool moved = rename(path.c_str(), (path + ".1").c_str()) == 0;
        if (moved) Platform_SyncFolder(FolderOf(path));
        close(fd);
        if (!moved) return -1;
    }
    return -1;
}
}  // namespace

int AppendJournalLines(const std::string& path, std::string_view lines, long moveAsideAt) {
    if (lines.empty()) return 1;
    struct stat status = {};
    const int fd = OpenForAppend(path, lines.size(), moveAsideAt, status);
    if (fd < 0) return 0;
    // The torn tail's line end goes in the same write as the lines.
    std::string text = EndsWithLineEnd(fd, status.st_size) ? "" : "\n";
    text += lines;
    const bool written = Platform_WriteAll(fd, text) && fdatasync(fd) == 0;
    // Lines are there whole or not at all: a part of one would glue the next
    // entry onto its end.
    if (!written && ftruncate(fd, status.st_size) != 0) {
        // Nothing more can be done; the caller reports the failure.
    }
    // Closing drops the lock, after the lines are on the disk.
    const bool closed = close(fd) == 0;
    return written && closed ? 1 : 0;
}

int AppendJournalLine(const std::string& path, const std::string& text) {
    return AppendJournalLines(path, JournalLine(std::time(nullptr), text) + "\n");
}

int StoreTaskLines(const std::vector<TaskLine>& lines) {
    if (lines.empty()) return 1;
    // The file is named after the player: a name that could leave the folder is never used.
    if (!IsSafePlayerName(PlayerName)) return 0;
    // Made at the first write in whatever data folder is in use (one beside
    // the program too), private as the diaries; a link in its place is not taken.
    const std::string folder = DataDirectory + "Tasks";
    if (mkdir(folder.c_str(), 0700) == 0) {
        if (chmod(folder.c_str(), 0700) != 0) return 0;
        Platform_SyncFolder(DataDirectory);
    }
    struct stat status = {};
    if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return 0;
    std::string text;
    for (const TaskLine& line : lines) {
        text += TaskLineText(line);
        text += '\n';
    }
    return AppendJournalLines(TaskRecordPath(), text, kTaskRecordFileBytes);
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
