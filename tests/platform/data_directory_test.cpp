// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Where the program writes: beside itself when a Numbolix.ini stands there,
// otherwise in the account's data folder, made and seeded at the first start.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform_files.h"
#include "program_dir.h"

namespace fs = std::filesystem;

// Faults at the system call: these come before the C library's for every
// caller in the test program. A non-zero error makes the call fail with it;
// `beforeFailing` acts as another start would meanwhile.
namespace {
int linkError = 0;
int renameat2Error = 0;
std::function<void()> beforeFailing;

void ActAsAnotherStart() {
    if (beforeFailing) beforeFailing();
}
}  // namespace

int link(const char* from, const char* to) noexcept {
    if (linkError != 0) {
        ActAsAnotherStart();
        errno = linkError;
        return -1;
    }
    static const auto real = reinterpret_cast<int (*)(const char*, const char*)>(  // NOLINT
        dlsym(RTLD_NEXT, "link"));
    return real(from, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
              unsigned flags) noexcept {
    if (renameat2Error != 0) {
        errno = renameat2Error;
        return -1;
    }
    static const auto real =
        reinterpret_cast<int (*)(int, const char*, int, const char*, unsigned)>(  // NOLINT
            dlsym(RTLD_NEXT, "renameat2"));
    return real(fromFolder, from, toFolder, to, flags);
}

namespace {

// Sets or unsets one variable for the life of the object.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

struct FolderCase {
    std::optional<std::string> dataHome, home;
    const char* folder;
};

TEST(DataDirectory, AccountFolderFollowsTheBaseDirectoryRules) {
    const FolderCase kCases[] = {
        {"/x/data", "/home/anna", "/x/data/numbolix/"},
        {"/x/data/", "/home/anna", "/x/data/numbolix/"},
        // Set but no absolute path: as if unset.
        {"data", "/home/anna", "/home/anna/.local/share/numbolix/"},
        {"", "/home/anna", "/home/anna/.local/share/numbolix/"},
        {std::nullopt, "/home/anna/", "/home/anna/.local/share/numbolix/"},
        // An absolute XDG_DATA_HOME serves without HOME.
        {"/x/data", std::nullopt, "/x/data/numbolix/"},
        {std::nullopt, std::nullopt, ""},
        {"data", "home/anna", ""},
        {"", "", ""},
    };
    for (const FolderCase& c : kCases) {
        SCOPED_TRACE(std::string(c.dataHome.value_or("<unset>")) + " " +
                     c.home.value_or("<unset>"));
        ScopedVariable dataHome("XDG_DATA_HOME", c.dataHome);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(Platform_AccountDataFolder(), c.folder);
    }
}

TEST(DataDirectory, AdministratorsFolderByTheGnuRule) {
    const std::pair<const char*, const char*> kCases[] = {
        {"/usr", "/etc"},
        {"", "/etc"},
        {"/usr/local", "/usr/local/etc"},
        {"/opt/numbolix", "/etc/opt/numbolix"},
        {"/home/anna/.local", "/home/anna/.local/etc"},
    };
    for (const auto& [prefix, folder] : kCases)
        EXPECT_EQ(Platform_SystemConfigDirectory(prefix), folder) << prefix;
}

// A prefix in a temporary folder: P/lib/numbolix/ as the program directory,
// the template below P/share, the administrator's file below P/etc, and
// P/home as HOME.
struct Prefix {
    Prefix()
        : programDir(scratch.path + "lib/numbolix/"),
          templateFile(scratch.path + "share/numbolix/Numbolix.ini"),
          adminFile(scratch.path + "etc/numbolix/Numbolix.ini"),
          home(scratch.path + "home"),
          folder(home + "/.local/share/numbolix/"),
          dataHome("XDG_DATA_HOME", std::nullopt),
          homeVariable("HOME", home) {
        fs::create_directories(programDir);
        scratch.Write("share/numbolix/Numbolix.ini", "; shipped\n[GENERAL]\nFULLSCREEN=1\n");
        fs::create_directories(home);
    }
    std::string Find(std::string& problem) const {
        return Platform_FindDataDirectory(programDir, problem);
    }

    TempProgramDir scratch;
    std::string programDir, templateFile, adminFile, home, folder;
    ScopedVariable dataHome, homeVariable;
};

TEST(DataDirectory, NewAccountGetsPrivateFoldersAndTheTemplate) {
    Prefix p;
    std::string problem;
    ASSERT_EQ(p.Find(problem), p.folder) << problem;
    for (const char* made : {"", "Protocols/", "Diaries/"}) {
        EXPECT_TRUE(fs::is_directory(p.folder + made)) << made;
        EXPECT_EQ(ModeOf(p.folder + made), 0700u) << made;
    }
    // Folders on the way that were missing are private too.
    EXPECT_EQ(ModeOf(p.home + "/.local"), 0700u);
    EXPECT_EQ(ReadFile(p.folder + "Numbolix.ini"), ReadFile(p.templateFile));
    EXPECT_EQ(ModeOf(p.folder + "Numbolix.ini"), 0600u);
    // No temporary of the copy is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(p.folder), fs::directory_iterator()), 3);
}

TEST(DataDirectory, AdministratorsFileWinsAndIsCopiedOnlyOnce) {
    Prefix p;
    p.scratch.Write("etc/numbolix/Numbolix.ini", "; school\n[GENERAL]\nKIND_COMMENTS=1\n");
    std::string problem;
    ASSERT_EQ(p.Find(problem), p.folder) << problem;
    EXPECT_EQ(ReadFile(p.folder + "Numbolix.ini"), ReadFile(p.adminFile));

    // The child's own file from then on: neither a changed administrator's
    // file nor a missing journal folder touches it.
    p.scratch.Write("home/.local/share/numbolix/Numbolix.ini", "[GENERAL]\nPLAYER_NAME=ANNA\n");
    p.scratch.Write("etc/numbolix/Numbolix.ini", "; changed\n");
    fs::remove(p.folder + "Diaries");
    ASSERT_EQ(p.Find(problem), p.folder) << problem;
    EXPECT_EQ(ReadFile(p.folder + "Numbolix.ini"), "[GENERAL]\nPLAYER_NAME=ANNA\n");
    EXPECT_TRUE(fs::is_directory(p.folder + "Diaries"));
}

pid_t DeadPid() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// vfat, exFAT and some network and FUSE mounts have no hard links: the
// administrator's file is then placed by an exclusive rename, else under a
// lock name, and a file another start made is never replaced.
TEST(DataDirectory, FirstCopyWithoutHardLinks) {
    struct Case {
        const char* why;
        int linkError, renameat2Error;
        const char* lock;       // a ".Numbolix.ini.lock" found there, or nullptr
        bool otherStart;        // another start places its file meanwhile
        const char* settings;   // what Numbolix.ini holds then ("" missing)
        const char* complaint;  // on standard error, or "" for nothing
    };
    const std::string dead = std::to_string(DeadPid()) + "\n";
    const std::string alive = std::to_string(getpid()) + "\n";
    const char* const admin = "; school\n[GENERAL]\nKIND_COMMENTS=1\n";
    const char* const other = "[GENERAL]\nPLAYER_NAME=BEN\n";
    const Case kCases[] = {
        {"hard links", 0, 0, nullptr, false, admin, ""},
        {"link refused: exclusive rename", EPERM, 0, nullptr, false, admin, ""},
        {"EXDEV", EXDEV, 0, nullptr, false, admin, ""},
        {"ENOSYS", ENOSYS, 0, nullptr, false, admin, ""},
        {"EOPNOTSUPP", EOPNOTSUPP, 0, nullptr, false, admin, ""},
        {"no exclusive rename either: the lock", EPERM, EINVAL, nullptr, false, admin, ""},
        {"renameat2 unknown", ENOTSUP, ENOSYS, nullptr, false, admin, ""},
        {"a stale lock of a dead start", EPERM, EINVAL, dead.c_str(), false, admin, ""},
        {"a lock held by a running start", EPERM, EINVAL, alive.c_str(), false, "",
         "the first settings were not copied"},
        {"another start's file and the exclusive rename", EPERM, 0, nullptr, true, other, ""},
        {"another start's file and the lock", EPERM, EINVAL, nullptr, true, other, ""},
        // Any other refusal is a failure of its own, not a missing feature.
        {"no space", ENOSPC, 0, nullptr, false, "", "No space left on device"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Prefix p;
        p.scratch.Write("etc/numbolix/Numbolix.ini", admin);
        fs::create_directories(p.folder);
        if (c.lock) p.scratch.Write("home/.local/share/numbolix/.Numbolix.ini.lock", c.lock);
        if (c.otherStart) {
            beforeFailing = [&] {
                p.scratch.Write("home/.local/share/numbolix/Numbolix.ini", other);
            };
        }
        linkError = c.linkError;
        renameat2Error = c.renameat2Error;
        testing::internal::CaptureStderr();
        std::string problem;
        const std::string found = p.Find(problem);
        const std::string complaint = testing::internal::GetCapturedStderr();
        linkError = renameat2Error = 0;
        beforeFailing = nullptr;

        EXPECT_EQ(found, p.folder) << problem;
        EXPECT_EQ(ReadFile(p.folder + "Numbolix.ini"), c.settings);
        if (std::string(c.settings) == admin) EXPECT_EQ(ModeOf(p.folder + "Numbolix.ini"), 0600u);
        if (*c.complaint)
            EXPECT_NE(complaint.find(c.complaint), std::string::npos) << complaint;
        else
            EXPECT_EQ(complaint, "");
        // No temporary is left, and a lock only where a running start holds it.
        std::vector<std::string> expected = {"Diaries", "Protocols"};
        if (*c.settings) expected.emplace_back("Numbolix.ini");
        if (c.lock == alive.c_str()) expected.emplace_back(".Numbolix.ini.lock");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FileNames(p.folder), expected);
    }
}

TEST(DataDirectory, SettingsBesideTheProgramKeepEverythingThere) {
    Prefix p;
    p.scratch.Write("lib/numbolix/Numbolix.ini", "[GENERAL]\n");
    std::string problem;
    EXPECT_EQ(p.Find(problem), p.programDir);
    EXPECT_FALSE(fs::exists(p.home + "/.local"));
}

// A program directory that is no install has no template: the account's
// folder starts without settings, and the program on its defaults.
TEST(DataDirectory, ProgramOutsideAnInstallStartsWithoutSettings) {
    Prefix p;
    std::string problem;
    EXPECT_EQ(Platform_FindDataDirectory(p.scratch.path + "stick/", problem), p.folder) << problem;
    EXPECT_TRUE(fs::is_directory(p.folder + "Protocols"));
    EXPECT_FALSE(fs::exists(p.folder + "Numbolix.ini"));
}

TEST(DataDirectory, NoUsableFolderSaysWhy) {
    Prefix p;
    p.scratch.Write("file", "");
    struct Case {
        std::optional<std::string> dataHome, home;
        const char* says;
    };
    const Case kCases[] = {
        {std::nullopt, std::nullopt, "Neither XDG_DATA_HOME nor HOME"},
        {"relative", "", "Neither XDG_DATA_HOME nor HOME"},
        // A file where a folder has to be made.
        {p.scratch.path + "file/data", std::nullopt, "Cannot create"},
        {std::nullopt, p.scratch.path + "file", "Cannot create"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.says);
        ScopedVariable dataHome("XDG_DATA_HOME", c.dataHome);
        ScopedVariable home("HOME", c.home);
        std::string problem;
        EXPECT_EQ(p.Find(problem), "");
        EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
    }
    // A folder in the place of the settings file's folder that is a file.
    p.scratch.Write("home/.local/share/numbolix", "");
    std::string problem;
    EXPECT_EQ(p.Find(problem), "");
    EXPECT_NE(problem.find("no folder that this account may write"), std::string::npos) << problem;
}

}  // namespace
