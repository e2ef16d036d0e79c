// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "protocol_line.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

namespace {
// These pieces are glued into entry texts by ProtocolEntryText and taken back in the same order by
// the Reader, so changing one changes both writing and reading, and lines already written with the
// old text no longer parse.
constexpr std::string_view kPlayed = " Minuten gespielt (Note ";
constexpr std::string_view kAbortedAfter = " nach ";
constexpr std::string_view kAborted = " Minuten abgebrochen (";
constexpr std::string_view kRecord = "Rekord gebrochen";
constexpr std::string_view kBeaten = " wurde geschlagen";
constexpr std::string_view kNameChange = "Name auf ";
constexpr std::string_view kNameChanged = " geaendert";
constexpr std::string_view kDiary = "In das Tagebuch geschrieben";
constexpr std::string_view kPractised = " Minuten geuebt (";
constexpr std::string_view kTasks = " Aufgaben, ";
constexpr std::string_view kRight = " richtig)";

// "%.1f" with "." whatever the locale says.
std::string Tenths(double value) {
    // The fixed form of the largest double runs to about 310 digits, so 400 chars hold any value;
    // if to_chars still fails, the result is "" and the line cannot be read back.
    char text[400];
    auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
    return error == std::errc() ? std::string(text, end) : std::string();
}

// A plain ASCII range check, unaffected by the locale, matching the digits that to_chars and
// std::to_string write.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads a line from the front; every step fails on anything the writer
// above would not have made.
struct Reader {
    // The unread part of the line. Each successful step cuts off exactly what it took; a failed
    // Take leaves it unchanged.
    std::string_view rest;

    bool Take(std::string_view literal) {
        if (!rest.starts_with(literal)) return false;
        rest.remove_prefix(literal.size());
        return true;
    }

    // Exactly `count` digits.
    bool Number(size_t count, int& number) {
        // Leading zeros are allowed here because the stamp pads with them: with count 2, "07.03"
        // gives 7 and leaves ".03".
        if (rest.size() < count) return false;
        number = 0;
        for (size_t i = 0; i < count; ++i) {
            if (!IsDigit(rest[i])) return false;
            number = number * 10 + (rest[i] - '0');
        }
        rest.remove_prefix(count);
        return true;
    }

    // A count as std::to_string writes it: no sign, no leading zero.
    bool Count(int& number) {
        size_t digits = 0;
        int64_t value = 0;
        // Stops after ten digits, which int64_t holds without overflow. An eleventh digit stays in
        // `rest`, and the next Take fails on it.
        while (digits < rest.size() && IsDigit(rest[digits]) && digits < 10) {
            value = value * 10 + (rest[digits] - '0');
            ++digits;
        }
        // "0" passes, but "007" is refused because std::to_string never writes it, and 2147483648
        // is refused as past int32_t.
        if (digits == 0 || (digits > 1 && rest[0] == '0') ||
            value > std::numeric_limits<int32_t>::max())
            return false;
        number = static_cast<int>(value);
        rest.remove_prefix(digits);
        return true;
    }

    // A number as "%.1f" writes it: no sign, no leading zero, one decimal.
    bool Tenths(double& value, int64_t most) {
        size_t digits = 0;
        int64_t tenths = 0;
        // Twelve whole digits plus the decimal make at most thirteen, well inside int64_t.
        // Counting in tenths keeps the limit exact: "3.5" becomes 35, then 3.5.
        while (digits < rest.size() && IsDigit(rest[digits]) && digits < 12) {
            tenths = tenths * 10 + (rest[digits] - '0');
            ++digits;
        }
        if (digits == 0 || (digits > 1 && rest[0] == '0')) return false;
        if (digits + 2 > rest.size() || rest[digits] != '.' || !IsDigit(rest[digits + 1])) {
            return false;
        }
        tenths = tenths * 10 + (rest[digits + 1] - '0');
        // `most` is in tenths as well: 1000 allows a share of at most 100.0%.
        if (tenths > most) return false;
        value = static_cast<double>(tenths) / 10.0;
        rest.remove_prefix(digits + 2);
        return true;
    }
};

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// "dd.mm.yyyy hh:mm:ss" of a day that exists.
bool ReadTimeStamp(Reader& reader, std::tm& time) {
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (!reader.Number(2, day) || !reader.Take(".") || !reader.Number(2, month) ||
        !reader.Take(".") || !reader.Number(4, year) || !reader.Take(" ") ||
        !reader.Number(2, hour) || !reader.Take(":") || !reader.Number(2, minute) ||
        !reader.Take(":") || !reader.Number(2, second)) {
        return false;
    }
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it indexes kDays, so the index stays within 0 to 11.
    if (year < 1000 || month < 1 || month > 12 || day < 1) return false;
    // February gains a day only in leap years: 29.02.2024 passes, 29.02.2023 is refused.
    const int days = kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
    // Second 60: a leap second, as the C library may give it.
    if (day > days || hour > 23 || minute > 59 || second > 60) return false;
    // Starting from a zeroed tm leaves weekday, day of year and tm_isdst at 0, as the header
    // promises.
    time = std::tm{};
    time.tm_mday = day;
    time.tm_mon = month - 1;
    time.tm_year = year - 1900;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return true;
}

// The two run entries: the name in double quotes, then the numbers.
bool ReadRun(std::string_view text, ProtocolEntry& entry) {
    // The numbers hold no double quote: the last one closes the name.
    const size_t close = text.rfind('"');
    // close < 2 refuses both an empty name ("\"\"") and a text whose only quote is the opening
    // one.
    if (!text.starts_with('"') || close == std::string_view::npos || close < 2) return false;
    entry.kind = ProtocolKind::Run;
    entry.activity = std::string(text.substr(1, close - 1));
    Reader reader{text.substr(close + 1)};
    // Minutes of a run up to the largest time the evaluation counts.
    constexpr int64_t kMostMinuteTenths = 999'999'999'9;
    constexpr int64_t kMostPercentTenths = 1000;
    // A practice round's counts: some tasks, at most that many right.
    const auto practice = [&] {
        // The kind is set even when the counts then fail; on false the caller gets a half-filled
        // entry.
        entry.kind = ProtocolKind::Practice;
        return reader.Count(entry.tasks) && reader.Take(kTasks) && reader.Count(entry.right) &&
               entry.right <= entry.tasks && reader.Take(kRight) && reader.rest.empty();
    };
    // An aborted entry has " nach " right after the name, and a finished one has a single blank.
    entry.aborted = reader.Take(kAbortedAfter);
    if (entry.aborted) {
        // An aborted run has no grade; 0 is what the header gives for it.
        entry.grade = 0;
        if (!reader.Tenths(entry.minutes, kMostMinuteTenths) || !reader.Take(kAborted)) {
            return false;
        }
        // A share ends in "%)"; a round's counts in " richtig)".
        if (reader.rest.ends_with(kRight)) return practice();
        return reader.Tenths(entry.percent, kMostPercentTenths) && reader.Take("%)") &&
               reader.rest.empty();
    }
    if (reader.rest.ends_with(kRight)) {
        return reader.Take(" ") && reader.Tenths(entry.minutes, kMostMinuteTenths) &&
               reader.Take(kPractised) && practice();
    }
    // The grade is a single digit from 1 to 6, and the text must end exactly after "%)".
    return reader.Take(" ") && reader.Tenths(entry.minutes, kMostMinuteTenths) &&
           reader.Take(kPlayed) && reader.Number(1, entry.grade) && entry.grade >= 1 &&
           entry.grade <= 6 && reader.Take(", ") &&
           reader.Tenths(entry.percent, kMostPercentTenths) && reader.Take("%)") &&
           reader.rest.empty();
}

bool ReadEntry(std::string_view text, ProtocolEntry& entry) {
    // Clears fields left over from an earlier line, because each branch below sets only its own
    // fields.
    entry = ProtocolEntry{};
    // Only a run's text starts with a quote, so these three fixed forms cannot swallow a run line.
    if (text == kDiary) {
        entry.kind = ProtocolKind::Diary;
        return true;
    }
    if (text.starts_with(kRecord)) {
        std::string_view rest = text.substr(kRecord.size());
        entry.kind = ProtocolKind::Record;
        if (rest.empty()) return true;
        // A name between the two, not the two overlapping.
        if (!rest.starts_with(", ") || !rest.ends_with(kBeaten) ||
            rest.size() <= 2 + kBeaten.size()) {
            return false;
        }
        entry.name = std::string(rest.substr(2, rest.size() - 2 - kBeaten.size()));
        return true;
    }
    if (text.starts_with(kNameChange) && text.ends_with(kNameChanged) &&
        text.size() > kNameChange.size() + kNameChanged.size()) {
        entry.kind = ProtocolKind::NameChange;
        entry.name = std::string(text.substr(
            kNameChange.size(), text.size() - kNameChange.size() - kNameChanged.size()));
        return true;
    }
    return ReadRun(text, entry);
}
}  // namespace

std::string JournalTimeStamp(const std::tm& time) {
    char stamp[64];
    // strftime returns 0 when the text does not fit, which gives "". The stamp needs 19 chars, far
    // below 64.
    const size_t n = std::strftime(stamp, sizeof stamp, "%d.%m.%Y %H:%M:%S", &time);
    return std::string(stamp, n);
}

std::string JournalTimeStamp(std::time_t moment) {
    std::tm local{};
    // localtime_r writes into `local` instead of a shared buffer, so callers on other threads do
    // not overwrite it.
    localtime_r(&moment, &local);
    return JournalTimeStamp(local);
}

bool ParseJournalTimeStamp(std::string_view text, std::tm& time) {
    Reader reader{text};
    return ReadTimeStamp(reader, time) && reader.rest.empty();
}

// Returns the line without a line end; whoever writes it adds one.
std::string JournalLine(std::time_t moment, std::string_view entry) {
    std::string line = JournalTimeStamp(moment);
    line += ' ';
    line += entry;
    return line;
}

std::string ProtocolEntryText(const ProtocolEntry& entry) {
    // Every kind returns inside the switch; the last return is reached only by a value outside the
    // enum.
    switch (entry.kind) {
        case ProtocolKind::Run: {
            // The name is appended as it is, never used as a format.
            std::string text = "\"" + entry.activity + "\"";
            if (entry.aborted) {
                return text + std::string(kAbortedAfter) + Tenths(entry.minutes) +
                       std::string(kAborted) + Tenths(entry.percent) + "%)";
            }
            return text + " " + Tenths(entry.minutes) + std::string(kPlayed) +
                   std::to_string(entry.grade) + ", " + Tenths(entry.percent) + "%)";
        }
        case ProtocolKind::Record:
            // An empty name means the player's own record, written without the ", ... wurde
            // geschlagen" part.
            if (entry.name.empty()) return std::string(kRecord);
            return std::string(kRecord) + ", " + entry.name + std::string(kBeaten);
        case ProtocolKind::NameChange:
            return std::string(kNameChange) + entry.name + std::string(kNameChanged);
        case ProtocolKind::Diary:
            return std::string(kDiary);
        case ProtocolKind::Practice: {
            const std::string counts = std::to_string(entry.tasks) + std::string(kTasks) +
                                       std::to_string(entry.right) + std::string(kRight);
            const std::string text = "\"" + entry.activity + "\"";
            // A practice round has no share, so both forms end in the counts, which is how ReadRun
            // tells it apart.
            if (entry.aborted) {
                return text + std::string(kAbortedAfter) + Tenths(entry.minutes) +
                       std::string(kAborted) + counts;
            }
            return text + " " + Tenths(entry.minutes) + std::string(kPractised) + counts;
        }
    }
    return std::string();
}

bool TakeOneLine(std::string_view& line) {
    // CR LF is tested first so both bytes go: "a\r\n" becomes "a". "a\n\r" loses only the CR and
    // then fails below.
    if (line.ends_with("\r\n")) {
        line.remove_suffix(2);
    } else if (line.ends_with('\n') || line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    // A break still inside means the text holds more than one line.
    return line.find_first_of("\r\n") == std::string_view::npos;
}

bool ParseProtocolLine(std::string_view line, ProtocolLine& parsed) {
    // The entry must use up everything after the stamp and its single blank, because every
    // ReadEntry branch demands an empty rest.
    if (!TakeOneLine(line)) return false;
    Reader reader{line};
    return ReadTimeStamp(reader, parsed.time) && reader.Take(" ") &&
           ReadEntry(reader.rest, parsed.entry);
}
