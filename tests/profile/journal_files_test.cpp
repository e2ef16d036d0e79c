#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <regex>
#include <string>

#include "journals.h"
#include "platform.h"
#include "profile.h"
#include "program_dir.h"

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
    const std::regex shape(
        "alt\n(\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d) In das Tagebuch geschrieben\n"
        "(\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d)    \n");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(text, match, shape)) << text;
    // The stamp is the moment of writing.
    EXPECT_TRUE(match[1] == JournalTimeStamp(before) || match[1] == JournalTimeStamp(after));
}

TEST(AppendJournalLine, CreatesTheFileButNotItsFolder) {
    TempProgramDir dir;
    ASSERT_EQ(AppendJournalLine(dir.path + "Diaries/NEU.txt", "x"), 1);
    EXPECT_TRUE(std::filesystem::exists(dir.path + "Diaries/NEU.txt"));
    EXPECT_EQ(AppendJournalLine(dir.path + "Fehlt/NEU.txt", "x"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path + "Fehlt"));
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
