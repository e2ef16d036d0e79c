// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "install_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

std::map<std::string, std::string> TreeListing(const std::string& root) {
    std::map<std::string, std::string> listing;
    const auto note = [&](const fs::path& path, const std::string& name) {
        struct stat info = {};
        if (lstat(path.c_str(), &info) != 0) {
            listing[name] = "gone";
            return;
        }
        std::string entry =
            std::to_string(info.st_mode) + " " + std::to_string(info.st_size) + " " +
            std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + " " +
            std::to_string(info.st_ctim.tv_sec) + "." + std::to_string(info.st_ctim.tv_nsec);
        if (S_ISLNK(info.st_mode)) entry += " -> " + fs::read_symlink(path).string();
        listing[name] = entry;
    };
    note(root, "");
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(root, error))
        note(entry.path(), fs::relative(entry.path(), root).string());
    return listing;
}

TestAccount::TestAccount(const std::string& homeFolder, uid_t id)
    : home(homeFolder), uid(geteuid()), gid(getegid()) {
    fs::create_directories(home);
    // A checkout below a private folder (root's home, mktemp -d) is closed to
    // the account: what its programs read of it goes into its home.
    fs::copy_file(SourceDir() + "/tests/lsan.supp", home + "/lsan.supp",
                  fs::copy_options::overwrite_existing);
    if (geteuid() == 0) {
        uid = id;
        gid = id;
        EXPECT_EQ(chown(home.c_str(), uid, gid), 0) << home;
        EXPECT_EQ(chown((home + "/lsan.supp").c_str(), uid, gid), 0) << home;
    }
    fs::permissions(home, fs::perms::owner_all);
}

std::vector<std::string> TestAccount::Environment() const {
    // Nothing of the tests' own account: the graphics driver's cache goes to
    // this home too.
    return {"HOME=" + home, "XDG_DATA_HOME=", "XDG_CACHE_HOME=" + home + "/.cache",
            "LSAN_OPTIONS=suppressions=" + home + "/lsan.supp:print_suppressions=0"};
}

std::vector<std::string> TestAccount::Run(const std::vector<std::string>& command) const {
    if (geteuid() != 0) return command;
    std::vector<std::string> line{"setpriv", "--reuid=" + std::to_string(uid),
                                  "--regid=" + std::to_string(gid), "--clear-groups", "--"};
    line.insert(line.end(), command.begin(), command.end());
    return line;
}
