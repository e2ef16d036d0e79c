// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform_files.h"
#include "program_dir.h"

namespace fs = std::filesystem;

// The cap of 8 equals this file's size, so a file exactly at the cap is still read whole.
TEST(ReadRegularFile, ReadsARegularFileUpToTheCap) {
    TempProgramDir dir;
    // The length is passed because the content holds a zero byte, which would otherwise end the
    // string after "1,2,3\n".
    dir.Write("small.dat", std::string("1,2,3\n\0x", 8));
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(Platform_ReadRegularFile(dir.path + "small.dat", 8, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string("1,2,3\n\0x", 8));
    // Through a link to a regular file as well.
    fs::create_symlink(dir.path + "small.dat", dir.path + "link.dat");
    EXPECT_TRUE(Platform_ReadRegularFile(dir.path + "link.dat", 8, bytes));
    EXPECT_EQ(bytes.size(), 8u);
    // An empty file is still a regular file, so it succeeds and leaves an empty buffer.
    dir.Write("empty.dat", "");
    EXPECT_TRUE(Platform_ReadRegularFile(dir.path + "empty.dat", 8, bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST(ReadRegularFile, RefusesEverythingElseWithoutBlocking) {
    TempProgramDir dir;
    // Nine bytes is one over the cap of 8, so this file is refused on size alone.
    dir.Write("big.dat", std::string(9, 'x'));
    // Opening a pipe that has no writer would normally wait for one.
    ASSERT_EQ(mkfifo((dir.path + "pipe").c_str(), 0644), 0);
    fs::create_directory(dir.path + "folder");
    // A link to a device shows that links are followed only to regular files.
    fs::create_symlink("/dev/zero", dir.path + "zero");
    const std::string refused[] = {dir.path + "big.dat", dir.path + "pipe",  // nobody writes it
                                   dir.path + "folder",  dir.path + "zero",    "/dev/zero",
                                   "/dev/null",          dir.path + "missing", ""};
    for (const std::string& path : refused) {
        // The buffer starts filled so the next check shows that a refusal empties it.
        std::vector<unsigned char> bytes{1, 2, 3};
        EXPECT_FALSE(Platform_ReadRegularFile(path, 8, bytes)) << path;
        EXPECT_TRUE(bytes.empty()) << path;
    }
}
