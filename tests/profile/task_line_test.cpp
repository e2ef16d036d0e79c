// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The task record's line on strings alone: no file, no window.
#include "task_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// Tests the reader and writer of one task record line on strings alone. A table of raw lines says
// whether ParseTaskLine must accept each line and, if so, which stamp, activity, expression,
// answer, typed number and milliseconds it yields. A failed parse must leave its output untouched.
// Every accepted line must come back byte for byte from TaskLineText. Lines built from given
// fields must also read back, with any negative time turned into the "-" marker.
struct Fields {
    int day, month, year, hour, minute, second;
    const char* activity;
    const char* expression;
    int32_t answer;
    int32_t typed;
    int32_t milliseconds;
};

// fields is compared only when parsed is true.
struct LineCase {
    std::string_view line;
    bool parsed;
    Fields fields;  // when parsed
};

// Zero-initialised and never compared; the rejected rows only need a placeholder.
const Fields kNone{};

// The reader checks each answer against its expression: "2+3x4-1" is 2 + 12 - 1 = 13, so "=13" is
// accepted and "9x7=62" is not. Typed may be as low as -2147483648, the int32 minimum, but "+54",
// "054" and "-0" are rejected. A negative time appears only as "-", read as -1. Values past int32
// fail, such as 2147483648 or 100000x100000 = 10000000000. Second 60 is accepted, but hour 24 is
// not.
const LineCase kLines[] = {
    {"17.12.2026 16:05:14 \"Malnehmen mit 7\" 9x7=63 54 5230\n",
     true,
     {17, 12, 2026, 16, 5, 14, "Malnehmen mit 7", "9x7", 63, 54, 5230}},
    {"17.12.2026 16:05:14 \"Plus drei klein\" 3+4+5=12 12 800\r\n",
     true,
     {17, 12, 2026, 16, 5, 14, "Plus drei klein", "3+4+5", 12, 12, 800}},
    {"29.02.2024 23:59:60 \"Minus bis 100\" 45-20=25 -7 -\r",
     true,
     {29, 2, 2024, 23, 59, 60, "Minus bis 100", "45-20", 25, -7, -1}},
    {"01.01.2027 00:00:00 \"Plusminus einfach\" 5-7+3=1 0 0",
     true,
     {1, 1, 2027, 0, 0, 0, "Plusminus einfach", "5-7+3", 1, 0, 0}},
    // "x" before "+" and "-", as in school.
    {"01.01.2027 00:00:00 \"Gemischt\" 2+3x4-1=13 13 2147483647",
     true,
     {1, 1, 2027, 0, 0, 0, "Gemischt", "2+3x4-1", 13, 13, 2147483647}},
    {"01.01.2027 00:00:00 \"Minus\" 0-5=-5 -2147483648 12",
     true,
     {1, 1, 2027, 0, 0, 0, "Minus", "0-5", -5, -2147483648, 12}},
    {"01.01.2027 00:00:00 \"Malnehmen schwer\" 0x0=0 0 1",
     true,
     {1, 1, 2027, 0, 0, 0, "Malnehmen schwer", "0x0", 0, 0, 1}},
    // Torn: cut short, or the next line glued onto a cut one.
    {"17.12.2026 16:05:14 \"Malnehmen mit 7\" 9x7=63 54 ", false, kNone},
    {"17.12.2026 16:05:14 \"Malnehmen mit 7\" 9x7=6", false, kNone},
    {"17.12.2026 16:05:14 \"Malnehmen mit 7\" 9x", false, kNone},
    {"17.12.2026 16:05:14 \"Malnehmen mit 7", false, kNone},
    {"17.12.2026 16:05:14 \"Malneh17.12.2026 16:05:15 \"Malnehmen mit 7\" 9x7=63 63 1", false,
     kNone},
    {"17.12.2026 16:05:14 \"Malnehmen mit 7\" 9x7=63 5417.12.2026 16:05:15 \"Malnehmen mit 7\" "
     "9x7=63 63 1",
     false, kNone},
    {"17.12.2026 16:05", false, kNone},
    // No name holds a double quote.
    {"01.01.2027 00:00:00 \"Ein \"Spiel\" 2\" 0x0=0 0 1", false, kNone},
    {"", false, kNone},
    {"\n", false, kNone},
    // Two lines are not one.
    {"17.12.2026 16:05:14 \"A\" 1+1=2 2 1\n17.12.2026 16:05:14 \"A\" 1+1=2 2 1", false, kNone},
    {"17.12.2026 16:05:14 \"A\" 1+1=2 2 1\n\n", false, kNone},
    {"17.12.2026 16:05:14 \"A\r\" 1+1=2 2 1", false, kNone},
    // Edited by hand: a wrong result, signs and zeros the writer never makes,
    // blanks, other signs, numbers too large.
    {"17.12.2026 16:05:14 \"Malnehmen mit 7\" 9x7=62 54 5230", false, kNone},
    {"17.12.2026 16:05:14 \"Malnehmen mit 7\" 9x7=63 +54 5230", false, kNone},
    {"17.12.2026 16:05:14 \"Malnehmen mit 7\" 9x7=63 054 5230", false, kNone},
    {"17.12.2026 16:05:14 \"Malnehmen mit 7\" 9x7=63 -0 5230", false, kNone},
    {"17.12.2026 16:05:14 \"Malnehmen mit 7\" 9x7=063 54 5230", false, kNone},
    {"17.12.2026 16:05:14 \"Malnehmen mit 7\" 09x7=63 54 5230", false, kNone},
    {"17.12.2026 16:05:14 \"Malnehmen mit 7\" 9x7=63 54 05230", false, kNone},
    {"17.12.2026 16:05:14 \"Malnehmen mit 7\" 9x7=63 54 -5230", false, kNone},
    {"17.12.2026 16:05:14 \"Malnehmen mit 7\" 9x7=63 54 --", false, kNone},
    {"17.12.2026 16:05:14 \"Malnehmen mit 7\" 9x7=63 54 5230 ", false, kNone},
    {"17.12.2026 16:05:14 \"Malnehmen mit 7\" 9 x 7=63 54 5230", false, kNone},
    {"17.12.2026 16:05:14 \"Malnehmen mit 7\" 9*7=63 54 5230", false, kNone},
    {"17.12.2026 16:05:14 \"Malnehmen mit 7\" 9\xF9"
     "7=63 54 5230",
     false, kNone},
    {"17.12.2026 16:05:14 \"Malnehmen mit 7\" 9X7=63 54 5230", false, kNone},
    {"17.12.2026 16:05:14 \"Malnehmen mit 7\" 9x-7=-63 54 5230", false, kNone},
    {"17.12.2026 16:05:14 \"Malnehmen mit 7\" 9x=9 54 5230", false, kNone},
    {"17.12.2026 16:05:14 \"Malnehmen mit 7\" 63=63 54 5230", false, kNone},
    {"17.12.2026 16:05:14 \"Malnehmen mit 7\" =63 54 5230", false, kNone},
    {"17.12.2026 16:05:14 \"Malnehmen mit 7\" 9x7=63=63 54 5230", false, kNone},
    {"17.12.2026 16:05:14 \"Malnehmen mit 7\" 9x7=63 2147483648 5230", false, kNone},
    {"17.12.2026 16:05:14 \"Malnehmen mit 7\" 9x7=63 54 2147483648", false, kNone},
    {"17.12.2026 16:05:14 \"Malnehmen mit 7\" 9x7=63 54 99999999999999999999", false, kNone},
    {"17.12.2026 16:05:14 \"Gross\" 100000x100000=10000000000 0 1", false, kNone},
    {"17.12.2026 16:05:14 \"Gross\" 999999999x999999999x999999999=0 0 1", false, kNone},
    {"17.12.2026 16:05:14 \"\" 9x7=63 54 5230", false, kNone},
    {"17.12.2026 16:05:14 Malnehmen 9x7=63 54 5230", false, kNone},
    {"17.12.2026 16:05:14 \"Malnehmen mit 7\"9x7=63 54 5230", false, kNone},
    {"17.12.2026  16:05:14 \"Malnehmen mit 7\" 9x7=63 54 5230", false, kNone},
    // A protocol line is no task line, nor the other way round.
    {"07.03.2011 16:05:09 \"Plus bis 100 einfach\" 3.5 Minuten gespielt (Note 2, 85.0%)", false,
     kNone},
    // Days and times that do not exist.
    {"29.02.2023 16:05:14 \"A\" 1+1=2 2 1", false, kNone},
    {"31.04.2026 16:05:14 \"A\" 1+1=2 2 1", false, kNone},
    {"01.01.2026 24:00:00 \"A\" 1+1=2 2 1", false, kNone},
    // Another encoding: UTF-8 with its mark.
    {"\xEF\xBB\xBF"
     "17.12.2026 16:05:14 \"A\" 1+1=2 2 1",
     false, kNone},
};

// Escapes line ends and raw bytes so the trace shows which row failed.
std::string Name(const LineCase& c) {
    return testing::PrintToString(std::string(c.line));
}

}  // namespace

TEST(TaskLine, ReadsTheFieldsOrSaysItCannot) {
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(Name(c));
        TaskLine parsed;
        // A value that no row holds, so a failed parse that wrote even one field would show up
        // below.
        parsed.activity = "unchanged";
        ASSERT_EQ(ParseTaskLine(c.line, parsed), c.parsed);
        if (!c.parsed) {
            // A line not read leaves nothing half filled in.
            EXPECT_EQ(parsed.activity, "unchanged");
            continue;
        }
        const Fields& f = c.fields;
        EXPECT_EQ(parsed.time.tm_mday, f.day);
        // Undoes struct tm's offsets: months count from 0 and years from 1900.
        EXPECT_EQ(parsed.time.tm_mon + 1, f.month);
        EXPECT_EQ(parsed.time.tm_year + 1900, f.year);
        EXPECT_EQ(parsed.time.tm_hour, f.hour);
        EXPECT_EQ(parsed.time.tm_min, f.minute);
        EXPECT_EQ(parsed.time.tm_sec, f.second);
        EXPECT_EQ(parsed.activity, f.activity);
        EXPECT_EQ(parsed.expression, f.expression);
        EXPECT_EQ(parsed.answer, f.answer);
        EXPECT_EQ(parsed.typed, f.typed);
        EXPECT_EQ(parsed.milliseconds, f.milliseconds);
    }
}

// Every line read is written again byte for byte, without its line end.
TEST(TaskLine, WhatIsReadIsWrittenAgainAsItWas) {
    for (const LineCase& c : kLines) {
        if (!c.parsed) continue;
        SCOPED_TRACE(Name(c));
        TaskLine parsed;
        ASSERT_TRUE(ParseTaskLine(c.line, parsed));
        std::string_view bare = c.line;
        while (!bare.empty() && (bare.back() == '\n' || bare.back() == '\r')) bare.remove_suffix(1);
        // TaskLineText writes the stamp itself, so unlike the protocol line nothing has to be put
        // in front of it.
        EXPECT_EQ(TaskLineText(parsed), bare);
    }
}

// What a drill hands over is written as the record holds it and read back.
TEST(TaskLine, WrittenFromTheFieldsAndReadBack) {
    // The expression and numbers handed over, and the full line expected from them.
    struct WriteCase {
        const char* expression;
        int32_t answer, typed, milliseconds;
        const char* text;
    };
    const WriteCase cases[] = {
        {"9x7", 63, 54, 5230, "17.12.2026 16:05:14 \"Malnehmen mit 7\" 9x7=63 54 5230"},
        {"9x7", 63, 63, -1, "17.12.2026 16:05:14 \"Malnehmen mit 7\" 9x7=63 63 -"},
        // Any time below zero is the abort question's "-".
        {"9x7", 63, -5, -30, "17.12.2026 16:05:14 \"Malnehmen mit 7\" 9x7=63 -5 -"},
        {"90-90", 0, 0, 0, "17.12.2026 16:05:14 \"Malnehmen mit 7\" 90-90=0 0 0"},
    };
    // In struct tm terms, tm_mon 11 is December and tm_year 126 is 1900 + 126 = 2026, which gives
    // the "17.12.2026 16:05:14" stamp in the expected texts.
    std::tm time{};
    time.tm_mday = 17;
    time.tm_mon = 11;
    time.tm_year = 126;
    time.tm_hour = 16;
    time.tm_min = 5;
    time.tm_sec = 14;
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Aggregate order as used here: time, activity, expression, answer, typed, milliseconds.
        const TaskLine line{time,     "Malnehmen mit 7", c.expression,
                            c.answer, c.typed,           c.milliseconds};
        EXPECT_EQ(TaskLineText(line), c.text);
        TaskLine parsed;
        // The "\n" makes the text look like a line from the file.
        ASSERT_TRUE(ParseTaskLine(TaskLineText(line) + "\n", parsed));
        EXPECT_EQ(parsed.expression, c.expression);
        EXPECT_EQ(parsed.typed, c.typed);
        // Any negative time is written "-" and read back as -1, so -30 returns as -1.
        EXPECT_EQ(parsed.milliseconds, c.milliseconds < 0 ? -1 : c.milliseconds);
    }
}
