// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Directory listing on a real folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform_files.h"
#include "program_dir.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::pair<std::string, bool>> Sorted(const std::vector<DirectoryEntry>& entries) {
    std::vector<std::pair<std::string, bool>> list;
    list.reserve(entries.size());
    for (const DirectoryEntry& entry : entries) list.emplace_back(entry.name, entry.isDirectory);
    std::sort(list.begin(), list.end());
    return list;
}

}  // namespace

TEST(ListDirectory, NamesFilesAndFoldersFollowingLinks) {
    TempProgramDir dir;
    const std::string folder = dir.path + "Sounds/Set";
    fs::create_directories(folder + "/Sub");
    dir.Write("Sounds/Set/a.wav", "x");
    dir.Write("Sounds/Set/B.WAV", "y");
    fs::create_directory_symlink("Sub", folder + "/LinkToSub");
    fs::create_symlink("a.wav", folder + "/LinkToFile");
    fs::create_symlink("missing", folder + "/Broken");

    const std::vector<std::pair<std::string, bool>> expected = {
        {"B.WAV", false},    {"Broken", false}, {"LinkToFile", false},
        {"LinkToSub", true}, {"Sub", true},     {"a.wav", false},
    };
    EXPECT_EQ(Sorted(Platform_ListDirectory(folder)), expected);
    EXPECT_EQ(Sorted(Platform_ListDirectory(folder + "/")), expected);
}

// Written in an order of their own, so that neither creation nor hash order
// can pass for the sorted one.
TEST(ListDirectory, ListsByNameWithoutRegardToCase) {
    TempProgramDir dir;
    const std::vector<std::string> created = {"10 E5.wav", "b.wav",  "02 D4.wav", "Stimme", "A.wav",
                                              "01 C4.wav", "sounds", "a.wav",     "Ab",     "_x",
                                              "Computer",  "B.wav",  "aB",        "Z"};
    for (const std::string& name : created) dir.Write("Sounds/Mixed/" + name, "x");

    std::vector<std::string> listed;
    for (const DirectoryEntry& entry : Platform_ListDirectory(dir.path + "Sounds/Mixed")) {
        listed.push_back(entry.name);
    }
    // Case folded to capitals: "_" (95) sorts after the letters; exact bytes
    // break the ties of A.wav/a.wav, Ab/aB and B.wav/b.wav.
    const std::vector<std::string> expected = {
        "01 C4.wav", "02 D4.wav", "10 E5.wav", "A.wav",  "a.wav",  "Ab", "aB",
        "B.wav",     "b.wav",     "Computer",  "sounds", "Stimme", "Z",  "_x"};
    EXPECT_EQ(listed, expected);
}

TEST(ListDirectory, MissingFolderOrFileGivesNothing) {
    TempProgramDir dir;
    dir.Write("plain.txt", "x");
    EXPECT_TRUE(Platform_ListDirectory(dir.path + "missing").empty());
    EXPECT_TRUE(Platform_ListDirectory(dir.path + "plain.txt").empty());
    fs::create_directory(dir.path + "Empty");
    EXPECT_TRUE(Platform_ListDirectory(dir.path + "Empty").empty());
}
