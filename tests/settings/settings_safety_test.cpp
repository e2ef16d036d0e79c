// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Numbolix.ini under things that go wrong: a save killed at each of its
// steps, a file the user may not write, outside edits, odd line ends, a file
// far too large, temporaries of writers that died.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform_files.h"
#include "program_dir.h"
#include "settings.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Content read less than a clock tick after a change is read again anyway;
// waiting this long makes the next read rely on the file's identity alone.
void LetTheClockTick() {
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
}

// Bytes this process has read from files so far, as the kernel counts them.
long long BytesRead() {
    std::ifstream io("/proc/self/io");
    std::string name;
    long long value = 0;
    while (io >> name >> value) {
        if (name == "rchar:") return value;
    }
    return -1;
}

pid_t DeadPid() {
    pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

struct WriterRun {
    int status = 0;     // as waitpid gives it
    std::string steps;  // "1 write\n2 fsync\n..." as far as the writer got
};

// The batch writer on `path` with the step killer preloaded.
WriterRun RunWriter(const std::string& path, const std::string& killStep) {
    int output[2];
    WriterRun run;
    if (pipe(output) != 0) return run;
    std::vector<std::string> settings = {
        "LD_PRELOAD=" STEP_KILLER, "NUMBOLIX_KILL_STEP=" + killStep,
        // A sanitizer build would refuse a library loaded before its runtime.
        "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"};
    std::vector<char*> environment;
    for (char** entry = environ; *entry; ++entry) {
        std::string_view text = *entry;
        if (text.starts_with("LD_PRELOAD=") || text.starts_with("ASAN_OPTIONS=")) continue;
        environment.push_back(*entry);
    }
    for (std::string& setting : settings) environment.push_back(setting.data());
    environment.push_back(nullptr);
    std::string program = BATCH_WRITER;
    std::vector<char*> arguments = {program.data(), const_cast<char*>(path.c_str()), nullptr};
    pid_t child = fork();
    if (child == 0) {
        dup2(output[1], 2);
        close(output[0]);
        close(output[1]);
        execve(program.c_str(), arguments.data(), environment.data());
        _exit(127);
    }
    close(output[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;) {
        run.steps.append(buffer, static_cast<size_t>(n));
    }
    close(output[0]);
    waitpid(child, &run.status, 0);
    return run;
}

std::vector<std::string> StepNames(const std::string& log) {
    std::vector<std::string> names;
    std::istringstream lines(log);
    long number = 0;
    std::string name;
    while (lines >> number >> name) names.push_back(name);
    return names;
}

std::string ShippedSettings() {
    return ReadFile(SourceDir() + "/data/Numbolix.ini");
}

}  // namespace

// The writer stores a whole drill result. Killed just before or just after
// each of its file steps, the file is byte for byte the old one until the
// rename has been made and the new one from then on; the temporary that a
// kill leaves is removed by the clean-up that the next start runs.
TEST(SettingsBatch, AKillAtAnyStepLeavesTheFileWhollyBeforeOrAfter) {
    const std::string shipped =
        ShippedSettings() + "\n[HIGHSCORE_ANNA]\nPLUS BIS 100 EINFACH_PERCENT=70   # best\n";
    // The settings file a save starts from; null: none yet.
    const char* const kStarts[] = {shipped.c_str(), nullptr};
    for (const char* start : kStarts) {
        SCOPED_TRACE(start ? "over the shipped file" : "no file yet");
        TempProgramDir dir;
        const std::string path = dir.path + "Numbolix.ini";
        auto setUp = [&] {
            if (start) {
                dir.WriteSettings(start);
            } else {
                fs::remove(path);
            }
        };
        auto state = [&] { return fs::exists(path) ? ReadFile(path) : "(no file)"; };
        setUp();
        const std::string before = state();
        const std::vector<std::string> names = FileNames(dir.path);

        WriterRun whole = RunWriter(path, "0");
        ASSERT_TRUE(WIFEXITED(whole.status) && WEXITSTATUS(whole.status) == 0) << whole.steps;
        const std::string after = state();
        const std::vector<std::string> namesAfter = FileNames(dir.path);
        ASSERT_NE(after, before);
        const std::vector<std::string> steps = StepNames(whole.steps);
        const auto renameStep = std::find(steps.begin(), steps.end(), "rename");
        ASSERT_NE(renameStep, steps.end()) << whole.steps;
        const size_t renameAt = static_cast<size_t>(renameStep - steps.begin()) + 1;
        ASSERT_EQ(std::count(steps.begin(), steps.end(), "rename"), 1) << "one replacement";

        for (const char* moment : {"", "+"}) {
            for (size_t k = 1; k <= steps.size(); ++k) {
                const char* when = *moment ? "after" : "before";
                SCOPED_TRACE("killed " + std::string(when) + " step " + std::to_string(k) + " (" +
                             steps[k - 1] + ")");
                setUp();
                WriterRun run = RunWriter(path, std::to_string(k) + moment);
                ASSERT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL)
                    << run.steps;
                const std::string now = state();
                const bool renamed = k > renameAt || (k == renameAt && *moment);
                EXPECT_EQ(now, renamed ? after : before);
                std::printf("%s: kill %-6s step %zu %-6s -> %s\n", start ? "file" : "none", when, k,
                            steps[k - 1].c_str(),
                            now == before  ? "before"
                            : now == after ? "after"
                                           : "MIXED");
                Platform_RemoveStrayTemporaries(path);
                EXPECT_EQ(FileNames(dir.path), renamed ? namesAfter : names);
            }
        }
    }
}

TEST(SettingsBatch, ARefusedEntryStoresNothingAndLaterEntriesSeeEarlierOnes) {
    TempProgramDir dir;
    const std::string path = dir.path + "Numbolix.ini";
    const std::string before = "[S]\nA=1   # a\nB=2\n";
    dir.WriteSettings(before);
    EXPECT_EQ(IniWriteBatch({{"S", "A", "5"}, {"S", "B", "bad\nvalue"}}, path), 0);
    EXPECT_EQ(IniWriteBatch({{"S", "A", "5"}, {"S]", "B", "6"}}, path), 0);
    EXPECT_EQ(ReadFile(path), before);

    ASSERT_EQ(IniWriteBatch({{"S", "A", "5"}, {"T", "C", "7"}, {"s", "a", "6"}}, path), 1);
    EXPECT_EQ(ReadFile(path), "[S]\nA=6   # a\nB=2\n\n[T]\nC=7\n");
    EXPECT_EQ(IniWriteBatch({}, path), 1);
    EXPECT_EQ(ReadFile(path), "[S]\nA=6   # a\nB=2\n\n[T]\nC=7\n");
}

struct ColumnCase {
    const char* line;   // the key line before
    const char* value;  // written
    const char* after;  // the key line after
};

// The "#" stays where it stood in the line, whatever stood between "=" and it.
const ColumnCase kColumns[] = {
    {"PLAYER_NAME=                # empty: ask", "ANNA",
     "PLAYER_NAME=ANNA            # empty: ask"},
    {"PLAYER_NAME=                # empty: ask", "", "PLAYER_NAME=                # empty: ask"},
    {"NAME_CHANGE_PASSWORD=       # note", "$y$j9T$abc$def",
     "NAME_CHANGE_PASSWORD=$y$j9T$abc$def # note"},
    {"K=   # n", "AB", "K=AB # n"},
    {"K=   # n", "ABCDEF", "K=ABCDEF # n"},
    {"K = 60   # n", "7", "K=7      # n"},
    {"K   =   # n", "1", "K=1     # n"},
    {"  K=\t # n", "9", "  K=9 # n"},
    {"K=#n", "1", "K=1#n"},
};

TEST(SettingsWrite, TheCommentKeepsItsColumnBehindAnEmptyValueAndBlanks) {
    TempProgramDir dir;
    const std::string path = dir.path + "Numbolix.ini";
    for (const ColumnCase& c : kColumns) {
        SCOPED_TRACE(c.line);
        dir.WriteSettings(std::string("[GENERAL]\n") + c.line + "\nZ=1\n");
        std::string key = c.line;
        key.resize(key.find('='));
        ASSERT_EQ(IniWriteString("GENERAL", key, c.value, path), 1);
        EXPECT_EQ(ReadFile(path), std::string("[GENERAL]\n") + c.after + "\nZ=1\n");
        EXPECT_EQ(IniReadString("GENERAL", key, "dflt", path), c.value);
    }
}

// The shipped file after a first start with a name, a short password typed
// in by hand and a run: every line keeps its "#" where it was. (A hash is
// longer than the gap and pushes its comment right, one blank apart: above.)
TEST(SettingsWrite, TheShippedFileKeepsEveryCommentColumn) {
    TempProgramDir dir;
    const std::string path = dir.path + "Numbolix.ini";
    const std::string shipped = ShippedSettings();
    ASSERT_EQ(IniWriteBatch({{"GENERAL", "PLAYER_NAME", "ANNA"},
                             {"GENERAL", "NAME_CHANGE_PASSWORD", "geheim"},
                             {"GENERAL", "RUN_COUNT", "1"}},
                            path),
              1);
    std::istringstream oldLines(shipped), newLines(ReadFile(path));
    std::string oldLine, newLine;
    int compared = 0;
    while (std::getline(oldLines, oldLine) && std::getline(newLines, newLine)) {
        SCOPED_TRACE(newLine);
        EXPECT_EQ(newLine.find('#'), oldLine.find('#'));
        ++compared;
    }
    EXPECT_EQ(compared, static_cast<int>(std::count(shipped.begin(), shipped.end(), '\n')));
    EXPECT_EQ(IniReadString("GENERAL", "PLAYER_NAME", "", path), "ANNA");
    EXPECT_EQ(IniReadString("GENERAL", "NAME_CHANGE_PASSWORD", "", path), "geheim");
}

// Old Mac editors end lines with CR alone; files may mix all three ends.
TEST(SettingsLineEnds, CrOnlyAndMixedFilesReadAndKeepTheirEnds) {
    TempProgramDir dir;
    const std::string path = dir.path + "Numbolix.ini";
    std::string mac = ShippedSettings();
    std::replace(mac.begin(), mac.end(), '\n', '\r');
    dir.WriteSettings(mac);
    EXPECT_EQ(IniReadInt("GENERAL", "MAX_FPS", "0", path), 60);
    EXPECT_EQ(IniReadInt("TEXT_MODE", "CHARS_VERT", "0", path), 50);
    EXPECT_EQ(IniReadString("TEXT_MODE", "FONT_NAME", "", path), "ASCII.fon");
    ASSERT_EQ(IniWriteBatch({{"GENERAL", "RUN_COUNT", "1"}, {"HIGHSCORE_ANNA", "X", "2"}}, path),
              1);
    const std::string written = ReadFile(path);
    EXPECT_EQ(written.find('\n'), std::string::npos);
    EXPECT_NE(written.find("\rRUN_COUNT=1                 # counted"), std::string::npos);
    EXPECT_TRUE(written.ends_with("\r\r[HIGHSCORE_ANNA]\rX=2\r"));
    EXPECT_EQ(IniReadInt("GENERAL", "RUN_COUNT", "0", path), 1);

    dir.WriteSettings("[GENERAL]\rMAX_FPS=30\r\nRUN_COUNT=1\nFULLSCREEN=0\r[TEXT_MODE]\r\n");
    EXPECT_EQ(IniReadInt("GENERAL", "MAX_FPS", "0", path), 30);
    EXPECT_EQ(IniReadInt("GENERAL", "FULLSCREEN", "1", path), 0);
    ASSERT_EQ(IniWriteInt("GENERAL", "RUN_COUNT", 2, path), 1);
    EXPECT_EQ(ReadFile(path),
              "[GENERAL]\rMAX_FPS=30\r\nRUN_COUNT=2\nFULLSCREEN=0\r[TEXT_MODE]\r\n");
}

// Twenty reads cost one read of the file; a change from outside, also one
// that keeps the size, or a new file with the old modification time, is
// seen at the next read.
TEST(SettingsCache, ReadsReuseOneParseUntilTheFileChanges) {
    ASSERT_GE(BytesRead(), 0) << "no I/O accounting in /proc/self/io";
    TempProgramDir dir;
    const std::string path = dir.path + "Numbolix.ini";
    const std::string padding(200 * 1024, ';');
    auto file = [&](char value) { return padding + "\n[S]\nK=" + value + "\n"; };
    dir.WriteSettings(file('1'));
    LetTheClockTick();

    long long start = BytesRead();
    for (int i = 0; i < 20; ++i) ASSERT_EQ(IniReadInt("S", "K", "0", path), 1);
    long long spent = BytesRead() - start;
    EXPECT_GE(spent, static_cast<long long>(padding.size()));
    EXPECT_LT(spent, 2 * static_cast<long long>(padding.size()));

    // Same size, same inode, in place.
    WriteFile(path, file('2'));
    EXPECT_EQ(IniReadInt("S", "K", "0", path), 2);
    LetTheClockTick();
    EXPECT_EQ(IniReadInt("S", "K", "0", path), 2);

    // Same size and modification time, another inode.
    struct stat old;
    ASSERT_EQ(stat(path.c_str(), &old), 0);
    const std::string other = dir.path + "other.ini";
    WriteFile(other, file('3'));
    const timespec times[2] = {old.st_atim, old.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, other.c_str(), times, 0), 0);
    ASSERT_EQ(rename(other.c_str(), path.c_str()), 0);
    EXPECT_EQ(IniReadInt("S", "K", "0", path), 3);

    // Our own write is seen without waiting.
    ASSERT_EQ(IniWriteInt("S", "K", 4, path), 1);
    EXPECT_EQ(IniReadInt("S", "K", "0", path), 4);
    fs::remove(path);
    EXPECT_EQ(IniReadInt("S", "K", "0", path), 0);
}

struct SizeCase {
    long long size;
    bool refused;
};

TEST(SettingsSize, AFileOverTheLimitIsNeitherReadNorWritten) {
    const SizeCase kSizes[] = {{kProfileFileLimit, false}, {kProfileFileLimit + 1, true}};
    TempProgramDir dir;
    const std::string path = dir.path + "Numbolix.ini";
    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(c.size);
        std::string text = "[GENERAL]\nMAX_FPS=30\n;";
        text += std::string(static_cast<size_t>(c.size) - text.size() - 1, 'x') + "\n";
        dir.WriteSettings(text);
        long long size = 0;
        EXPECT_EQ(IniFileTooLarge(path, size), c.refused);
        if (c.refused) {
            EXPECT_EQ(size, c.size);
        }
        EXPECT_EQ(IniReadInt("GENERAL", "MAX_FPS", "60", path), c.refused ? 60 : 30);
        EXPECT_EQ(IniWriteInt("GENERAL", "RUN_COUNT", 1, path), c.refused ? 0 : 1);
        if (c.refused) {
            EXPECT_EQ(ReadFile(path), text);
        }
    }
}

TEST(SettingsStrays, OnlyOurTemporariesOfDeadWritersAreRemoved) {
    TempProgramDir dir;
    const std::string path = dir.path + "Numbolix.ini";
    const std::string dead = std::to_string(DeadPid());
    const std::string alive = std::to_string(getppid());
    const std::vector<std::string> removed = {".Numbolix.ini.tmp-" + dead + "-1",
                                              ".Numbolix.ini.tmp-" + dead + "-17"};
    const std::vector<std::string> kept = {
        ".Numbolix.ini.tmp-" + alive + "-1",  // its writer still runs
        ".Numbolix.ini.tmp-" + dead + "-1x",
        ".Numbolix.ini.tmp-" + dead,
        ".Numbolix.ini.tmp-x-1",
        "Numbolix.ini.tmp-" + dead + "-1",
        ".Other.ini.tmp-" + dead + "-1",
        ".Numbolix.ini.tmp--1",
        ".Numbolix.ini.tmp-" + dead + "-",
    };
    for (const std::string& name : removed) dir.Write(name, "[A]\n");
    for (const std::string& name : kept) dir.Write(name, "[A]\n");
    // Not a plain file: left alone whatever its name.
    fs::create_directory(dir.path + ".Numbolix.ini.tmp-" + dead + "-2");
    fs::create_symlink("Numbolix.ini", dir.path + ".Numbolix.ini.tmp-" + dead + "-3");
    // Only beside the settings file.
    dir.Write("Data/.Numbolix.ini.tmp-" + dead + "-1", "[A]\n");

    EXPECT_EQ(Platform_RemoveStrayTemporaries(path), static_cast<int>(removed.size()));
    for (const std::string& name : removed) EXPECT_FALSE(fs::exists(dir.path + name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(dir.path + name)) << name;
    EXPECT_TRUE(fs::is_directory(dir.path + ".Numbolix.ini.tmp-" + dead + "-2"));
    EXPECT_TRUE(fs::is_symlink(dir.path + ".Numbolix.ini.tmp-" + dead + "-3"));
    EXPECT_TRUE(fs::exists(dir.path + "Data/.Numbolix.ini.tmp-" + dead + "-1"));
    EXPECT_TRUE(fs::exists(path));
}

// PIDs repeat after a reboot: a temporary made before the system's boot is
// stray even when a running process now has its PID.
TEST(SettingsStrays, ATemporaryOlderThanTheBootIsStrayWhateverItsPid) {
    TempProgramDir dir;
    const std::string path = dir.path + "Numbolix.ini";
    const std::string alive = std::to_string(getppid());
    const std::string old = ".Numbolix.ini.tmp-" + alive + "-1";
    const std::string ours = ".Numbolix.ini.tmp-" + std::to_string(getpid()) + "-9";
    const std::string fresh = ".Numbolix.ini.tmp-" + alive + "-2";
    for (const std::string& name : {old, ours, fresh}) dir.Write(name, "[A]\n");
    std::ifstream stat("/proc/stat");
    long long boot = 0;
    for (std::string key; stat >> key;) {
        if (key == "btime" && stat >> boot) break;
    }
    ASSERT_GT(boot, 0);
    for (const std::string& name : {old, ours}) {
        const timespec times[2] = {{static_cast<time_t>(boot - 3600), 0},
                                   {static_cast<time_t>(boot - 3600), 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, (dir.path + name).c_str(), times, 0), 0);
    }
    EXPECT_EQ(Platform_RemoveStrayTemporaries(path), 2);
    EXPECT_FALSE(fs::exists(dir.path + old));
    EXPECT_FALSE(fs::exists(dir.path + ours));
    EXPECT_TRUE(fs::exists(dir.path + fresh));
}

// A settings file that the user may not write must stay as it is when that
// user runs the trainer, though the folder would let it be replaced. Root may
// write any file, so as root the writes run as another user.
TEST(SettingsPermissions, AFileTheUserMayNotWriteStaysByteForByte) {
    const bool root = geteuid() == 0;
    const uid_t owner = geteuid();
    const gid_t ownerGroup = getegid();
    const uid_t user = root ? 65534 : owner;
    const gid_t userGroup = root ? 65534 : ownerGroup;
    TempProgramDir dir;
    ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
    const std::string folder = dir.path + "shared/";
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);  // open to all, whatever the umask
    const std::string locked = folder + "Numbolix.ini";
    const std::string own = folder + "own.ini";
    const std::string shipped = ShippedSettings();
    WriteFile(locked, shipped);
    ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
    WriteFile(own, shipped);
    ASSERT_EQ(chown(own.c_str(), user, userGroup), 0);
    ASSERT_EQ(chmod(own.c_str(), 0640), 0);

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (root && (setgroups(0, nullptr) != 0 || setgid(userGroup) != 0 || setuid(user) != 0)) {
            _exit(10);
        }
        int failures = 0;
        if (IniWriteString("GENERAL", "PLAYER_NAME", "ANNA", locked) != 0) failures |= 1;
        if (IniWriteInt("GENERAL", "RUN_COUNT", 5, locked) != 0) failures |= 2;
        if (IniWriteBatch({{"RECORDS", "X_RECORD_TIME", "3"}}, locked) != 0) failures |= 4;
        if (IniReadInt("GENERAL", "MAX_FPS", "0", locked) != 60) failures |= 8;
        // The user's own file in the same folder is written as usual.
        if (IniWriteInt("GENERAL", "RUN_COUNT", 5, own) != 1) failures |= 16;
        _exit(failures);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    EXPECT_EQ(ReadFile(locked), shipped);
    struct stat info;
    ASSERT_EQ(stat(locked.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, owner);
    EXPECT_EQ(info.st_gid, ownerGroup);
    EXPECT_EQ(info.st_mode & 07777, 0444u);
    ASSERT_EQ(stat(own.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, user);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(IniReadInt("GENERAL", "RUN_COUNT", "0", own), 5);
    EXPECT_EQ(FileNames(folder), (std::vector<std::string>{"Numbolix.ini", "own.ini"}));
}

struct OwnerCase {
    mode_t mode;
    uid_t owner;
    gid_t group;
};

// A rewrite is a new file: it takes over the old one's mode and, where the
// writer may set them (here: root), its owner and group.
TEST(SettingsPermissions, ARewriteKeepsModeOwnerAndGroup) {
    const uid_t other = geteuid() == 0 ? 65534 : geteuid();
    const gid_t otherGroup = geteuid() == 0 ? 65534 : getegid();
    const OwnerCase kOwners[] = {
        {0600, other, otherGroup},
        {0640, geteuid(), otherGroup},
        {0664, other, getegid()},
        {0604, geteuid(), getegid()},
    };
    TempProgramDir dir;
    const std::string path = dir.path + "Numbolix.ini";
    for (const OwnerCase& c : kOwners) {
        SCOPED_TRACE(c.mode);
        dir.WriteSettings("[GENERAL]\nRUN_COUNT=1   # runs\n");
        ASSERT_EQ(chown(path.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        ASSERT_EQ(IniWriteInt("GENERAL", "RUN_COUNT", 2, path), 1);
        EXPECT_EQ(ReadFile(path), "[GENERAL]\nRUN_COUNT=2   # runs\n");
        struct stat info;
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.mode);
        EXPECT_EQ(info.st_uid, c.owner);
        EXPECT_EQ(info.st_gid, c.group);
    }
}
