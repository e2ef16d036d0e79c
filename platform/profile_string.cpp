// INI profile strings on plain files.
//
// A write never edits the file in place: the whole new text goes to a fresh
// file beside it, which then replaces the old one by rename. A crash or a full
// disk therefore leaves either the old file or the new one, never a mix.
//
// The file is read and parsed once and kept until it changes on disk or we
// write it: the menu alone reads some twenty values per display.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform.h"

namespace {

enum class LineKind { Other, Section, Key };

struct Line {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n", "\r", or "" for a last line without one
    // Parsed once, as offsets into `text`.
    LineKind kind = LineKind::Other;
    size_t nameBegin = 0, nameSize = 0;    // section or key name, blanks trimmed
    size_t nameEnd = 0;                    // key: just past the name
    size_t equals = 0;                     // key: the "="
    size_t valueBegin = 0, valueSize = 0;  // key: the value, blanks trimmed

    std::string_view Name() const { return std::string_view(text).substr(nameBegin, nameSize); }
    std::string_view Value() const { return std::string_view(text).substr(valueBegin, valueSize); }
};

constexpr std::string_view kBlanks = " \t";

size_t SkipBlanks(std::string_view text, size_t from) {
    size_t at = text.find_first_not_of(kBlanks, from);
    return at == std::string_view::npos ? text.size() : at;
}

// One past the last non-blank in [from, to).
size_t BackOverBlanks(std::string_view text, size_t from, size_t to) {
    while (to > from && (text[to - 1] == ' ' || text[to - 1] == '\t')) --to;
    return to;
}

std::string_view Trim(std::string_view text) {
    size_t begin = SkipBlanks(text, 0);
    return text.substr(begin, BackOverBlanks(text, begin, text.size()) - begin);
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

void ParseLine(Line& line, bool firstLine) {
    std::string_view text = line.text;
    line.kind = LineKind::Other;
    // Editors on Windows may put a byte order mark in front of the first header.
    size_t start = firstLine && text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    size_t body = SkipBlanks(text, start);
    if (body == text.size() || text[body] == ';' || text[body] == '#') return;
    if (text[body] == '[') {
        size_t close = text.find(']', body);
        if (close == std::string_view::npos) return;
        line.kind = LineKind::Section;
        line.nameBegin = SkipBlanks(text, body + 1);
        if (line.nameBegin > close) line.nameBegin = close;
        line.nameSize = BackOverBlanks(text, line.nameBegin, close) - line.nameBegin;
        return;
    }
    size_t equals = text.find('=');
    if (equals == std::string_view::npos) return;
    line.kind = LineKind::Key;
    line.equals = equals;
    line.nameEnd = BackOverBlanks(text, 0, equals);
    line.nameBegin = SkipBlanks(text, 0);
    if (line.nameBegin > line.nameEnd) line.nameBegin = line.nameEnd;
    line.nameSize = line.nameEnd - line.nameBegin;
    line.valueBegin = SkipBlanks(text, equals + 1);
    line.valueSize = BackOverBlanks(text, line.valueBegin, text.size()) - line.valueBegin;
}

// Lines end in CR LF, LF or a lone CR (old Mac editors); each keeps its own.
std::vector<Line> SplitLines(const std::string& content) {
    std::vector<Line> lines;
    size_t start = 0;
    while (start < content.size()) {
        size_t stop = content.find_first_of("\r\n", start);
        if (stop == std::string::npos) {
            lines.push_back({content.substr(start), ""});
            break;
        }
        size_t endSize = content.compare(stop, 2, "\r\n") == 0 ? 2 : 1;
        lines.push_back({content.substr(start, stop - start), content.substr(stop, endSize)});
        start = stop + endSize;
    }
    for (size_t i = 0; i < lines.size(); ++i) ParseLine(lines[i], i == 0);
    return lines;
}

std::string JoinLines(const std::vector<Line>& lines) {
    size_t size = 0;
    for (const Line& line : lines) size += line.text.size() + line.end.size();
    std::string content;
    content.reserve(size);
    for (const Line& line : lines) content.append(line.text).append(line.end);
    return content;
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Names that would read back as another line kind, or split a line, could
// never be found again: such a write would report success and store nothing.
bool IsSafeSection(std::string_view section) {
    return !section.empty() && !HasLineBreak(section) &&
           section.find(']') == std::string_view::npos;
}

bool IsSafeKey(std::string_view key) {
    return !key.empty() && !HasLineBreak(key) && key.find('=') == std::string_view::npos &&
           key[0] != '[' && key[0] != ';' && key[0] != '#';
}

struct Location {
    bool sectionFound = false;
    size_t keyLine = SIZE_MAX;     // the matching key line, if any
    size_t lastLineOfSection = 0;  // header or last key line of the section
};

// Only the first section of that name counts, and in it the first key line.
Location Find(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    Location at;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (line.kind == LineKind::Section) {
            if (at.sectionFound) break;
            if (EqualsIgnoringCase(line.Name(), section)) {
                at.sectionFound = true;
                at.lastLineOfSection = i;
            }
        } else if (line.kind == LineKind::Key && at.sectionFound) {
            at.lastLineOfSection = i;
            if (EqualsIgnoringCase(line.Name(), key)) {
                at.keyLine = i;
                break;
            }
        }
    }
    return at;
}

// ---- The file as last seen -------------------------------------------------

enum class FileState { Read, Missing, Failed, TooLarge };

struct Snapshot {
    std::string path;
    bool filled = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{}, changed{};
    timespec readAt{};  // when this content was taken
    std::vector<Line> lines;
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
              std::vector<Line> lines) {
    snapshot.path = path;
    snapshot.filled = true;
    snapshot.device = info.st_dev;
    snapshot.inode = info.st_ino;
    snapshot.size = info.st_size;
    snapshot.modified = info.st_mtim;
    snapshot.changed = info.st_ctim;
    snapshot.readAt = readAt;
    snapshot.lines = std::move(lines);
}

timespec Now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

bool ReadAll(int fd, std::string& content, size_t limit) {
    content.clear();
    char buffer[65536];
    while (content.size() <= limit) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        content.append(buffer, static_cast<size_t>(n));
    }
    return true;  // grew past the limit while being read: the caller refuses it
}

// Brings `snapshot` up to date with the file at `path`. Only Read leaves its
// lines in the snapshot; `info` then describes the file.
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
    bool read = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                ReadAll(fd, content, static_cast<size_t>(kProfileFileLimit));
    close(fd);
    if (!read) return FileState::Failed;
    if (content.size() > static_cast<size_t>(kProfileFileLimit)) return FileState::TooLarge;
    // What was read describes the file as fstat saw it, or it looks changed
    // at the next check and is read again.
    Remember(path, info, readAt, SplitLines(content));
    return FileState::Read;
}

// ---- Writing ----------------------------------------------------------------

std::string DominantLineEnd(const std::vector<Line>& lines) {
    size_t crlf = 0, lf = 0, cr = 0;
    for (const Line& line : lines) {
        if (line.end == "\r\n") ++crlf;
        if (line.end == "\n") ++lf;
        if (line.end == "\r") ++cr;
    }
    if (cr > crlf && cr > lf) return "\r";
    return crlf > lf ? "\r\n" : "\n";
}

// The old value as it stands in its columns: the text after the key name with
// the "=" and the blanks around it turned to blanks, so each character sits
// where it would sit behind a rewritten "name=".
std::string OldValueColumns(const Line& line) {
    std::string old = line.text.substr(line.nameEnd + 1);
    size_t equalsAt = line.equals - line.nameEnd - 1;
    if (equalsAt < old.size()) old.replace(0, equalsAt + 1, equalsAt + 1, ' ');
    return old;
}

void PutValue(std::vector<Line>& lines, std::string_view section, std::string_view key,
              const std::string& value, ProfileValueRule rule) {
    std::string lineEnd = DominantLineEnd(lines);
    Location at = Find(lines, section, key);
    if (at.keyLine != SIZE_MAX) {
        // Keep the line's own indentation and spelling of the key.
        Line& line = lines[at.keyLine];
        std::string stored = rule ? rule(OldValueColumns(line), value) : value;
        line.text = line.text.substr(0, line.nameEnd) + "=" + stored;
        ParseLine(line, at.keyLine == 0);
        return;
    }
    Line keyLine{std::string(key) + "=" + (rule ? rule("", value) : value), lineEnd};
    ParseLine(keyLine, false);
    if (at.sectionFound) {
        // After the section's last key: blank and comment lines that follow it
        // usually introduce the next section and stay in front of it.
        Line& before = lines[at.lastLineOfSection];
        if (before.end.empty()) before.end = lineEnd;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at.lastLineOfSection) + 1,
                     keyLine);
        return;
    }
    if (!lines.empty()) {
        if (lines.back().end.empty()) lines.back().end = lineEnd;
        if (!Trim(lines.back().text).empty()) lines.push_back({"", lineEnd});
    }
    // Built by appending: GCC 12 at -O2 and above warns falsely (-Wrestrict)
    // on a literal added to a temporary string.
    std::string headerText = "[";
    headerText.append(section).append("]");
    Line header{std::move(headerText), lineEnd};
    ParseLine(header, lines.empty());
    lines.push_back(header);
    lines.push_back(keyLine);
}

bool WriteAll(int fd, const std::string& content) {
    size_t done = 0;
    while (done < content.size()) {
        ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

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
int CreateTemporary(const std::string& target, std::string& name) {
    PathParts parts = SplitPath(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = parts.directory + TemporaryPrefix(parts.base);
        name += std::to_string(getpid()) + "-" + std::to_string(++temporaryCounter);
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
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

bool ReplaceFile(const std::string& target, const std::string& content, const struct stat* old,
                 struct stat& written) {
    std::string temporary;
    int fd = CreateTemporary(target, temporary);
    if (fd < 0) return false;
    bool ok = (!old || TakeOver(fd, *old)) && WriteAll(fd, content) && fsync(fd) == 0 &&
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

int Platform_ReadProfileString(const char* section, const char* key, const char* fallback,
                               std::string& value, int capacity, const std::string& path) {
    value = fallback ? fallback : "";
    std::string_view sectionName = section ? Trim(section) : std::string_view();
    std::string_view keyName = key ? Trim(key) : std::string_view();
    struct stat info;
    if (IsSafeSection(sectionName) && IsSafeKey(keyName) && Load(path, info) == FileState::Read) {
        Location at = Find(snapshot.lines, sectionName, keyName);
        if (at.keyLine != SIZE_MAX) value = std::string(snapshot.lines[at.keyLine].Value());
    }
    size_t limit = capacity > 0 ? static_cast<size_t>(capacity) - 1 : 0;
    if (value.size() > limit) value.resize(limit);
    return static_cast<int>(value.size());
}

int Platform_WriteProfileStrings(const std::vector<ProfileString>& entries, const std::string& path,
                                 ProfileValueRule rule) {
    for (const ProfileString& entry : entries) {
        if (!IsSafeSection(Trim(entry.section)) || !IsSafeKey(Trim(entry.key)) ||
            HasLineBreak(entry.value))
            return 0;
    }
    std::string target;
    if (!ResolveTarget(path, target)) return 0;
    struct stat info;
    FileState state = Load(path, info);
    // A file that exists but cannot be read must not be replaced by a new one,
    // nor one that the user may not write by one that the folder lets us make.
    if (state == FileState::Failed || state == FileState::TooLarge) return 0;
    if (state == FileState::Read && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return 0;
    if (entries.empty()) return 1;

    std::vector<Line> lines = state == FileState::Read ? snapshot.lines : std::vector<Line>();
    for (const ProfileString& entry : entries) {
        PutValue(lines, Trim(entry.section), Trim(entry.key), entry.value, rule);
    }
    timespec writtenAt = Now();
    struct stat written;
    if (!ReplaceFile(target, JoinLines(lines), state == FileState::Read ? &info : nullptr, written))
        return 0;
    Remember(path, written, writtenAt, std::move(lines));
    return 1;
}

int Platform_WriteProfileString(const char* section, const char* key, const char* value,
                                const std::string& path) {
    if (!section || !key || !value) return 0;
    return Platform_WriteProfileStrings({{section, key, value}}, path, nullptr);
}

bool Platform_ProfileFileTooLarge(const std::string& path, long long& size) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    size = info.st_size;
    return info.st_size > kProfileFileLimit;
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
