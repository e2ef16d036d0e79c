// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The INI text model on strings alone: no file, no window.
#include "ini_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace std::string_view_literals;

namespace {

struct SplitCase {
    std::string_view content;
    std::vector<std::string> ends;  // of each line, in order
};

// Whatever the bytes, they come back as they were, and each line keeps the
// end it had: CR LF is one end, LF CR two.
const SplitCase kSplits[] = {
    {"", {}},
    {"a", {""}},
    {"\n", {"\n"}},
    {"\r", {"\r"}},
    {"\r\n", {"\r\n"}},
    {"\n\r", {"\n", "\r"}},
    {"\r\r\n", {"\r", "\r\n"}},
    {"[A]\rK=v\r\nX=1\nlast", {"\r", "\r\n", "\n", ""}},
    {"\xEF\xBB\xBF[A]\r\n\r\n", {"\r\n", "\r\n"}},
    {"K=a\0b\n\0"sv, {"\n", ""}},
};

struct FindCase {
    const char* content;
    const char* section;
    const char* key;
    std::optional<std::string> value;
};

const FindCase kFinds[] = {
    {"[A]\nK=v\n", "A", "K", "v"},
    {"[A]\nK\t=\t\n", "A", "K", ""},  // an empty value is a value
    {"[a b]\nk  l=1\n", " A B ", "\tK  L ", "1"},
    {"[A]x\nK=1\n", "A", "K", "1"},  // what follows "]" is no part of the name
    {"[A\nK=1\n", "A", "K", std::nullopt},
    {"[A]\n[A\nK=1\n", "A", "K", "1"},  // no header: the key stays in [A]
    {"[]\nK=1\n", "", "K", std::nullopt},
    {"[A]\n=1\nK=2\n", "A", "K", "2"},
    {"[A]\n  ; K=1\n\t# K=2\n", "A", "K", std::nullopt},
    {"[A]\n\xC4=1\n", "A", "\xE4", std::nullopt},  // only ASCII letters fold
    // The byte order mark counts in front of the first line only.
    {"\xEF\xBB\xBF[A]\nK=1\n", "A", "K", "1"},
    {"[A]\nX=1\n\xEF\xBB\xBF[B]\nK=2\n", "A", "K", "2"},
    {"[A]\nX=1\n\xEF\xBB\xBF[B]\nK=2\n", "B", "K", std::nullopt},
};

// Keeps what it is handed in sight: the new value, then the old columns.
std::string ShowColumns(const std::string& oldColumns, const std::string& value) {
    return value + "|" + oldColumns + "|";
}

struct SetCase {
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    IniValueRule rule;
    const char* after;
};

const SetCase kSets[] = {
    // The rule sees the old value where it stands in the line, "=" as a blank.
    {"[A]\nK = 60   # n\n", "A", "K", "7", ShowColumns, "[A]\nK=7|  60   # n|\n"},
    {"[A]\n  K\t=x\n", "A", "k", "7", ShowColumns, "[A]\n  K=7| x|\n"},
    {"[A]\nK=\n", "A", "K", "7", ShowColumns, "[A]\nK=7||\n"},
    {"[A]\nX=1\n", "A", "K", "7", ShowColumns, "[A]\nX=1\nK=7||\n"},
    {"", "A", "K", "7", ShowColumns, "[A]\nK=7||\n"},
    // New lines take the end most lines have; a tie goes to LF, then CR LF.
    {"[A]\r\nX=1\n\r\n", "B", "K", "v", nullptr, "[A]\r\nX=1\n\r\n[B]\r\nK=v\r\n"},
    {"[A]\rX=1\r\nY=2\n", "A", "K", "v", nullptr, "[A]\rX=1\r\nY=2\nK=v\n"},
    {"[A]\rX=1\r\r\n", "A", "K", "v", nullptr, "[A]\rX=1\rK=v\r\r\n"},
    {"[A]\r\nX=1\r", "A", "K", "v", nullptr, "[A]\r\nX=1\rK=v\r\n"},
    // A last line without an end gets the usual one before a line follows it.
    {"[A]\r\nX=1", "A", "K", "v", nullptr, "[A]\r\nX=1\r\nK=v\r\n"},
    // Names are stored trimmed; the first section of a name takes the key.
    {"[A]\n[a]\n", " A ", "\tK ", "v", nullptr, "[A]\nK=v\n[a]\n"},
    // A key outside any section is not the key of a section.
    {"\xEF\xBB\xBFK=1\n", "A", "K", "2", nullptr, "\xEF\xBB\xBFK=1\n\n[A]\nK=2\n"},
    // A header that lost its "]" is no header: its keys are the section's before.
    {"[A]\nX=1\n[B\nY=2\n", "A", "K", "v", nullptr, "[A]\nX=1\n[B\nY=2\nK=v\n"},
};

struct NameCase {
    const char* section;
    const char* key;
    const char* value;
    bool writable;
};

// Odd names that a line can still hold read back as written; the others
// would be another kind of line, or two lines.
const NameCase kNames[] = {
    {"A=B", "K", "v", true},  {"A;B", "K", "v", true},   {"#A", "K", "v", true},
    {" [A", "K", "v", true},  {"A", "K]", "v", true},    {"A", "K;x", "v", true},
    {"A", "K#x", "v", true},  {"A", "K [x]", "v", true}, {"A", "K", "=;#[]", true},
    {"A", "K", "", true},     {"A]", "K", "v", false},   {"A\rB", "K", "v", false},
    {"\t", "K", "v", false},  {"A", "=K", "v", false},   {"A", " ;K", "v", false},
    {"A", "#K", "v", false},  {"A", "\t[K", "v", false}, {"A", "K", "v\r\n", false},
    {"A", "K\n", "v", false}, {"A", "", "v", false},     {"", "K", "v", false},
};

std::vector<std::string> Ends(const IniText& text) {
    std::vector<std::string> ends;
    for (const IniLine& line : text) ends.push_back(line.end);
    return ends;
}

}  // namespace

TEST(IniText, ParsingAndWritingBackGivesTheSameBytes) {
    for (const SplitCase& c : kSplits) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.content)));
        const IniText text = ParseIniText(c.content);
        EXPECT_EQ(Ends(text), c.ends);
        EXPECT_EQ(IniTextContent(text), c.content);
    }
}

TEST(IniText, FindsTheValueOfTheFirstMatchingKey) {
    for (const FindCase& c : kFinds) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.content)));
        const IniText text = ParseIniText(c.content);
        const std::optional<std::string_view> found = FindIniValue(text, c.section, c.key);
        EXPECT_EQ(found, c.value);
    }
}

TEST(IniText, SetsInPlaceOrAddsWithTheUsualLineEnd) {
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.before)));
        IniText text = ParseIniText(c.before);
        ASSERT_TRUE(SetIniValue(text, c.section, c.key, c.value, c.rule));
        EXPECT_EQ(IniTextContent(text), c.after);
        // The lines set are parsed again: the text finds what it now holds
        // as a fresh parse of its bytes would.
        const IniText reparsed = ParseIniText(c.after);
        EXPECT_EQ(FindIniValue(text, c.section, c.key), FindIniValue(reparsed, c.section, c.key));
        EXPECT_TRUE(FindIniValue(text, c.section, c.key).has_value());
    }
}

TEST(IniText, OnlyNamesALineCanHoldAreWrittenAndTheyReadBack) {
    const std::string before = "[A]\nOLD=old\n";
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.section) + "/" + c.key + "/" + c.value));
        EXPECT_EQ(IniEntryWritable(c.section, c.key, c.value), c.writable);
        IniText text = ParseIniText(before);
        EXPECT_EQ(SetIniValue(text, c.section, c.key, c.value, nullptr), c.writable);
        if (!c.writable) {
            EXPECT_EQ(IniTextContent(text), before);
            continue;
        }
        // Read from the written bytes, as the next start of the program would.
        const IniText reread = ParseIniText(IniTextContent(text));
        EXPECT_EQ(FindIniValue(reread, c.section, c.key), std::optional<std::string_view>(c.value));
        EXPECT_EQ(FindIniValue(reread, "A", "OLD"), std::optional<std::string_view>("old"));
    }
}

TEST(IniText, ALaterSetSeesWhatAnEarlierOneStored) {
    IniText text = ParseIniText("; settings\n");
    ASSERT_TRUE(SetIniValue(text, "HIGHSCORE_ANNA", "PLUS_PERCENT", "80", nullptr));
    ASSERT_TRUE(SetIniValue(text, "highscore_anna", "PLUS_GRADE", "2", nullptr));
    ASSERT_TRUE(SetIniValue(text, "Highscore_Anna", "plus_percent", "85", nullptr));
    EXPECT_EQ(IniTextContent(text),
              "; settings\n\n[HIGHSCORE_ANNA]\nPLUS_PERCENT=85\nPLUS_GRADE=2\n");
}
