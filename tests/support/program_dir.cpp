// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "program_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform_files.h"

namespace fs = std::filesystem;

namespace {
// An unset and an empty variable both give the fallback.
std::string EnvOr(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}
}  // namespace

// The build's own paths stand in when a test runs outside ctest.
std::string SourceDir() {
    return EnvOr("NUMBOLIX_SOURCE_DIR", NUMBOLIX_BUILD_SOURCE_DIR);
}
std::string RuntimeDir() {
    return EnvOr("NUMBOLIX_RUNTIME_DIR", NUMBOLIX_BUILD_RUNTIME_DIR);
}

// mkdtemp replaces the XXXXXX in place, giving a new folder. fs::copy throws if the data tree
// cannot be copied, so a constructed object always holds a copy.
TempProgramDir::TempProgramDir() {
    std::string pattern = (fs::temp_directory_path() / "numbolix-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path = pattern + "/";
    fs::copy(SourceDir() + "/data", path, fs::copy_options::recursive);
}

// Gives the owner full rights on the top folder, which a test may have taken away, so that
// remove_all can delete its entries. Errors are swallowed because a destructor must not throw.
TempProgramDir::~TempProgramDir() {
    std::error_code ignored;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path, ignored);
}

// Sounds are looked up in the "Sounds/" subfolder; the other three globals point at the folder
// itself and its Numbolix.ini.
void TempProgramDir::Use() const {
    ProgramDirectory = path;
    SoundDirectory = path + "Sounds/";
    DataDirectory = path;
    SettingsFile = path + "Numbolix.ini";
}

void TempProgramDir::WriteSettings(const std::string& text) const {
    Write("Numbolix.ini", text);
}

std::string TempProgramDir::Read(const std::string& relative) const {
    return ReadFile(path + relative);
}

// A file that cannot be opened yields no characters, so the result is an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void TempProgramDir::Write(const std::string& relative, const std::string& text) const {
    WriteFile(path + relative, text);
}

// A failed create_directories is ignored; the open or write then fails instead, and the flushed
// stream's state gives false.
bool WriteFile(const std::string& path, const std::string& text) {
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

// If `root` cannot be opened, the error-code iterator is already at its end, giving an empty map.
// Keys are relative paths: root/a/b.txt becomes "a/b.txt".
std::map<std::string, std::string> FilesBelow(const std::string& root) {
    std::map<std::string, std::string> files;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(root, error)) {
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).string()] = ReadFile(entry.path().string());
    }
    return files;
}

// Names are compared first as whole sorted lists, so one failure shows every extra and missing
// file. Bytes are compared only for names present in both. EXPECT_TRUE on == names a differing
// file without printing its contents.
void ExpectSameFiles(const std::map<std::string, std::string>& made,
                     const std::map<std::string, std::string>& committed) {
    std::vector<std::string> madeNames, committedNames;
    for (const auto& file : made) madeNames.push_back(file.first);
    for (const auto& file : committed) committedNames.push_back(file.first);
    EXPECT_EQ(madeNames, committedNames);
    for (const auto& [name, bytes] : made) {
        const auto it = committed.find(name);
        if (it != committed.end()) {
            EXPECT_TRUE(bytes == it->second) << name << " differs";
        }
    }
}

// The iterator has no error code, so a missing folder throws.
std::vector<std::string> FileNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// lstat does not follow a link. The 07777 mask keeps the permission, setuid, setgid and sticky
// bits and drops the file type. A missing path gives 0, the same as a file with no bits set.
unsigned ModeOf(const std::string& path) {
    struct stat status = {};
    if (lstat(path.c_str(), &status) != 0) return 0;
    return status.st_mode & 07777;
}
