// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The profile strings on the settings file: its text model kept between
// calls, the file read through the capped read and replaced as a whole.
//
// The file is read and parsed once and kept until it changes on disk or we
// write it: the menu alone reads some twenty values per display.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ini_text.h"
#include "platform_files.h"
#include "settings.h"

namespace {

enum class FileState : std::uint8_t { Read, Missing, Failed, TooLarge };

struct Snapshot {
    std::string path;
    bool filled = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{}, changed{};
    timespec readAt{};  // when this content was taken
    IniText text;
};

Snapshot snapshot;

// File times come from a clock that ticks every few milliseconds, so a change
// within the tick in which we read leaves them as they were. Content taken
// that soon after a change is therefore read again next time.
constexpr long long kClockTickNs = 50'000'000;

long long Nanoseconds(const timespec& t) {
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool StillValid(const Snapshot& s, const std::string& path, const struct stat& info) {
    if (!s.filled || s.path != path) return false;
    if (s.device != info.st_dev || s.inode != info.st_ino || s.size != info.st_size ||
        !SameTime(s.modified, info.st_mtim) || !SameTime(s.changed, info.st_ctim))
        return false;
    long long latest = std::max(Nanoseconds(s.modified), Nanoseconds(s.changed));
    return latest < Nanoseconds(s.readAt) - kClockTickNs;
}

void Remember(const std::string& path, const struct stat& info, const timespec& readAt,
              IniText text) {
    snapshot.path = path;
    snapshot.filled = true;
    snapshot.device = info.st_dev;
    snapshot.inode = info.st_ino;
    snapshot.size = info.st_size;
    snapshot.modified = info.st_mtim;
    snapshot.changed = info.st_ctim;
    snapshot.readAt = readAt;
    snapshot.text = std::move(text);
}

timespec Now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

// Brings `snapshot` up to date with the file at `path`. Only Read leaves its
// text in the snapshot; `info` then describes the file.
FileState Load(const std::string& path, struct stat& info) {
    if (stat(path.c_str(), &info) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? FileState::Missing : FileState::Failed;
    }
    if (!S_ISREG(info.st_mode)) return FileState::Failed;
    if (info.st_size > kProfileFileLimit) return FileState::TooLarge;
    if (StillValid(snapshot, path, info)) return FileState::Read;

    snapshot.filled = false;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? FileState::Missing : FileState::Failed;
    timespec readAt = Now();
    std::string content;
    // One byte past the limit shows a file that grew past it while being read.
    bool read = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                Platform_ReadUpTo(fd, static_cast<size_t>(kProfileFileLimit) + 1, content);
    close(fd);
    if (!read) return FileState::Failed;
    if (content.size() > static_cast<size_t>(kProfileFileLimit)) return FileState::TooLarge;
    // What was read describes the file as fstat saw it, or it looks changed
    // at the next check and is read again.
    Remember(path, info, readAt, ParseIniText(content));
    return FileState::Read;
}

}  // namespace

int ReadProfileString(const char* section, const char* key, const char* fallback,
                      std::string& value, int capacity, const std::string& path) {
    value = fallback ? fallback : "";
    const std::string_view sectionName = section ? section : "";
    const std::string_view keyName = key ? key : "";
    struct stat info;
    if (Load(path, info) == FileState::Read) {
        if (auto found = FindIniValue(snapshot.text, sectionName, keyName)) value = *found;
    }
    size_t limit = capacity > 0 ? static_cast<size_t>(capacity) - 1 : 0;
    if (value.size() > limit) value.resize(limit);
    return static_cast<int>(value.size());
}

int WriteProfileStrings(const std::vector<IniWrite>& entries, const std::string& path,
                        IniValueRule rule) {
    for (const IniWrite& entry : entries) {
        if (!IniEntryWritable(entry.section, entry.key, entry.value)) return 0;
    }
    struct stat info;
    FileState state = Load(path, info);
    // A file that exists but cannot be read must not be replaced by a new one.
    if (state == FileState::Failed || state == FileState::TooLarge) return 0;
    if (entries.empty()) return Platform_MayReplaceFile(path) ? 1 : 0;

    IniText text = state == FileState::Read ? snapshot.text : IniText();
    for (const IniWrite& entry : entries) {
        SetIniValue(text, entry.section, entry.key, entry.value, rule);
    }
    timespec writtenAt = Now();
    struct stat written;
    if (!Platform_ReplaceFile(path, IniTextContent(text), written)) return 0;
    Remember(path, written, writtenAt, std::move(text));
    return 1;
}

int WriteProfileString(const char* section, const char* key, const char* value,
                       const std::string& path) {
    if (!section || !key || !value) return 0;
    return WriteProfileStrings({{section, key, value}}, path, nullptr);
}

bool IniFileTooLarge(const std::string& path, long long& size) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    size = info.st_size;
    return info.st_size > kProfileFileLimit;
}
