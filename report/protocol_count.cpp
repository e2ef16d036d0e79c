// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// A protocol's lines counted per activity.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>

#include "protocol_line.h"
#include "report.h"
#include "report_text.h"

namespace {
constexpr int64_t kSecondsPerDay = 86400;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The trainer writes ASCII; a line in another encoding, or with control
// bytes in it, is no line the trainer wrote.
bool IsPlainUtf8(std::string_view line) {
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F) return false;
    }
    return IsValidUtf8(line);
}

ReportTime TimeOf(const std::tm& time) {
    return ReportDayOf(time.tm_year + 1900, time.tm_mon + 1, time.tm_mday) * kSecondsPerDay +
           time.tm_hour * 3600 + time.tm_min * 60 + time.tm_sec;
}

// Monday of the day's week; 01.01.1970 was a Thursday.
int64_t WeekStart(int64_t day) {
    const int64_t sinceMonday = ((day + 3) % 7 + 7) % 7;
    return day - sinceMonday;
}

struct Counter {
    PlayerReport& player;
    int64_t today;
    std::unordered_map<std::string, size_t> places;

    // Practice rounds keep a tally apart from graded runs of the same name, so
    // that a hand-edited protocol never mixes a share into a round's row.
    static std::string KeyOf(const std::string& activity, bool practice) {
        return (practice ? "P" : "R") + activity;
    }

    ActivityTally& TallyOf(const std::string& activity, bool practice) {
        const auto [place, added] =
            places.emplace(KeyOf(activity, practice), player.activities.size());
        if (added) {
            player.activities.emplace_back();
            player.activities.back().activity = activity;
            player.activities.back().practice = practice;
        }
        return player.activities[place->second];
    }

    void Run(const ProtocolLine& line) {
        const ProtocolEntry& entry = line.entry;
        const ReportTime time = TimeOf(line.time);
        const bool practice = entry.kind == ProtocolKind::Practice;
        ActivityTally& tally = TallyOf(entry.activity, practice);
        const auto percentTenths = static_cast<int16_t>(std::lround(entry.percent * 10));
        if (entry.aborted) {
            ++tally.aborted;
        } else {
            ++tally.finished;
        }
        if (!entry.aborted && !practice) {
            tally.bestPercentTenths = std::max<int>(tally.bestPercentTenths, percentTenths);
            tally.bestGrade =
                tally.bestGrade == 0 ? entry.grade : std::min(tally.bestGrade, entry.grade);
            tally.points.push_back({time, percentTenths, static_cast<int8_t>(entry.grade)});
        }
        tally.minuteTenths += std::llround(entry.minutes * 10);
        const bool first = tally.finished + tally.aborted == 1;
        if (first || time > tally.last) tally.last = time;
        if (player.runs == 0 || time > player.lastRun) player.lastRun = time;
        ++player.runs;

        // A run dated after today (a clock set wrong) is in no recent count.
        const int64_t day = ReportDay(time);
        if (day > today) return;
        if (day > today - 7) ++player.runsLast7Days;
        if (day > today - 30) ++player.runsLast30Days;
        if (day > today - kReportDays) {
            player.dayMinuteTenths[static_cast<size_t>(kReportDays - 1 - (today - day))] +=
                std::llround(entry.minutes * 10);
        }
        const int64_t weeksAgo = (WeekStart(today) - WeekStart(day)) / 7;
        if (weeksAgo < kReportWeeks) {
            const auto week = static_cast<size_t>(kReportWeeks - 1 - weeksAgo);
            ++(entry.aborted ? player.weekAborted : player.weekFinished)[week];
        }
    }

    void Line(std::string_view text) {
        if (text.empty()) return;
        ProtocolLine line;
        if (!IsPlainUtf8(text) || !ParseProtocolLine(text, line)) {
            ++player.unreadableLines;
            return;
        }
        // Records, name changes and diary notes are read, but are no runs.
        if (line.entry.kind == ProtocolKind::Run || line.entry.kind == ProtocolKind::Practice) {
            Run(line);
        }
        if (line.entry.kind == ProtocolKind::NameChange) {
            player.nameChanges.push_back({TimeOf(line.time), line.entry.name});
        }
    }
};
}  // namespace

int64_t ReportDay(ReportTime time) {
    return time >= 0 ? time / kSecondsPerDay : -((-time - 1) / kSecondsPerDay) - 1;
}

int64_t ReportDayOf(int year, int month, int day) {
    // Days from civil: years counted from March, so the leap day comes last.
    const int64_t y = year - (month <= 2 ? 1 : 0);
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yearOfEra = y - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void CountProtocol(std::string_view text, bool cut, int64_t today, PlayerReport& player) {
    Counter counter{player, today, {}};
    for (size_t i = 0; i < player.activities.size(); ++i) {
        counter.places.emplace(
            Counter::KeyOf(player.activities[i].activity, player.activities[i].practice), i);
    }
    if (cut) {
        // The part of a line before the cut is no entry.
        const size_t end = LineEnd(text);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    } else if (text.starts_with(kByteOrderMark)) {
        // An editor may have put one in front.
        text.remove_prefix(kByteOrderMark.size());
    }
    while (!text.empty()) {
        const size_t end = LineEnd(text);
        if (end == std::string_view::npos) {
            counter.Line(text);
            break;
        }
        counter.Line(text.substr(0, end));
        const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.remove_prefix(end + (crlf ? 2 : 1));
    }

    std::stable_sort(player.activities.begin(), player.activities.end(),
                     [](const ActivityTally& a, const ActivityTally& b) {
                         const int placeA = MenuPlace(a.activity), placeB = MenuPlace(b.activity);
                         if (placeA != placeB) return placeA < placeB;
                         return a.activity < b.activity;
                     });
    for (ActivityTally& tally : player.activities) {
        std::stable_sort(tally.points.begin(), tally.points.end(),
                         [](const ChartPoint& a, const ChartPoint& b) { return a.time < b.time; });
    }
}
