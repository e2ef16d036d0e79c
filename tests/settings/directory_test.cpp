// Directory listing on a real folder.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform.h"
#include "program_dir.h"

namespace fs = std::filesystem;

namespace {

// Sorts pairs of name and folder flag so a comparison does not depend on listing order; byte order
// puts upper case first, so "B.WAV" comes before "a.wav".
std::vector<std::pair<std::string, bool>> Sorted(const std::vector<DirectoryEntry>& entries) {
    std::vector<std::pair<std::string, bool>> list;
    list.reserve(entries.size());
    for (const DirectoryEntry& entry : entries) list.emplace_back(entry.name, entry.isDirectory);
    std::sort(list.begin(), list.end());
    return list;
}

}  // namespace

// Links are followed: "LinkToSub" counts as a folder and "LinkToFile" as a file, while the
// dangling "Broken" is still listed, as no folder.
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
    // A trailing slash on the folder gives the same listing.
    EXPECT_EQ(Sorted(Platform_ListDirectory(folder + "/")), expected);
}

TEST(ListDirectory, KeepsTheOrderOfTheFileSystem) {
    TempProgramDir dir;
    for (int i = 0; i < 20; ++i) dir.Write("Sounds/Many/" + std::to_string(i) + ".wav", "x");
    std::vector<std::string> order;
    DIR* raw = opendir((dir.path + "Sounds/Many").c_str());
    ASSERT_NE(raw, nullptr);
    // The raw readdir order, without "." and "..", is what the listing must match.
    while (const dirent* entry = readdir(raw)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") order.push_back(name);
    }
    closedir(raw);

    std::vector<std::string> listed;
    for (const DirectoryEntry& entry : Platform_ListDirectory(dir.path + "Sounds/Many")) {
        listed.push_back(entry.name);
    }
    // Compared unsorted, so the listing may neither reorder names nor add the dot entries.
    EXPECT_EQ(listed, order);
}

TEST(ListDirectory, MissingFolderOrFileGivesNothing) {
    TempProgramDir dir;
    dir.Write("plain.txt", "x");
    EXPECT_TRUE(Platform_ListDirectory(dir.path + "missing").empty());
    // A path naming a plain file gives an empty listing, as a missing path does.
    EXPECT_TRUE(Platform_ListDirectory(dir.path + "plain.txt").empty());
    fs::create_directory(dir.path + "Empty");
    // An empty folder gives an empty listing too, with no "." or "..".
    EXPECT_TRUE(Platform_ListDirectory(dir.path + "Empty").empty());
}
