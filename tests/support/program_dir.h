// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// A temporary program directory per test: the data tree copied in, removed
// again when the test ends, so tests never touch data/ nor each other.
#pragma once

#include <map>
#include <string>
#include <vector>

struct TempProgramDir {
    TempProgramDir();  // copies data/ into a new folder below $TMPDIR
    ~TempProgramDir();
    TempProgramDir(const TempProgramDir&) = delete;
    TempProgramDir& operator=(const TempProgramDir&) = delete;

    std::string path;  // ends with "/"

    // Points ProgramDirectory, SoundDirectory, DataDirectory and SettingsFile
    // at this folder.
    void Use() const;
    // Replaces Numbolix.ini with `text`.
    void WriteSettings(const std::string& text) const;
    std::string Read(const std::string& relative) const;
    void Write(const std::string& relative, const std::string& text) const;
};

// The source tree and the built run-time tree, from the test environment.
std::string SourceDir();
std::string RuntimeDir();

// The bytes of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);
// Replaces the file with `text`, making its folders first; false when that fails.
bool WriteFile(const std::string& path, const std::string& text);
// Every regular file below `root`, by path relative to it, with its bytes.
std::map<std::string, std::string> FilesBelow(const std::string& root);
// Fails the test when the two sets of files differ in their names or in any
// file's bytes (a generator's output against the committed files).
void ExpectSameFiles(const std::map<std::string, std::string>& made,
                     const std::map<std::string, std::string>& committed);
// The names in a folder, sorted.
std::vector<std::string> FileNames(const std::string& folder);
// The permission bits of the path itself (a link's own); 0 when it is missing.
unsigned ModeOf(const std::string& path);
