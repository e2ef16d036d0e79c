// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "full_disk.h"
#include "journals.h"
#include "profile.h"
#include "program_dir.h"
#include "text_match.h"

namespace {
const char* const kWholeLine = R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d [^\n]*\n)";
}  // namespace

TEST(JournalTimeStamp, DayMonthYearAndTimeWithTwoDigits) {
    std::tm local{};
    local.tm_year = 2011 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 7;
    local.tm_hour = 16;
    local.tm_min = 5;
    local.tm_sec = 9;
    local.tm_isdst = -1;
    EXPECT_EQ(JournalTimeStamp(std::mktime(&local)), "07.03.2011 16:05:09");
}

TEST(JournalPaths, FollowTheCurrentPlayer) {
    TempProgramDir dir;
    dir.Use();
    PlayerName = "ANNA";
    EXPECT_EQ(ProtocolPath(), dir.path + "Protocols/ANNA.txt");
    EXPECT_EQ(DiaryPath(), dir.path + "Diaries/ANNA.txt");
    PlayerName = "BEN";
    EXPECT_EQ(ProtocolPath(), dir.path + "Protocols/BEN.txt");
}

TEST(AppendJournalLine, StampBlankTextAndLineFeedAppended) {
    TempProgramDir dir;
    dir.Write("Protocols/ANNA.txt", "alt\n");
    const std::string path = dir.path + "Protocols/ANNA.txt";
    const std::time_t before = std::time(nullptr);
    ASSERT_EQ(AppendJournalLine(path, "In das Tagebuch geschrieben"), 1);
    ASSERT_EQ(AppendJournalLine(path, "   "), 1);
    const std::time_t after = std::time(nullptr);

    const std::string text = dir.Read("Protocols/ANNA.txt");
    const std::string shape =
        "alt\n(\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d) In das Tagebuch geschrieben\n"
        "(\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d)    \n";
    const std::optional<MatchGroups> match = WholeMatchGroups(text, shape);
    // FAIL's return, unlike ASSERT_TRUE's, is one clang-tidy sees before the access.
    if (!match) FAIL() << text;
    // The stamp is the moment of writing.
    const std::string& stamp = (*match)[1];
    EXPECT_TRUE(stamp == JournalTimeStamp(before) || stamp == JournalTimeStamp(after));
}

TEST(AppendJournalLine, CreatesTheFileButNotItsFolder) {
    TempProgramDir dir;
    ASSERT_EQ(AppendJournalLine(dir.path + "Diaries/NEU.txt", "x"), 1);
    EXPECT_TRUE(std::filesystem::exists(dir.path + "Diaries/NEU.txt"));
    EXPECT_EQ(AppendJournalLine(dir.path + "Fehlt/NEU.txt", "x"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path + "Fehlt"));
}

// A power cut inside an append leaves a line without its end; the next
// entry must not be glued onto it, and an ended line gets no blank line.
TEST(AppendJournalLine, ATornLastLineGetsItsEndAndTheNewLineStaysWhole) {
    struct Case {
        const char* before;
        const char* kept;  // what stands in front of the new line
    };
    const Case cases[] = {
        {"17.12.2026 21:10:58 Plus bis 100 einfac", "17.12.2026 21:10:58 Plus bis 100 einfac\n"},
        {"x", "x\n"},
        {"eins\n", "eins\n"},
        {"eins\r\n", "eins\r\n"},
        // A CRLF torn after its CR: the readers end a line only at LF, so the
        // LF completes it rather than gluing the entry to "eins\r".
        {"eins\r", "eins\r\n"},
        {"", ""},
    };
    TempProgramDir dir;
    const std::string path = dir.path + "Diaries/ANNA.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        dir.Write("Diaries/ANNA.txt", c.before);
        ASSERT_EQ(AppendJournalLine(path, "In das Tagebuch geschrieben"), 1);
        const std::string text = dir.Read("Diaries/ANNA.txt");
        ASSERT_EQ(text.substr(0, std::strlen(c.kept)), c.kept) << text;
        EXPECT_TRUE(MatchesWhole(text.substr(std::strlen(c.kept)), kWholeLine)) << text;
        // Read back, the fragment is a line of its own and the entry whole.
        std::string shown;
        ASSERT_EQ(ReadJournalText(path, shown), 1);
        const size_t lastLine = shown.rfind('\n', shown.size() - 2);
        EXPECT_TRUE(MatchesWhole(shown.substr(lastLine == std::string::npos ? 0 : lastLine + 1),
                                 kWholeLine))
            << shown;
    }
}

TEST(AppendJournalLine, ReportsAWriteThatCannotReachTheDisk) {
    // /dev/full opens for appending but every write fails with "no space".
    EXPECT_EQ(AppendJournalLine("/dev/full", "verloren"), 0);
}

TEST(ReadJournalText, EveryLineEndsWithOneLineFeed) {
    struct Case {
        const char* content;
        const char* text;
    };
    const Case cases[] = {
        {"eins\nzwei\n", "eins\nzwei\n"},
        {"eins\nzwei", "eins\nzwei\n"},  // last line without its line end
        {"eins\r\nzwei\r\n", "eins\nzwei\n"},
        {"\n\n", "\n\n"},
        {"", ""},
    };
    TempProgramDir dir;
    for (const Case& c : cases) {
        dir.Write("Diaries/X.txt", c.content);
        std::string text = "vorher";
        EXPECT_EQ(ReadJournalText(dir.path + "Diaries/X.txt", text), 1);
        EXPECT_EQ(text, c.text) << c.content;
    }
}

TEST(ReadJournalText, MissingFileReadsAsEmpty) {
    TempProgramDir dir;
    std::string text = "vorher";
    EXPECT_EQ(ReadJournalText(dir.path + "Diaries/NIEMAND.txt", text), 1);
    EXPECT_EQ(text, "");
}

TEST(ReadJournalText, AReadThatFailsIsReported) {
    // A folder named like the journal opens but cannot be read. Permission bits
    // would not do: the tests may run as root, who reads any file.
    TempProgramDir dir;
    ASSERT_TRUE(std::filesystem::create_directory(dir.path + "Diaries/ANNA.txt"));
    std::string text = "vorher";
    EXPECT_EQ(ReadJournalText(dir.path + "Diaries/ANNA.txt", text), 0);
    EXPECT_EQ(text, "");
}

TEST(AppendJournalLine, AFullDiskLeavesTheJournalAsItWasAndTheNextLineWhole) {
    FullDisk disk;
    ASSERT_TRUE(disk.ready) << disk.why;
    struct Case {
        const char* why;
        size_t before;  // bytes in the journal before the line
    };
    const Case cases[] = {
        {"a new journal", 0},
        {"ten bytes left in its last page: a short write", kDiskPage - 10},
        {"its last page full", kDiskPage},
        {"one byte left", 2 * kDiskPage - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string old(c.before, 'a');
        std::filesystem::remove(disk.path + "ANNA.txt");
        if (c.before > 0) disk.Write("ANNA.txt", old);
        disk.Fill();
        EXPECT_EQ(AppendJournalLine(disk.path + "ANNA.txt", "zweiterversuch"), 0);
        EXPECT_EQ(disk.Read("ANNA.txt"), old);

        disk.Free();
        ASSERT_EQ(AppendJournalLine(disk.path + "ANNA.txt", "dritterversuch"), 1);
        const std::string text = disk.Read("ANNA.txt");
        // The unended "aaa…" keeps its own line.
        const std::string kept = c.before > 0 ? old + "\n" : old;
        ASSERT_EQ(text.substr(0, kept.size()), kept);
        EXPECT_TRUE(MatchesWhole(text.substr(kept.size()), kWholeLine)) << text;
    }
}

namespace {
// What two appends of 20 bytes each give on a full disk into a file that
// held `before` bytes: "20 20", "10 ENOSPC", "ENOSPC ENOSPC", ...
std::string TwoAppends(const std::string& file) {
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return "no file";
    std::string results;
    for (int i = 0; i < 2; ++i) {
        const ssize_t n = write(fd, "twenty bytes of text", 20);
        results += (i ? " " : "") + (n >= 0 ? std::to_string(n) : errno == ENOSPC ? "ENOSPC" : "?");
    }
    close(fd);
    return results;
}

const size_t kBefore[] = {0, kDiskPage - 10, kDiskPage, 2 * kDiskPage - 1};
}  // namespace

// The injected full disk stands for a real one: as root, the same appends
// on a full tmpfs of 64 KiB give the same results.
TEST(FullDisk, FailsAsAFullTmpfsDoes) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    TempProgramDir dir;
    const std::string point = dir.path + "tmpfs";
    ASSERT_TRUE(std::filesystem::create_directory(point));
    ASSERT_EQ(
        mount("numbolix-full", point.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755"),
        0)
        << std::strerror(errno);
    std::vector<std::string> real;
    for (const size_t before : kBefore) {
        const std::string file = point + "/ANNA" + std::to_string(before) + ".txt";
        if (before > 0) ASSERT_TRUE(WriteFile(file, std::string(before, 'a')));
    }
    // Every free byte taken: whole pages first, then byte by byte.
    const int filler = open((point + "/.filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ASSERT_GE(filler, 0);
    const std::string page(kDiskPage, 'f');
    while (write(filler, page.data(), page.size()) > 0) {
    }
    while (write(filler, "f", 1) == 1) {
    }
    close(filler);
    for (const size_t before : kBefore) {
        real.push_back(TwoAppends(point + "/ANNA" + std::to_string(before) + ".txt"));
    }
    umount2(point.c_str(), MNT_DETACH);

    FullDisk disk;
    ASSERT_TRUE(disk.ready) << disk.why;
    for (const size_t before : kBefore) {
        if (before > 0)
            disk.Write("ANNA" + std::to_string(before) + ".txt", std::string(before, 'a'));
    }
    disk.Fill();
    for (size_t i = 0; i < std::size(kBefore); ++i) {
        SCOPED_TRACE(kBefore[i]);
        EXPECT_EQ(TwoAppends(disk.path + "ANNA" + std::to_string(kBefore[i]) + ".txt"), real[i]);
    }
    // Both fail somewhere: a model that never fails would match nothing.
    EXPECT_EQ(real[0], "ENOSPC ENOSPC");
    EXPECT_EQ(real[1], "10 ENOSPC");
}

TEST(AppendJournalLine, NewJournalsArePrivateOldOnesKeepTheirMode) {
    TempProgramDir dir;
    const mode_t umaskBefore = umask(022);
    ASSERT_EQ(AppendJournalLine(dir.path + "Diaries/NEU.txt", "geheim"), 1);
    EXPECT_EQ(ModeOf(dir.path + "Diaries/NEU.txt"), 0600u);
    dir.Write("Protocols/ALT.txt", "alt\n");
    std::filesystem::permissions(dir.path + "Protocols/ALT.txt", std::filesystem::perms(0644));
    ASSERT_EQ(AppendJournalLine(dir.path + "Protocols/ALT.txt", "neu"), 1);
    EXPECT_EQ(ModeOf(dir.path + "Protocols/ALT.txt"), 0644u);
    umask(umaskBefore);
}

TEST(AppendJournalLine, OnlyARegularFileIsWrittenNeverALinkFifoOrFolder) {
    TempProgramDir dir;
    const std::string journal = dir.path + "Protocols/ANNA.txt";
    struct Case {
        const char* why;
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"a link to a file elsewhere",
         [&] { std::filesystem::create_symlink(dir.path + "Numbolix.ini", journal); }},
        {"a link to nowhere",
         [&] { std::filesystem::create_symlink(dir.path + "fehlt.txt", journal); }},
        // Writing into a FIFO nobody reads would wait for ever.
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(journal.c_str(), 0600), 0); }},
        {"a folder", [&] { std::filesystem::create_directory(journal); }},
    };
    const std::string settings = dir.Read("Numbolix.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove_all(journal);
        c.plant();
        EXPECT_EQ(AppendJournalLine(journal, "umgeleitet"), 0);
        EXPECT_EQ(dir.Read("Numbolix.ini"), settings);
        EXPECT_FALSE(std::filesystem::exists(dir.path + "fehlt.txt"));
    }
}

TEST(ReadJournalText, AFifoIsNoJournalAndIsNotWaitedOn) {
    TempProgramDir dir;
    const std::string journal = dir.path + "Diaries/ANNA.txt";
    ASSERT_EQ(mkfifo(journal.c_str(), 0600), 0);
    std::string text = "vorher";
    EXPECT_EQ(ReadJournalText(journal, text), 0);
    EXPECT_EQ(text, "");
}

TEST(ReadJournalText, ALinkReadsAsEmptyLikeAFileThatCannotBeOpened) {
    TempProgramDir dir;
    dir.Write("Diaries/BEN.txt", "geheim\n");
    std::filesystem::create_symlink(dir.path + "Diaries/BEN.txt", dir.path + "Diaries/ANNA.txt");
    std::string text = "vorher";
    EXPECT_EQ(ReadJournalText(dir.path + "Diaries/ANNA.txt", text), 1);
    EXPECT_EQ(text, "");
}

TEST(ReadJournalText, AJournalOverTheLimitShowsItsLastWholeLines) {
    TempProgramDir dir;
    // Numbered lines of 20 bytes, the last one without its line end.
    std::string content;
    int count = 0;
    while (content.size() < static_cast<size_t>(kShownJournalBytes) + 5000) {
        char line[32];
        std::snprintf(line, sizeof line, "zeile %013d\n", count++);
        content += line;
    }
    content.pop_back();
    dir.Write("Protocols/ANNA.txt", content);
    std::string text;
    ASSERT_EQ(ReadJournalText(dir.path + "Protocols/ANNA.txt", text), 1);
    EXPECT_LE(text.size(), static_cast<size_t>(kShownJournalBytes));
    // Whole lines only, ending with the newest.
    const std::string expectedTail = content.substr(content.size() - text.size() + 1) + "\n";
    EXPECT_EQ(text, expectedTail);
    EXPECT_EQ(text.substr(0, 6), "zeile ");
    EXPECT_GT(text.size(), static_cast<size_t>(kShownJournalBytes) - 20);
}
