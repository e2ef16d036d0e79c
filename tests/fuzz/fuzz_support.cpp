// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "fuzz_support.h"

#include <fcntl.h>
#include <ftw.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// The scratch folder, ending in a slash; it stays empty until FuzzDirectory first makes it.
std::string folder;

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    return std::remove(path);
}

void RemoveFolder() {
    // FTW_DEPTH visits a folder's contents before the folder, so each folder is empty when
    // removed; FTW_PHYS removes links themselves instead of following them.
    if (!folder.empty()) nftw(folder.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}
}  // namespace

const std::string& FuzzDirectory() {
    // The folder is made once per process, and every later call returns the same one.
    if (!folder.empty()) return folder;
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/numbolix-fuzz-XXXXXX";
    // mkdtemp overwrites the XXXXXX in place, so it needs a writable, NUL-ended copy of the
    // pattern.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    folder = std::string(name.data()) + "/";
    // This runs only on the first call, so the cleanup is registered once.
    std::atexit(RemoveFolder);
    return folder;
}

std::string FuzzReadFile(const std::string& path, bool* exists) {
    std::string bytes;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (exists) *exists = fd >= 0;
    if (fd < 0) return bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        // The end of the file and a read error both stop the loop, keeping the bytes read so far.
        if (n <= 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return bytes;
}

void FuzzWriteFile(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const bool ok = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose runs even after a short fwrite, so the file is closed before any abort.
    if (!file || std::fclose(file) != 0 || !ok) {
        std::perror(path.c_str());
        std::abort();
    }
}

// Takes count NUL-ended fields, then the rest: "ab\0cd" with count 1 gives "ab" and rest "cd";
// once the NULs run out, the remaining fields and rest are empty.
std::vector<std::string> FuzzSplit(const uint8_t* data, size_t size, size_t count,
                                   std::string& rest) {
    std::vector<std::string> fields;
    const auto* text = reinterpret_cast<const char*>(data);
    size_t at = 0;
    for (size_t i = 0; i < count; ++i) {
        const void* found = at < size ? std::memchr(text + at, '\0', size - at) : nullptr;
        const size_t end =
            found ? static_cast<size_t>(static_cast<const char*>(found) - text) : size;
        fields.emplace_back(text + at, end - at);
        at = found ? end + 1 : size;
    }
    rest.assign(text + at, size - at);
    return fields;
}

std::string FuzzQuote(const std::string& bytes) {
    std::string quoted = "\"";
    for (const char c : bytes) {
        const auto code = static_cast<unsigned char>(c);
        // Backslashes and quotes are escaped as well, so a byte like 0x0A shows as \x0A without
        // ambiguity.
        if (code >= 32 && code < 127 && c != '\\' && c != '"') {
            quoted += c;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", code);
            quoted += escape;
        }
    }
    return quoted + "\"";
}

void FuzzFail(const char* what, const char* file, int line, const std::string& details) {
    std::fprintf(stderr, "%s:%d: property failed: %s\n%s\n", file, line, what, details.c_str());
    std::abort();
}
