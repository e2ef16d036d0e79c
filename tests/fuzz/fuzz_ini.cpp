// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The INI round trip through the text model, the profile strings on the file
// and the settings store above them. Input: a mode byte, then section, key,
// value, a second section and key (each ended by a NUL byte), then the file's
// old content. Properties:
// - the text model gives back the bytes it parsed, whatever they are;
// - a write sets in the file exactly what the text model sets in the old
//   text, and the model then finds the value with its outer blanks trimmed;
// - a successful write reads back (when the value survives the read's
//   trimming and, in the settings layer, the comment cut);
// - a refused or failed write leaves the file byte for byte as it was;
// - a write changes at most the one line of its key; all else is kept, and
//   every other key reads as before;
// - writing the same value again changes nothing (profile strings);
// - no temporary file is left behind;
// - a read never returns more than its capacity allows.
#include <sys/resource.h>

#include <signal.h>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "ini_text.h"
#include "platform_files.h"
#include "settings.h"

namespace {

constexpr int kLargeCapacity = 1 << 20;
// A fallback no write can store: it holds a line feed.
const char* const kAbsent = "\n<absent>";

bool IsSpaceByte(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool HasOuterSpace(const std::string& text) {
    return !text.empty() && (IsSpaceByte(text.front()) || IsSpaceByte(text.back()));
}

// Names as a layer may compare them: white space at both ends dropped, ASCII
// case folded. Two names equal in this form may be one key; others never are.
std::string Folded(const std::string& name) {
    size_t first = 0;
    size_t last = name.size();
    while (first < last && IsSpaceByte(name[first])) ++first;
    while (last > first && IsSpaceByte(name[last - 1])) --last;
    std::string folded = name.substr(first, last - first);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

std::string ReadRaw(const std::string& section, const std::string& key, const std::string& path) {
    std::string value;
    ReadProfileString(section.c_str(), key.c_str(), kAbsent, value, kLargeCapacity, path);
    return value;
}

// The part of `before` a write replaced lies within one line of it.
void CheckOneLineChanged(const std::string& before, const std::string& after) {
    size_t prefix = 0;
    const size_t shorter = std::min(before.size(), after.size());
    while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
    size_t suffix = 0;
    while (suffix < shorter - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
        ++suffix;
    }
    const std::string removed = before.substr(prefix, before.size() - prefix - suffix);
    FUZZ_CHECK(removed.find('\n') == std::string::npos, "removed " + FuzzQuote(removed) +
                                                            "\nbefore " + FuzzQuote(before) +
                                                            "\nafter " + FuzzQuote(after));
}

// The profile-string write against the text model on the old bytes: the
// file holds what the model holds, and the model finds what was set.
void CheckAgainstTheModel(const std::string& before, const std::string& section,
                          const std::string& key, const std::string& value, bool limited,
                          int stored, const std::string& after) {
    IniText model = ParseIniText(before);
    const bool set = SetIniValue(model, section, key, value, nullptr);
    const std::string details = "section " + FuzzQuote(section) + " key " + FuzzQuote(key) +
                                " value " + FuzzQuote(value) + "\nbefore " + FuzzQuote(before);
    // The file takes what the model takes, unless the disk is full.
    FUZZ_CHECK(set ? stored != 0 || limited : stored == 0, details);
    if (!set) return;
    const size_t first = value.find_first_not_of(" \t");
    const std::string trimmed =
        first == std::string::npos ? ""
                                   : value.substr(first, value.find_last_not_of(" \t") + 1 - first);
    const std::optional<std::string_view> found = FindIniValue(model, section, key);
    FUZZ_CHECK(
        found && *found == trimmed,
        "model finds " + FuzzQuote(std::string(found.value_or("(nothing)"))) + "; " + details);
    if (stored != 0) {
        FUZZ_CHECK(after == IniTextContent(model), details + "\nafter " + FuzzQuote(after) +
                                                       "\nmodel " +
                                                       FuzzQuote(IniTextContent(model)));
    }
}

// A file-size limit for the scope; the signal is ignored meanwhile, so the
// write that crosses the limit fails with EFBIG instead of killing the process.
struct Limit {
    explicit Limit(rlim_t bytes) {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &oldAction);
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit limited = old;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~Limit() {
        setrlimit(RLIMIT_FSIZE, &old);
        sigaction(SIGXFSZ, &oldAction, nullptr);
    }
    Limit(const Limit&) = delete;
    Limit& operator=(const Limit&) = delete;
    rlimit old{};
    struct sigaction oldAction = {};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t mode = data[0];
    std::string content;
    const std::vector<std::string> f = FuzzSplit(data + 1, size - 1, 5, content);
    const std::string& section = f[0];
    const std::string& key = f[1];
    const std::string& value = f[2];
    const std::string& otherSection = f[3];
    const std::string& otherKey = f[4];

    FUZZ_CHECK(IniTextContent(ParseIniText(content)) == content, FuzzQuote(content));

    const std::string& dir = FuzzDirectory();
    const std::string path = dir + "Numbolix.ini";
    const bool fileExists = (mode & 0x08) == 0;
    if (fileExists) {
        FuzzWriteFile(path, content);
    } else {
        unlink(path.c_str());
    }

    // Reads of any capacity stay within it.
    const int capacity = static_cast<int>(static_cast<int8_t>(mode)) * 3;
    std::string cut;
    const int n = ReadProfileString(otherSection.c_str(), otherKey.c_str(), value.c_str(), cut,
                                    capacity, path);
    FUZZ_CHECK(n == static_cast<int>(cut.size()) &&
                   cut.size() <= static_cast<size_t>(std::max(capacity - 1, 0)),
               "capacity " + std::to_string(capacity) + " gave " + FuzzQuote(cut));
    // Numbers of any text convert without undefined behaviour.
    (void)IniReadInt(otherSection, otherKey, value, path);
    (void)IniReadFloat(otherSection, otherKey, value, path);

    const bool sameKey = Folded(section) == Folded(otherSection) && Folded(key) == Folded(otherKey);
    const std::string otherBefore = ReadRaw(otherSection, otherKey, path);
    const std::string before = FuzzReadFile(path);

    // The low two bits choose the layer and the kind of write; bit 2 makes the
    // file system refuse a file that grows by more than the upper bits say.
    const int layer = mode & 0x03;
    const bool limited = (mode & 0x04) != 0;
    int stored = 0;
    {
        const Limit limit(limited ? before.size() + (mode >> 4) : RLIM_INFINITY);
        switch (layer) {
            case 0:
            case 3:
                stored = WriteProfileString(section.c_str(), key.c_str(), value.c_str(), path);
                break;
            case 1:
                stored = IniWriteString(section, key, value, path);
                break;
            default:
                stored = IniWriteBatch({{section, key, value}, {section, key + "2", value}}, path);
                break;
        }
    }
    bool existsAfter = false;
    const std::string after = FuzzReadFile(path, &existsAfter);
    const std::string details = "section " + FuzzQuote(section) + " key " + FuzzQuote(key) +
                                " value " + FuzzQuote(value) + "\nbefore " + FuzzQuote(before) +
                                "\nafter " + FuzzQuote(after);
    if (layer == 0 || layer == 3)
        CheckAgainstTheModel(before, section, key, value, limited, stored, after);

    std::vector<std::string> names;
    for (const DirectoryEntry& entry : Platform_ListDirectory(dir)) names.push_back(entry.name);
    FUZZ_CHECK(names == std::vector<std::string>(existsAfter ? 1 : 0, "Numbolix.ini"),
               "left behind in the folder; " + details);

    if (stored == 0) {
        // A batch may have stored some of its keys before one failed.
        if (layer != 2) {
            FUZZ_CHECK(existsAfter == fileExists && after == before, details);
        }
    } else {
        FUZZ_CHECK(existsAfter, details);
        if (layer != 2) CheckOneLineChanged(before, after);
        if (layer == 0 || layer == 3) {
            if (!HasOuterSpace(value) && value.size() < kLargeCapacity) {
                FUZZ_CHECK(ReadRaw(section, key, path) == value,
                           "read back " + FuzzQuote(ReadRaw(section, key, path)) + "; " + details);
            }
            if (!limited) {
                FUZZ_CHECK(
                    WriteProfileString(section.c_str(), key.c_str(), value.c_str(), path) != 0,
                    details);
                FUZZ_CHECK(FuzzReadFile(path) == after,
                           "second write changed the file; " + details);
            }
        } else if (!HasOuterSpace(value) && value.find('#') == std::string::npos &&
                   value.size() <= 10478) {
            const std::string back = IniReadString(section, key, kAbsent, path);
            FUZZ_CHECK(back == value, "read back " + FuzzQuote(back) + "; " + details);
            if (layer == 2) {
                const std::string second = IniReadString(section, key + "2", kAbsent, path);
                FUZZ_CHECK(second == value, "read back " + FuzzQuote(second) + "; " + details);
            }
        }
    }

    const bool batchKey = layer == 2 && Folded(section) == Folded(otherSection) &&
                          Folded(key + "2") == Folded(otherKey);
    if (!sameKey && !batchKey) {
        const std::string otherAfter = ReadRaw(otherSection, otherKey, path);
        FUZZ_CHECK(otherAfter == otherBefore,
                   "other key " + FuzzQuote(otherSection) + "/" + FuzzQuote(otherKey) + " was " +
                       FuzzQuote(otherBefore) + ", now " + FuzzQuote(otherAfter) + "; " + details);
    }
    return 0;
}
