// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The protocol line reader against the writer. The input is one line, with
// or without its line end. Properties:
// - a line that is read is written again byte for byte (without its end);
// - a line reads the same with LF, CR LF, CR or no end at all;
// - the fields read are the ones the writer can make: a day that exists, a
//   grade from 1 to 6 only for a finished run, a share of at most 100 %, a
//   practice round's right answers at most its tasks.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "protocol_line.h"

namespace {
std::string Written(const ProtocolLine& line) {
    return JournalTimeStamp(line.time) + " " + ProtocolEntryText(line.entry);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    ProtocolLine parsed;
    const bool read = ParseProtocolLine(input, parsed);

    std::string_view bare = input;
    if (bare.ends_with("\r\n")) {
        bare.remove_suffix(2);
    } else if (bare.ends_with('\n') || bare.ends_with('\r')) {
        bare.remove_suffix(1);
    }
    if (read) {
        FUZZ_CHECK(Written(parsed) == bare,
                   "read " + FuzzQuote(input) + "\nwritten " + FuzzQuote(Written(parsed)));
        // A day that exists stays as it is when the calendar sorts it (the
        // seconds aside: 60 is a leap second).
        std::tm sorted = parsed.time;
        sorted.tm_sec = 0;
        timegm(&sorted);
        FUZZ_CHECK(sorted.tm_year == parsed.time.tm_year && sorted.tm_mon == parsed.time.tm_mon &&
                       sorted.tm_mday == parsed.time.tm_mday &&
                       sorted.tm_hour == parsed.time.tm_hour && sorted.tm_min == parsed.time.tm_min,
                   FuzzQuote(input));
        const ProtocolEntry& entry = parsed.entry;
        if (entry.kind == ProtocolKind::Run) {
            FUZZ_CHECK(entry.aborted ? entry.grade == 0 : entry.grade >= 1 && entry.grade <= 6,
                       FuzzQuote(input));
            FUZZ_CHECK(entry.percent >= 0 && entry.percent <= 100 && entry.minutes >= 0,
                       FuzzQuote(input));
            FUZZ_CHECK(!entry.activity.empty(), FuzzQuote(input));
        }
        if (entry.kind == ProtocolKind::Practice) {
            FUZZ_CHECK(entry.grade == 0 && entry.percent == 0 && entry.minutes >= 0,
                       FuzzQuote(input));
            FUZZ_CHECK(entry.tasks >= 0 && entry.right >= 0 && entry.right <= entry.tasks,
                       FuzzQuote(input));
            FUZZ_CHECK(!entry.activity.empty(), FuzzQuote(input));
        }
    }

    // The same line with every kind of end, unless it has one already.
    if (bare.size() == input.size()) {
        for (const char* end : {"\n", "\r\n", "\r"}) {
            ProtocolLine again;
            const bool readAgain = ParseProtocolLine(input + end, again);
            FUZZ_CHECK(readAgain == read, FuzzQuote(input) + " with " + FuzzQuote(end));
            if (read) {
                FUZZ_CHECK(Written(again) == Written(parsed), FuzzQuote(input + end));
            }
        }
    }
    return 0;
}
