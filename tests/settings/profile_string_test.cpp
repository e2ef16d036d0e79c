// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The INI services on real files in a temporary folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "program_dir.h"
#include "settings.h"

namespace fs = std::filesystem;

namespace {

std::string TrimBlanks(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Read(const char* section, const char* key, const char* fallback, int capacity,
                 const std::string& path) {
    std::string value = "stale";
    int copied = ReadProfileString(section, key, fallback, value, capacity, path);
    EXPECT_EQ(copied, static_cast<int>(value.size()));
    return value;
}

struct ReadCase {
    const char* file;
    const char* section;
    const char* key;
    const char* expected;  // the default is always "dflt"
};

const ReadCase kReads[] = {
    {"[A]\nK=v\n", "A", "K", "v"},
    {"[A]\nK  =  v w  \t\n", "A", "K", "v w"},
    {"[A]\n\tK\t=\tv\n", "A", "K", "v"},
    {"[general]\nplayer_name=Anna\n", "GENERAL", "PLAYER_NAME", "Anna"},
    {"[HIGHSCORE_Anna]\nX=1\n", "highscore_ANNA", "x", "1"},
    {"[ A ]\nK=v\n", "A", "K", "v"},
    {"[A] ; note\nK=v\n", "A", "K", "v"},
    {"[A]\nPLUS BIS 100 EINFACH_PERCENT = 80\n", "A", "plus bis 100 einfach_percent", "80"},
    {"[A]\nPLUS BIS 100 EINFACH_PERCENT=80\n", "A", "PLUS BIS 100", "dflt"},
    {"[A]\nK=1\nk=2\n", "A", "K", "1"},
    {"[A]\nX=1\n[B]\nK=2\n[a]\nK=3\n", "A", "K", "dflt"},
    {"[A]\n[B]\nK=1\n", "A", "K", "dflt"},
    {"K=1\n[A]\n", "A", "K", "dflt"},
    {"[A]\nK=\n", "A", "K", ""},
    {"[A]\nK=   \n", "A", "K", ""},
    {"[A]\nK=a=b\n", "A", "K", "a=b"},
    {"[A]\nK=  7  # note\n", "A", "K", "7  # note"},
    {"[A]\n;K=1\n#K=2\n", "A", "K", "dflt"},
    {"[A]\nK\n", "A", "K", "dflt"},
    {"[B]\nK=1\n", "A", "K", "dflt"},
    {"[A]\nX=1\n", "A", "K", "dflt"},
    {"", "A", "K", "dflt"},
    {"[A]\r\nX=1\r\nK=v\r\n", "A", "K", "v"},
    {"[A]\r\nK=v\r", "A", "K", "v"},
    // A lone CR ends a line as well (old Mac editors), also among the others.
    {"[A]\rX=1\rK=v\r", "A", "K", "v"},
    {"[A]\rK=v", "A", "K", "v"},
    {"[B]\rK=1\r[A]\rK=2\r", "A", "K", "2"},
    {"[A]\r\nX=1\rK=v\n", "A", "K", "v"},
    {"[A]\rX=1\n\r\nK=v\r", "A", "K", "v"},
    {"[A]\nK=v", "A", "K", "v"},
    {"\xEF\xBB\xBF[A]\nK=v\n", "A", "K", "v"},
    // Names that no line can hold give the default.
    {"[A]\nK=1\n", "A]", "K", "dflt"},
    {"[A]\nK=1\n", "A\nB", "K", "dflt"},
    {"[A]\nK=1\n", "", "K", "dflt"},
    {"[A]\nK=1\n", "A", "", "dflt"},
    {"[A]\nK=1\n", "A", "K=1", "dflt"},
    {"[A]\nK=1\n", "A", "K\r", "dflt"},
};

struct CapacityCase {
    const char* file;
    const char* fallback;
    int capacity;
    const char* expected;
};

const CapacityCase kCapacities[] = {
    {"[A]\nK=abcdef\n", "x", 4, "abc"}, {"[A]\nK=abcdef\n", "x", 7, "abcdef"},
    {"[A]\nK=abcdef\n", "x", 1, ""},    {"[A]\nK=abcdef\n", "x", 0, ""},
    {"[A]\n", "xyz", 3, "xy"},          {"[A]\n", "xyz", 4, "xyz"},
};

struct WriteCase {
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

const WriteCase kWrites[] = {
    // Replaced in place; the neighbours stay as they were.
    {"[A]\nX=1\nK=old\nY=2\n", "A", "K", "new", "[A]\nX=1\nK=new\nY=2\n"},
    {"[A]\n  Key  =  old  \n", "A", "KEY", "new", "[A]\n  Key=new\n"},
    {"[Highscore_Anna]\nPlus_Percent=1\n", "HIGHSCORE_ANNA", "PLUS_PERCENT", "2",
     "[Highscore_Anna]\nPlus_Percent=2\n"},
    {"[A]\nK=1\nk=2\n", "A", "k", "3", "[A]\nK=3\nk=2\n"},
    {"[A]\nX=1\n[B]\n[a]\nK=1\n", "A", "K", "2", "[A]\nX=1\nK=2\n[B]\n[a]\nK=1\n"},
    {"[A]\nK=old", "A", "K", "new", "[A]\nK=new"},
    {"[A]\nK=old\n", "A", "K", "", "[A]\nK=\n"},
    {"[A]\nK=old\n", "A", "K", "  a = b # c  ", "[A]\nK=  a = b # c  \n"},
    {"[A]\nPLUS BIS 100_PERCENT=1\n", "A", "plus bis 100_percent", "2",
     "[A]\nPLUS BIS 100_PERCENT=2\n"},
    // A new key goes after the last key of its section.
    {"[A]\nX=1\n\n; next\n[B]\nY=2\n", "A", "K", "v", "[A]\nX=1\nK=v\n\n; next\n[B]\nY=2\n"},
    {"[A]\nX=1\n; about Y\nY=2\n\n", "A", "K", "v", "[A]\nX=1\n; about Y\nY=2\nK=v\n\n"},
    {"[A]\n[B]\n", "A", "K", "v", "[A]\nK=v\n[B]\n"},
    {"[A]\nX=1", "A", "K", "v", "[A]\nX=1\nK=v\n"},
    {" [ a ] \nX=1\n", "A", "K", "v", " [ a ] \nX=1\nK=v\n"},
    // A new section goes at the end of the file.
    {"[A]\nX=1\n", "B", "K", "v", "[A]\nX=1\n\n[B]\nK=v\n"},
    {"[A]\nX=1\n\n", "B", "K", "v", "[A]\nX=1\n\n[B]\nK=v\n"},
    {"[A]\nX=1", "B", "K", "v", "[A]\nX=1\n\n[B]\nK=v\n"},
    {"", "A", "K", "v", "[A]\nK=v\n"},
    {"; only a note\n", "A", "K", "v", "; only a note\n\n[A]\nK=v\n"},
    {"K=1\n", "A", "K", "v", "K=1\n\n[A]\nK=v\n"},
    // Line ends: each line keeps its own, new lines take the usual one.
    {"[A]\r\nX=1\r\nK=old\r\n", "A", "K", "new", "[A]\r\nX=1\r\nK=new\r\n"},
    {"[A]\r\nX=1\r\n", "A", "K", "v", "[A]\r\nX=1\r\nK=v\r\n"},
    {"[A]\r\nX=1\r\n", "B", "K", "v", "[A]\r\nX=1\r\n\r\n[B]\r\nK=v\r\n"},
    {"[A]\r\nX=1\nK=old\r\n", "A", "K", "new", "[A]\r\nX=1\nK=new\r\n"},
    {"[A]\nX=1\r\nY=2\n", "A", "K", "v", "[A]\nX=1\r\nY=2\nK=v\n"},
    {"\xEF\xBB\xBF[A]\nK=old\n", "A", "K", "new", "\xEF\xBB\xBF[A]\nK=new\n"},
    {"[A]\rX=1\rK=old\r", "A", "K", "new", "[A]\rX=1\rK=new\r"},
    {"[A]\rX=1\r", "A", "K", "v", "[A]\rX=1\rK=v\r"},
    {"[A]\rX=1", "B", "K", "v", "[A]\rX=1\r\r[B]\rK=v\r"},
    {"[A]\rX=1\nK=old\r\nY=2\r", "A", "K", "new", "[A]\rX=1\nK=new\r\nY=2\r"},
    // Lines the service does not understand travel along byte for byte.
    {"junk\n\t[A]  ; c \n;K=9\n# K=8\nX = 1 \t\n\n  \nnot a key\n[B]\nK=\xE4\xF6\n", "A", "K", "v",
     "junk\n\t[A]  ; c \n;K=9\n# K=8\nX = 1 \t\nK=v\n\n  \nnot a key\n[B]\nK=\xE4\xF6\n"},
};

struct RefusedCase {
    const char* section;
    const char* key;
    const char* value;
};

// Each of these would split a line or turn it into another kind of line, so
// the value could never be read back, or other keys would appear.
const RefusedCase kRefused[] = {
    {"A\nB", "K", "v"},   {"A\rB", "K", "v"},  {"A]B", "K", "v"},      {"A]", "K", "v"},
    {"", "K", "v"},       {"   ", "K", "v"},   {"A", "K\nX", "v"},     {"A", "K\r", "v"},
    {"A", "K=X", "v"},    {"A", "=", "v"},     {"A", "[K]", "v"},      {"A", " [K", "v"},
    {"A", ";K", "v"},     {"A", "#K", "v"},    {"A", "", "v"},         {"A", " \t", "v"},
    {"A", "K", "v\n[B]"}, {"A", "K", "v\rX"},  {"A", "K", "\n"},       {nullptr, "K", "v"},
    {"A", nullptr, "v"},  {"A", "K", nullptr}, {"NEW", "K", "v\nX=1"}, {"NEW\n", "K", "v"},
};

std::string CrashFile(char fill, size_t length) {
    std::string text = "; kept as it is\r\n[GENERAL]\r\nMAX_FPS=60   # note\r\n";
    for (int i = 0; i < 150; ++i)
        text += "LINE " + std::to_string(i) + "=" + std::string(40, 'x') + "\r\n";
    text += "VALUE=" + std::string(length, fill) + "\r\n";
    text += "[TEXT_MODE]\r\nCHARS_HORZ=80\r\n";
    return text;
}

}  // namespace

TEST(ProfileStringRead, FindsTheFirstMatchingKeyOfTheFirstMatchingSection) {
    TempProgramDir dir;
    for (const ReadCase& c : kReads) {
        SCOPED_TRACE(c.file);
        SCOPED_TRACE(c.key);
        dir.WriteSettings(c.file);
        EXPECT_EQ(Read(c.section, c.key, "dflt", 10479, dir.path + "Numbolix.ini"), c.expected);
    }
}

TEST(ProfileStringRead, MissingFileOrFolderGivesTheDefault) {
    TempProgramDir dir;
    EXPECT_EQ(Read("A", "K", "dflt", 100, dir.path + "missing.ini"), "dflt");
    EXPECT_EQ(Read("A", "K", "dflt", 100, dir.path + "no/such/folder.ini"), "dflt");
    EXPECT_EQ(Read("A", "K", "dflt", 100, dir.path), "dflt");  // a folder, not a file
    EXPECT_EQ(Read("A", "K", nullptr, 100, dir.path + "missing.ini"), "");
}

TEST(ProfileStringRead, CutsValueAndDefaultToCapacityMinusOne) {
    TempProgramDir dir;
    for (const CapacityCase& c : kCapacities) {
        SCOPED_TRACE(c.capacity);
        dir.WriteSettings(c.file);
        EXPECT_EQ(Read("A", "K", c.fallback, c.capacity, dir.path + "Numbolix.ini"), c.expected);
    }
}

TEST(ProfileStringWrite, ReplacesAddsOrCreatesAndLeavesOtherLinesAlone) {
    TempProgramDir dir;
    const std::string path = dir.path + "Numbolix.ini";
    for (const WriteCase& c : kWrites) {
        SCOPED_TRACE(c.before);
        dir.WriteSettings(c.before);
        EXPECT_EQ(WriteProfileString(c.section, c.key, c.value, path), 1);
        EXPECT_EQ(ReadFile(path), c.after);
        EXPECT_EQ(Read(c.section, c.key, "dflt", 10479, path), TrimBlanks(c.value));
    }
}

TEST(ProfileStringWrite, CreatesAMissingFileWithUsualPermissions) {
    TempProgramDir dir;
    const std::string path = dir.path + "new.ini";
    mode_t mask = umask(022);
    ASSERT_EQ(WriteProfileString("GENERAL", "RUN_COUNT", "1", path), 1);
    umask(mask);
    EXPECT_EQ(ReadFile(path), "[GENERAL]\nRUN_COUNT=1\n");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST(ProfileStringWrite, KeepsPermissionsAndFollowsALink) {
    TempProgramDir dir;
    const std::string real = dir.path + "real.ini";
    const std::string link = dir.path + "link.ini";
    dir.Write("real.ini", "[A]\nK=1\n");
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    fs::create_symlink("real.ini", link);

    ASSERT_EQ(WriteProfileString("A", "K", "2", link), 1);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(real), "[A]\nK=2\n");
    struct stat info;
    ASSERT_EQ(stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(ProfileStringWrite, RefusesNamesAndValuesThatBreakTheLayout) {
    TempProgramDir dir;
    const std::string path = dir.path + "Numbolix.ini";
    const std::string before = "[A]\nK=old\n";
    dir.WriteSettings(before);
    const std::vector<std::string> names = FileNames(dir.path);
    for (const RefusedCase& c : kRefused) {
        SCOPED_TRACE(c.section ? c.section : "(null)");
        SCOPED_TRACE(c.key ? c.key : "(null)");
        SCOPED_TRACE(c.value ? c.value : "(null)");
        EXPECT_EQ(WriteProfileString(c.section, c.key, c.value, path), 0);
        EXPECT_EQ(ReadFile(path), before);
        EXPECT_EQ(FileNames(dir.path), names);
    }
}

// Root may write into any folder whatever its permission bits, so these use
// places that refuse even root: a folder that does not exist, a folder where
// the file should be, and /proc, where no new file can be created.
TEST(ProfileStringWrite, UnwritablePlacesGiveZeroAndChangeNothing) {
    TempProgramDir dir;
    const std::string missingFolder = dir.path + "no/such/folder/Numbolix.ini";
    EXPECT_EQ(WriteProfileString("A", "K", "v", missingFolder), 0);
    EXPECT_FALSE(fs::exists(dir.path + "no"));

    const std::string folder = dir.path + "Protocols";
    const std::vector<std::string> inside = FileNames(folder);
    const std::vector<std::string> beside = FileNames(dir.path);
    EXPECT_EQ(WriteProfileString("A", "K", "v", folder), 0);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(FileNames(folder), inside);
    EXPECT_EQ(FileNames(dir.path), beside);

    const std::string version = ReadFile("/proc/version");
    ASSERT_FALSE(version.empty());
    EXPECT_EQ(WriteProfileString("A", "K", "v", "/proc/version"), 0);
    EXPECT_EQ(ReadFile("/proc/version"), version);
}

// A write that fails half way (here: the file size limit, which binds root as
// well and stands in for a full disk) must leave the old file whole.
TEST(ProfileStringWrite, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    TempProgramDir dir;
    const std::string path = dir.path + "Numbolix.ini";
    const std::string before = "[A]\nK=old\nX=1\n";
    dir.WriteSettings(before);
    const std::vector<std::string> names = FileNames(dir.path);
    const std::string big(4000, 'b');

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(WriteProfileString("A", "K", big.c_str(), path) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write reported success";
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(FileNames(dir.path), names);

    // Without the limit the same write goes through.
    EXPECT_EQ(WriteProfileString("A", "K", big.c_str(), path), 1);
    EXPECT_EQ(Read("A", "K", "", 10479, path), big);
}

// A child writes two values in turn and is killed at random moments. After
// each kill the file must be whole and hold one of the two values: never a
// cut-off file, never a mix. Temporaries of killed writers may stay behind;
// they carry another name and are never read.
TEST(ProfileStringWrite, SurvivesBeingKilledAtAnyMoment) {
    TempProgramDir dir;
    const std::string path = dir.path + "Numbolix.ini";
    const std::string shortValue(100, 'a');
    const std::string longValue(6000, 'b');
    const std::string withShort = CrashFile('a', shortValue.size());
    const std::string withLong = CrashFile('b', longValue.size());
    dir.WriteSettings(withShort);

    // Kills land within the first few writes of each child, however fast
    // this machine and build are.
    const auto timing = std::chrono::steady_clock::now();
    for (int i = 0; i < 6; ++i) {
        WriteProfileString("GENERAL", "VALUE", (i % 2 ? shortValue : longValue).c_str(), path);
    }
    const auto perWrite = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::steady_clock::now() - timing)
                              .count() /
                          6;
    ASSERT_EQ(ReadFile(path), withShort);

    std::mt19937 random(12345);
    std::uniform_int_distribution<long> delay(0, std::max<long>(200, 3 * perWrite));
    int sawShort = 0, sawLong = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < 300; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            char started = 1;
            if (write(ready[1], &started, 1) != 1) _exit(1);
            for (int i = 0;; ++i) {
                WriteProfileString("GENERAL", "VALUE", (i % 2 ? shortValue : longValue).c_str(),
                                   path);
            }
        }
        close(ready[1]);
        char started = 0;
        EXPECT_EQ(read(ready[0], &started, 1), 1);
        close(ready[0]);
        usleep(static_cast<useconds_t>(delay(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        std::string now = ReadFile(path);
        ASSERT_TRUE(now == withShort || now == withLong)
            << "round " << round << ": " << now.size() << " bytes";
        (now == withShort ? sawShort : sawLong)++;
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(15)) break;
    }
    EXPECT_GT(sawShort, 0);
    EXPECT_GT(sawLong, 0);

    // Leftover temporaries do not get in the way of the next write.
    EXPECT_EQ(WriteProfileString("GENERAL", "VALUE", "done", path), 1);
    EXPECT_EQ(Read("GENERAL", "VALUE", "", 10479, path), "done");
    EXPECT_EQ(Read("TEXT_MODE", "CHARS_HORZ", "", 10479, path), "80");
}
