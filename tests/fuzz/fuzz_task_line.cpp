// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The task record's line reader against its writer. The input is one line,
// with or without its line end. Properties:
// - a line that is read is written again byte for byte (without its end);
// - a line reads the same with LF, CR LF, CR or no end at all;
// - the fields read are the ones the writer can make: a day that exists, a
//   name without double quote or line break, a task of digits and + - x
//   whose value is the answer, a time of -1 ("-") or more;
// - a line torn anywhere before its last field is not read.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "task_line.h"

namespace {
// The task's value by the plain school rule, "x" first, for the check.
int64_t ValueOf(const std::string& expression) {
    int64_t total = 0, term = 0, number = 0, sign = 1;
    char op = '+';
    for (size_t i = 0; i <= expression.size(); ++i) {
        const char c = i < expression.size() ? expression[i] : '+';
        if (c >= '0' && c <= '9') {
            number = number * 10 + (c - '0');
            continue;
        }
        term = op == 'x' ? term * number : number;
        if (c != 'x') {
            total += sign * term;
            sign = c == '-' ? -1 : 1;
        }
        op = c;
        number = 0;
    }
    return total;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    TaskLine parsed;
    const bool read = ParseTaskLine(input, parsed);

    std::string_view bare = input;
    if (bare.ends_with("\r\n")) {
        bare.remove_suffix(2);
    } else if (bare.ends_with('\n') || bare.ends_with('\r')) {
        bare.remove_suffix(1);
    }
    if (read) {
        const std::string written = TaskLineText(parsed);
        FUZZ_CHECK(written == bare, "read " + FuzzQuote(input) + "\nwritten " + FuzzQuote(written));
        std::tm sorted = parsed.time;
        sorted.tm_sec = 0;
        timegm(&sorted);
        FUZZ_CHECK(sorted.tm_year == parsed.time.tm_year && sorted.tm_mon == parsed.time.tm_mon &&
                       sorted.tm_mday == parsed.time.tm_mday &&
                       sorted.tm_hour == parsed.time.tm_hour && sorted.tm_min == parsed.time.tm_min,
                   FuzzQuote(input));
        FUZZ_CHECK(!parsed.activity.empty() &&
                       parsed.activity.find_first_of("\"\r\n") == std::string::npos,
                   FuzzQuote(input));
        FUZZ_CHECK(!parsed.expression.empty() &&
                       parsed.expression.find_first_not_of("0123456789+-x") == std::string::npos,
                   FuzzQuote(input));
        // The reader took no task whose value leaves int64_t on the way, so
        // the plain rule computes it without overflow too.
        FUZZ_CHECK(ValueOf(parsed.expression) == parsed.answer, FuzzQuote(input));
        FUZZ_CHECK(parsed.milliseconds >= -1, FuzzQuote(input));

        // Cut anywhere before the last field, the line is no longer read.
        const size_t lastBlank = written.rfind(' ');
        for (size_t cut = 0; cut < lastBlank; ++cut) {
            TaskLine torn;
            FUZZ_CHECK(!ParseTaskLine(std::string_view(written).substr(0, cut), torn),
                       FuzzQuote(written.substr(0, cut)));
        }
    }

    // The same line with every kind of end, unless it has one already.
    if (bare.size() == input.size()) {
        for (const char* end : {"\n", "\r\n", "\r"}) {
            TaskLine again;
            const bool readAgain = ParseTaskLine(input + end, again);
            FUZZ_CHECK(readAgain == read, FuzzQuote(input) + " with " + FuzzQuote(end));
            if (read) {
                FUZZ_CHECK(TaskLineText(again) == TaskLineText(parsed), FuzzQuote(input + end));
            }
        }
    }
    return 0;
}
