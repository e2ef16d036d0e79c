// INI profile strings on plain files.
//
// A write never edits the file in place: the whole new text goes to a fresh
// file beside it, which then replaces the old one by rename. A crash or a full
// disk therefore leaves either the old file or the new one, never a mix.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform.h"

namespace {

struct Line {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n", or "" for a last line without one
};

enum class LineKind { Other, Section, Key };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;   // section or key name, blanks trimmed
    std::string_view value;  // key value, blanks trimmed
    size_t nameEnd = 0;      // offset just past the key name within the line
};

constexpr std::string_view kBlanks = " \t";
// A last line without "\n" may still carry the CR of a cut-off CR LF.
constexpr std::string_view kLineEndBlanks = " \t\r";

std::string_view TrimLeft(std::string_view text, std::string_view blanks = kBlanks) {
    size_t first = text.find_first_not_of(blanks);
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view TrimRight(std::string_view text, std::string_view blanks = kBlanks) {
    size_t last = text.find_last_not_of(blanks);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view Trim(std::string_view text) {
    return TrimRight(TrimLeft(text));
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

std::vector<Line> SplitLines(const std::string& content) {
    std::vector<Line> lines;
    size_t start = 0;
    while (start < content.size()) {
        size_t newline = content.find('\n', start);
        if (newline == std::string::npos) {
            lines.push_back({content.substr(start), ""});
            break;
        }
        bool crlf = newline > start && content[newline - 1] == '\r';
        size_t textEnd = crlf ? newline - 1 : newline;
        lines.push_back({content.substr(start, textEnd - start), crlf ? "\r\n" : "\n"});
        start = newline + 1;
    }
    return lines;
}

std::string JoinLines(const std::vector<Line>& lines) {
    std::string content;
    for (const Line& line : lines) content += line.text + line.end;
    return content;
}

ParsedLine ParseLine(std::string_view text, bool firstLine) {
    ParsedLine parsed;
    // Editors on Windows may put a byte order mark in front of the first header.
    bool marked = firstLine && text.starts_with("\xEF\xBB\xBF");
    std::string_view body = TrimLeft(marked ? text.substr(3) : text);
    if (body.empty() || body[0] == ';' || body[0] == '#') return parsed;
    if (body[0] == '[') {
        size_t close = body.find(']');
        if (close == std::string_view::npos) return parsed;
        parsed.kind = LineKind::Section;
        parsed.name = Trim(body.substr(1, close - 1));
        return parsed;
    }
    size_t equals = text.find('=');
    if (equals == std::string_view::npos) return parsed;
    std::string_view key = TrimRight(text.substr(0, equals));
    parsed.kind = LineKind::Key;
    parsed.name = TrimLeft(key);
    parsed.nameEnd = key.size();
    parsed.value = TrimRight(TrimLeft(text.substr(equals + 1)), kLineEndBlanks);
    return parsed;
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
        ParsedLine parsed = ParseLine(lines[i].text, i == 0);
        if (parsed.kind == LineKind::Section) {
            if (at.sectionFound) break;
            if (EqualsIgnoringCase(parsed.name, section)) {
                at.sectionFound = true;
                at.lastLineOfSection = i;
            }
        } else if (parsed.kind == LineKind::Key && at.sectionFound) {
            at.lastLineOfSection = i;
            if (EqualsIgnoringCase(parsed.name, key)) {
                at.keyLine = i;
                break;
            }
        }
    }
    return at;
}

enum class ReadResult { Read, Missing, Failed };

ReadResult ReadWholeFile(const std::string& path, std::string& content, struct stat& info) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return ReadResult::Failed;
    }
    content.clear();
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            close(fd);
            return ReadResult::Failed;
        }
        content.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return ReadResult::Read;
}

std::string DominantLineEnd(const std::vector<Line>& lines) {
    size_t crlf = 0, lf = 0;
    for (const Line& line : lines) {
        if (line.end == "\r\n") ++crlf;
        if (line.end == "\n") ++lf;
    }
    return crlf > lf ? "\r\n" : "\n";
}

void PutValue(std::vector<Line>& lines, std::string_view section, std::string_view key,
              std::string_view value) {
    std::string lineEnd = DominantLineEnd(lines);
    Location at = Find(lines, section, key);
    if (at.keyLine != SIZE_MAX) {
        // Keep the line's own indentation and spelling of the key.
        Line& line = lines[at.keyLine];
        size_t nameEnd = ParseLine(line.text, at.keyLine == 0).nameEnd;
        line.text = line.text.substr(0, nameEnd) + "=" + std::string(value);
        return;
    }
    Line keyLine{std::string(key) + "=" + std::string(value), lineEnd};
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
    lines.push_back({"[" + std::string(section) + "]", lineEnd});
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

// Creates a new, empty file beside `target` that no one else has opened.
int CreateTemporary(const std::string& target, std::string& name) {
    size_t slash = target.rfind('/');
    std::string directory = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = directory;
        name += "." + base + ".tmp-";
        name += std::to_string(getpid()) + "-" + std::to_string(++temporaryCounter);
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

void SyncDirectoryOf(const std::string& target) {
    size_t slash = target.rfind('/');
    std::string directory = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

bool ReplaceFile(const std::string& target, const std::string& content, const struct stat* old) {
    std::string temporary;
    int fd = CreateTemporary(target, temporary);
    if (fd < 0) return false;
    bool ok = true;
    if (old) {
        ok = fchmod(fd, old->st_mode & 0777) == 0;
        // Only root can hand the copy back to another owner; otherwise it stays
        // the writer's, which can still read and write it.
        if (old->st_uid != geteuid() || old->st_gid != getegid()) {
            [[maybe_unused]] int owned = fchown(fd, old->st_uid, old->st_gid);
        }
    }
    ok = ok && WriteAll(fd, content) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    SyncDirectoryOf(target);
    return true;
}

}  // namespace

int Platform_ReadProfileString(const char* section, const char* key, const char* fallback,
                               std::string& value, int capacity, const std::string& path) {
    value = fallback ? fallback : "";
    std::string_view sectionName = section ? Trim(section) : std::string_view();
    std::string_view keyName = key ? Trim(key) : std::string_view();
    std::string content;
    struct stat info;
    if (IsSafeSection(sectionName) && IsSafeKey(keyName) &&
        ReadWholeFile(path, content, info) == ReadResult::Read) {
        std::vector<Line> lines = SplitLines(content);
        Location at = Find(lines, sectionName, keyName);
        if (at.keyLine != SIZE_MAX) {
            value = std::string(ParseLine(lines[at.keyLine].text, at.keyLine == 0).value);
        }
    }
    size_t limit = capacity > 0 ? static_cast<size_t>(capacity) - 1 : 0;
    if (value.size() > limit) value.resize(limit);
    return static_cast<int>(value.size());
}

int Platform_WriteProfileString(const char* section, const char* key, const char* value,
                                const std::string& path) {
    if (!section || !key || !value) return 0;
    std::string_view sectionName = Trim(section);
    std::string_view keyName = Trim(key);
    if (!IsSafeSection(sectionName) || !IsSafeKey(keyName) || HasLineBreak(value)) return 0;

    std::string target;
    if (!ResolveTarget(path, target)) return 0;
    std::string content;
    struct stat info;
    ReadResult read = ReadWholeFile(target, content, info);
    // A file that exists but cannot be read must not be replaced by a new one.
    if (read == ReadResult::Failed) return 0;

    std::vector<Line> lines = SplitLines(content);
    PutValue(lines, sectionName, keyName, value);
    return ReplaceFile(target, JoinLines(lines), read == ReadResult::Read ? &info : nullptr) ? 1
                                                                                             : 0;
}
