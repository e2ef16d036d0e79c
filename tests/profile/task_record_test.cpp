// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The task record on real files: the run's lines in one append, the move to
// NAME.txt.1 under a lock, the private folder, and the reader of both files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "full_disk.h"
#include "journals.h"
#include "platform_files.h"
#include "profile.h"
#include "program_dir.h"
#include "task_record.h"

namespace {
// Tests the task record against real files in a temporary program folder. ReadTaskRecord reads
// NAME.txt.1 before NAME.txt, counts lines it cannot read, notes files it could not open, and
// keeps only the tail of a file too large to read whole. StoreTaskLines writes one run in one
// append into a 0700 folder and a 0600 file, and refuses names that leave the folder, a folder
// that is a link, and a disk without room. AppendJournalLines moves a full file aside to
// NAME.txt.1, and the tests check that several processes writing at once never split or interleave
// a run.
std::string Line(int day, const std::string& activity, const std::string& task, int answer,
                 int typed, const std::string& ms) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d.12.2026 16:05:14", day);
    return std::string(stamp) + " \"" + activity + "\" " + task + "=" + std::to_string(answer) +
           " " + std::to_string(typed) + " " + ms + "\n";
}

// Hour, minute and second keep TaskLine's defaults, which the store test expects to be written as
// 00:00:00.
TaskLine Task(const std::string& expression, int answer, int typed, int milliseconds) {
    TaskLine line;
    line.time.tm_mday = 17;
    line.time.tm_mon = 11;
    line.time.tm_year = 126;
    line.activity = "Malnehmen mit 7";
    line.expression = expression;
    line.answer = answer;
    line.typed = typed;
    line.milliseconds = milliseconds;
    return line;
}

// Lists expressions in record order, so a test can check both which lines were kept and their
// order.
std::vector<std::string> Expressions(const TaskRecord& record) {
    std::vector<std::string> expressions;
    expressions.reserve(record.lines.size());
    for (const TaskLine& line : record.lines) expressions.push_back(line.expression);
    return expressions;
}
}  // namespace

TEST(ReadTaskRecord, BothFilesInOrderWithTheLinesItCannotReadCounted) {
    struct Case {
        const char* why;
        std::string older;  // NAME.txt.1; "" for none
        std::string newer;  // NAME.txt
        std::vector<std::string> expressions;
        long skipped;
    };
    // Days 1, 2 and 3 keep the three lines apart; b carries the "-" time marker.
    const std::string a = Line(1, "Malnehmen mit 7", "9x7", 63, 63, "900");
    const std::string b = Line(2, "Malnehmen mit 7", "8x7", 56, 54, "-");
    const std::string c = Line(3, "Plus bis 100 einfach", "45+20", 65, 65, "3100");
    // In the CR LF case, b's "\n" becomes "\r\n" and an empty line follows a, and neither counts
    // as skipped. Cutting three bytes off b removes " -\n", so the last line has no end. The
    // edited case holds three unreadable lines: "Hallo", the wrong result 9x7=62, and a protocol
    // line.
    const Case cases[] = {
        {"no record yet", "", "", {}, 0},
        {"the older file first", a + b, c, {"9x7", "8x7", "45+20"}, 0},
        {"only the older file", a, "", {"9x7"}, 0},
        {"CR LF and empty lines",
         "",
         a + "\r\n\n" + b.substr(0, b.size() - 1) + "\r\n" + c,
         {"9x7", "8x7", "45+20"},
         0},
        // A last line without its end is torn, even where it would read.
        {"torn at the end of the newer file",
         a,
         c + b.substr(0, b.size() - 3),
         {"9x7", "45+20"},
         1},
        {"torn at the end of the older file", a.substr(0, 30), c, {"45+20"}, 1},
        {"edited and foreign lines",
         "",
         a + "Hallo\n" + Line(4, "Malnehmen mit 7", "9x7", 62, 62, "1") +
             "07.03.2011 16:05:09 \"Alfabet\" 3.5 Minuten gespielt (Note 2, 85.0%)\n" + c,
         {"9x7", "45+20"},
         3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        // Each case gets a fresh folder, so no file carries over from the one before.
        TempProgramDir dir;
        std::filesystem::create_directory(dir.path + "Tasks");
        if (!k.older.empty()) dir.Write("Tasks/ANNA.txt.1", k.older);
        if (!k.newer.empty()) dir.Write("Tasks/ANNA.txt", k.newer);
        TaskRecord record;
        ASSERT_TRUE(ReadTaskRecord(dir.path + "Tasks/ANNA.txt", record));
        EXPECT_EQ(Expressions(record), k.expressions);
        EXPECT_EQ(record.skipped, k.skipped);
        EXPECT_FALSE(record.unreadable);
        // read is true exactly when some file existed; these files are small, so cut stays false.
        EXPECT_EQ(record.read, !k.older.empty() || !k.newer.empty());
        EXPECT_FALSE(record.cut);
        EXPECT_TRUE(record.notRead.empty());
    }
}

TEST(ReadTaskRecord, AFifoOrFolderIsNotWaitedOnALinkReadsAsEmpty) {
    TempProgramDir dir;
    std::filesystem::create_directory(dir.path + "Tasks");
    const std::string path = dir.path + "Tasks/ANNA.txt";
    const std::string line = Line(1, "Malnehmen mit 7", "9x7", 63, 63, "900");
    dir.Write("Tasks/BEN.txt", line);
    struct Case {
        const char* why;
        std::function<void()> plant;
        bool readable;
        int error;  // of the file noted as not read
    };
    // Only the link is reported as readable; its noted error is ELOOP, while the FIFO and the
    // folder are noted with error 0.
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, false, 0},
        {"a folder", [&] { std::filesystem::create_directory(path); }, false, 0},
        {"a link", [&] { std::filesystem::create_symlink(dir.path + "Tasks/BEN.txt", path); }, true,
         ELOOP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Removes whatever the previous case planted before the next one is put in its place.
        std::filesystem::remove_all(path);
        dir.Write("Tasks/ANNA.txt.1", line);
        c.plant();
        TaskRecord record;
        EXPECT_EQ(ReadTaskRecord(path, record), c.readable);
        EXPECT_EQ(record.unreadable, !c.readable);
        // The older file is read whatever stands in place of the newer.
        EXPECT_EQ(Expressions(record), std::vector<std::string>{"9x7"});
        EXPECT_TRUE(record.read);
        ASSERT_EQ(record.notRead.size(), 1u);
        EXPECT_EQ(record.notRead[0].name, path);
        EXPECT_EQ(record.notRead[0].error, c.error);
    }
}

TEST(ReadTaskRecord, AHugeFileIsReadFromItsLastWholeLines) {
    TempProgramDir dir;
    std::string content;
    int count = 0;
    // Grows past the read limit by 5000 bytes, so the reader has to drop a front part. Each line's
    // answer is its index, so the kept range can be checked.
    while (content.size() < static_cast<size_t>(kTaskRecordReadBytes) + 5000) {
        content += Line(1, "Plus bis 100 einfach", std::to_string(count) + "+0", count, count, "1");
        ++count;
    }
    dir.Write("Tasks/ANNA.txt", content);
    TaskRecord record;
    ASSERT_TRUE(ReadTaskRecord(dir.path + "Tasks/ANNA.txt", record));
    // The cut line in front is dropped, not counted: nothing was wrong with it.
    EXPECT_TRUE(record.cut);
    EXPECT_EQ(record.skipped, 0);
    ASSERT_FALSE(record.lines.empty());
    EXPECT_EQ(record.lines.back().expression, std::to_string(count - 1) + "+0");
    const size_t lineBytes =
        Line(1, "Plus bis 100 einfach", "100000+0", 100000, 100000, "1").size();
    // Allows the kept lines to fall up to two lines short of the read limit.
    EXPECT_GE(record.lines.size() * lineBytes,
              static_cast<size_t>(kTaskRecordReadBytes) - 2 * lineBytes);
    // If the kept lines are an unbroken tail, the first answer plus their count equals count. For
    // example, 500 lines ending at index count-1 start at count-500.
    EXPECT_EQ(record.lines.front().answer + static_cast<int>(record.lines.size()), count);
}

TEST(StoreTaskLines, ARunInOneAppendInAPrivateFolderMadeAtTheFirstWrite) {
    TempProgramDir dir;
    dir.Use();
    PlayerName = "ANNA";
    // With umask 022, new files would still get group and other read bits. Expecting 0700 and 0600
    // shows that the modes come from the store itself; the umask is put back afterwards.
    const mode_t umaskBefore = umask(022);
    ASSERT_FALSE(std::filesystem::exists(dir.path + "Tasks"));
    // Two lines in one call; 1 means stored.
    ASSERT_EQ(StoreTaskLines({Task("9x7", 63, 54, 5230), Task("8x7", 56, 56, -1)}), 1);
    ASSERT_EQ(StoreTaskLines({Task("7x7", 49, 49, 1200)}), 1);
    umask(umaskBefore);
    EXPECT_EQ(TaskRecordPath(), dir.path + "Tasks/ANNA.txt");
    EXPECT_EQ(ModeOf(dir.path + "Tasks"), 0700u);
    EXPECT_EQ(ModeOf(dir.path + "Tasks/ANNA.txt"), 0600u);
    EXPECT_EQ(dir.Read("Tasks/ANNA.txt"),
              "17.12.2026 00:00:00 \"Malnehmen mit 7\" 9x7=63 54 5230\n"
              "17.12.2026 00:00:00 \"Malnehmen mit 7\" 8x7=56 56 -\n"
              "17.12.2026 00:00:00 \"Malnehmen mit 7\" 7x7=49 49 1200\n");
    // Nothing to store is no failure and makes nothing.
    PlayerName = "BEN";
    EXPECT_EQ(StoreTaskLines({}), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path + "Tasks/BEN.txt"));
}

TEST(StoreTaskLines, NothingForANameThatCouldLeaveTheFolderOrAFolderThatIsALink) {
    TempProgramDir dir;
    dir.Use();
    // An empty name, a slash or ".." each fail before any folder is made.
    for (const char* name : {"../ANNA", "", "A/B", ".."}) {
        SCOPED_TRACE(name);
        PlayerName = name;
        EXPECT_EQ(StoreTaskLines({Task("9x7", 63, 63, 1)}), 0);
        EXPECT_FALSE(std::filesystem::exists(dir.path + "Tasks"));
    }
    // Tasks/ planted as a link to another folder: not written through.
    std::filesystem::create_directory(dir.path + "elsewhere");
    // A Tasks link pointing to another folder must be refused, and the target must stay empty.
    std::filesystem::create_directory_symlink(dir.path + "elsewhere", dir.path + "Tasks");
    PlayerName = "ANNA";
    EXPECT_EQ(StoreTaskLines({Task("9x7", 63, 63, 1)}), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path + "elsewhere"));
}

TEST(StoreTaskLines, AFullDiskLeavesTheRecordAsItWas) {
    FullDisk disk;
    ASSERT_TRUE(disk.ready) << disk.why;
    // DataDirectory is saved here and put back at the end, since the full disk lives elsewhere.
    const std::string before = DataDirectory;
    DataDirectory = disk.path;
    PlayerName = "ANNA";
    ASSERT_EQ(StoreTaskLines({Task("9x7", 63, 63, 1)}), 1);
    const std::string old = disk.Read("Tasks/ANNA.txt");
    disk.Fill();
    // More than the rest of the file's last page: a short write, then none.
    std::vector<TaskLine> run(100, Task("8x7", 56, 56, 700));
    // 0 with the file unchanged means the failed run left no partial lines.
    EXPECT_EQ(StoreTaskLines(run), 0);
    EXPECT_EQ(disk.Read("Tasks/ANNA.txt"), old);
    disk.Free();
    EXPECT_EQ(StoreTaskLines(run), 1);
    TaskRecord record;
    ASSERT_TRUE(ReadTaskRecord(disk.path + "Tasks/ANNA.txt", record));
    // 1 + 100 = 101 whole lines and none skipped, so the failed attempt left no torn bytes either.
    EXPECT_EQ(record.lines.size(), 101u);
    EXPECT_EQ(record.skipped, 0);
    DataDirectory = before;
}

TEST(AppendJournalLines, AFullFileMovesAsideAndTheOneBeforeGoes) {
    TempProgramDir dir;
    const std::string path = dir.path + "Protocols/ANNA.txt";
    dir.Write("Protocols/ANNA.txt.1", "ganz alt\n");
    dir.Write("Protocols/ANNA.txt", std::string(90, 'a') + "\n");
    // Fits: 91 + 7 = 98.
    ASSERT_EQ(AppendJournalLines(path, "zwei\nb\n", 100), 1);
    // Nothing moved yet, so the older file still holds its first text.
    EXPECT_EQ(dir.Read("Protocols/ANNA.txt.1"), "ganz alt\n");
    // Would pass 100: the file moves aside first, whole.
    ASSERT_EQ(AppendJournalLines(path, "c\nd\n", 100), 1);
    // The whole previous file became NAME.txt.1 and "ganz alt" is gone: only one older file is
    // kept.
    EXPECT_EQ(dir.Read("Protocols/ANNA.txt.1"), std::string(90, 'a') + "\nzwei\nb\n");
    EXPECT_EQ(dir.Read("Protocols/ANNA.txt"), "c\nd\n");
    EXPECT_EQ(ModeOf(path), 0600u);
    // Lines larger than the limit still go into a file of their own.
    ASSERT_EQ(AppendJournalLines(path, std::string(150, 'e') + "\n", 100), 1);
    EXPECT_EQ(dir.Read("Protocols/ANNA.txt.1"), "c\nd\n");
    EXPECT_EQ(dir.Read("Protocols/ANNA.txt").size(), 151u);
}

// Writers in several processes at once, the file moving aside again and
// again: each run's lines stay together in one file, none is cut, and no
// writer appends to a file that has already moved aside.
TEST(AppendJournalLines, WritersInTurnNeverInterleaveARunNorWriteAMovedFile) {
    TempProgramDir dir;
    const std::string path = dir.path + "Protocols/ANNA.txt";
    constexpr int kWriters = 4;
    constexpr int kRuns = 150;
    constexpr int kLinesPerRun = 20;
    // Each line is 12 bytes, so a run is 240 bytes and the limit holds exactly 25 runs.
    constexpr long kLimit = 6000;
    std::vector<pid_t> children;
    for (int writer = 0; writer < kWriters; ++writer) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int run = 0; run < kRuns; ++run) {
                std::string lines;
                for (int k = 0; k < kLinesPerRun; ++k) {
                    char line[64];
                    std::snprintf(line, sizeof line, "w%d r%03d k%02d\n", writer, run, k);
                    lines += line;
                }
                // The child reports failure through its exit status. _exit runs none of the exit
                // handlers inherited from the test process.
                if (AppendJournalLines(path, lines, kLimit) != 1) _exit(1);
            }
            _exit(0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Only the last two files survive the many moves; each must stay within the limit and hold
    // whole 240-byte runs.
    for (const char* file : {"Protocols/ANNA.txt.1", "Protocols/ANNA.txt"}) {
        SCOPED_TRACE(file);
        const std::string text = dir.Read(file);
        EXPECT_LE(text.size(), static_cast<size_t>(kLimit));
        ASSERT_FALSE(text.empty());
        // 12 bytes a line: whole runs, each in order.
        ASSERT_EQ(text.size() % (12 * kLinesPerRun), 0u);
        for (size_t at = 0; at < text.size(); at += 12 * kLinesPerRun) {
            // The first 7 bytes ("w1 r042", say) name the run. All 20 of its lines must follow in
            // k order, 12 bytes apart.
            const std::string first = text.substr(at, 7);
            for (int k = 0; k < kLinesPerRun; ++k) {
                char expected[16];
                std::snprintf(expected, sizeof expected, "%s k%02d\n", first.c_str(), k);
                ASSERT_EQ(text.substr(at + 12 * static_cast<size_t>(k), 12), expected);
            }
        }
    }
}
