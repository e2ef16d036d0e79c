// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The report's line readers, counting and writers on one protocol and task
// record. The input: a flag byte (bit 0: the protocol was cut), a player
// name up to the first NUL, the protocol up to the next NUL, then the task
// record. Properties:
// - every line that is not empty is a run, a known entry that is no run, or
//   one unreadable line; LF, CR LF and CR each end one line;
// - the tallies hold what the runs say (counts, best grade and percentage,
//   the points of the chart) and come in menu order, then by name;
// - the CSV is UTF-8 and reads back, RFC 4180, as one row of 9 fields per
//   tally, with the player's name and the activity in the first two and the
//   folder in the last; no field starts as a spreadsheet formula;
// - every task line that is not empty is a fact's answer, a task that is no
//   fact, or one unreadable line; the facts hold as many answers as there
//   were, and the facts CSV reads back as one row of 8 fields per asked fact;
// - the page is UTF-8 and holds no tag that the writer does not make, so no
//   name or activity from the file became markup.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "protocol_line.h"
#include "report.h"
#include "report_text.h"
#include "task_line.h"

namespace {
const int64_t kToday = ReportDayOf(2026, 12, 16);

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// RFC 4180: fields between ";", quoted ones with doubled quotes inside.
std::vector<std::vector<std::string>> ReadCsv(const std::string& csv) {
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        std::string& field = rows.back().back();
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < csv.size() && csv[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            FUZZ_CHECK(field.empty(), "a quote inside an unquoted field");
            quoted = true;
        } else if (c == ';') {
            rows.back().emplace_back();
        } else if (c == '\n') {
            rows.emplace_back(1);
        } else {
            FUZZ_CHECK(c != '\r', "a CR outside quotes");
            field += c;
        }
    }
    FUZZ_CHECK(!quoted, "an open quote at the end");
    FUZZ_CHECK(rows.back() == std::vector<std::string>(1), "no line end after the last row");
    rows.pop_back();
    return rows;
}

void CheckTags(const std::string& html) {
    static const std::set<std::string> kTags = {
        "!DOCTYPE", "html",   "head",   "meta",      "title", "style", "body",  "svg",
        "defs",     "marker", "circle", "header",    "h1",    "h2",    "h3",    "p",
        "section",  "ul",     "li",     "span",      "em",    "div",   "table", "thead",
        "tbody",    "tr",     "th",     "td",        "a",     "line",  "rect",  "text",
        "polyline", "path",   "figure", "figcaption"};
    for (size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
        size_t end = at + 1;
        if (end < html.size() && html[end] == '/') ++end;
        const size_t nameStart = end;
        while (end < html.size() && html[end] != ' ' && html[end] != '>') ++end;
        const std::string tag = html.substr(nameStart, end - nameStart);
        FUZZ_CHECK(kTags.count(tag) == 1, "a tag the writer does not make: " + FuzzQuote(tag));
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool cut = (data[0] & 1) != 0;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t nul = rest.find('\0');
    const std::string name = nul == std::string::npos ? "ANNA" : rest.substr(0, nul);
    std::string text = nul == std::string::npos ? rest : rest.substr(nul + 1);
    std::string tasks;
    if (const size_t split = text.find('\0');
        nul != std::string::npos && split != std::string::npos) {
        tasks = text.substr(split + 1);
        text.resize(split);
    }

    PlayerReport player;
    player.name = name;
    CountProtocol(text, cut, kToday, player);

    std::string_view counted = text;
    if (cut) {
        const size_t end = counted.find_first_of("\r\n");
        counted.remove_prefix(end == std::string_view::npos ? counted.size() : end + 1);
    } else if (counted.starts_with("\xEF\xBB\xBF")) {
        counted.remove_prefix(3);
    }
    // The trainer writes ASCII: a line in another encoding, or with control
    // bytes, is no line of its.
    int runs = 0, unreadable = 0;
    for (const std::string_view line : Lines(counted)) {
        if (line.empty()) continue;
        bool plain = IsValidUtf8(line);
        for (const char c : line) {
            plain = plain && (static_cast<unsigned char>(c) >= 0x20 || c == '\t') && c != 0x7F;
        }
        ProtocolLine parsed;
        if (!plain || !ParseProtocolLine(line, parsed)) {
            ++unreadable;
        } else if (parsed.entry.kind == ProtocolKind::Run) {
            ++runs;
        }
    }
    FUZZ_CHECK(player.runs == runs && player.unreadableLines == unreadable, FuzzQuote(text));
    FUZZ_CHECK(
        player.runsLast7Days <= player.runsLast30Days && player.runsLast30Days <= player.runs,
        FuzzQuote(text));

    int finished = 0, aborted = 0;
    for (size_t i = 0; i < player.activities.size(); ++i) {
        const ActivityTally& tally = player.activities[i];
        finished += tally.finished;
        aborted += tally.aborted;
        FUZZ_CHECK(tally.finished + tally.aborted > 0, tally.activity);
        FUZZ_CHECK(static_cast<int>(tally.points.size()) == tally.finished, tally.activity);
        FUZZ_CHECK(tally.finished > 0
                       ? tally.bestGrade >= 1 && tally.bestGrade <= 6 &&
                             tally.bestPercentTenths >= 0 && tally.bestPercentTenths <= 1000
                       : tally.bestGrade == 0 && tally.bestPercentTenths == -1,
                   tally.activity);
        for (const ChartPoint& point : tally.points) {
            FUZZ_CHECK(
                point.grade >= tally.bestGrade && point.percentTenths <= tally.bestPercentTenths,
                tally.activity);
        }
        if (i > 0) {
            const ActivityTally& before = player.activities[i - 1];
            const int placeBefore = MenuPlace(before.activity), place = MenuPlace(tally.activity);
            FUZZ_CHECK(
                placeBefore < place || (placeBefore == place && before.activity < tally.activity),
                before.activity + " before " + tally.activity);
        }
    }
    FUZZ_CHECK(finished + aborted == player.runs, FuzzQuote(text));

    // The name stands for the folder too: both come from file names.
    player.folder = name;
    const std::string csv = ReportCsv({player});
    FUZZ_CHECK(IsValidUtf8(csv), FuzzQuote(csv));
    const std::vector<std::vector<std::string>> rows = ReadCsv(csv);
    FUZZ_CHECK(rows.size() == player.activities.size() + 1, FuzzQuote(csv));
    const auto guarded = [](const std::string& text) {
        const bool formula =
            !text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos;
        return formula ? "'" + text : text;
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        FUZZ_CHECK(rows[i].size() == 9, FuzzQuote(csv));
        for (const std::string& field : rows[i]) {
            FUZZ_CHECK(field.empty() ||
                           std::string_view("=+-@\t\r").find(field[0]) == std::string_view::npos,
                       "a formula: " + FuzzQuote(field));
        }
        if (i == 0) continue;
        FUZZ_CHECK(rows[i][0] == guarded(ValidUtf8(name)), FuzzQuote(csv));
        FUZZ_CHECK(rows[i][1] == guarded(player.activities[i - 1].activity), FuzzQuote(csv));
        FUZZ_CHECK(rows[i][8] == guarded(ValidUtf8(name)), FuzzQuote(csv));
    }

    FactBook book = MakeFactBook(0);
    CountTaskRecord(tasks, false, book, player.facts);
    SummariseFacts(book, player.facts);
    int answers = 0, unreadableTasks = 0;
    // Task records end their lines in LF or CR LF only; a last line without
    // its end is torn, whatever it holds.
    std::string_view left = tasks;
    while (!left.empty()) {
        const size_t end = left.find('\n');
        if (end == std::string_view::npos) {
            ++unreadableTasks;
            break;
        }
        std::string_view line = left.substr(0, end);
        left.remove_prefix(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty()) continue;
        TaskLine parsed;
        Fact fact;
        if (!ParseTaskLine(line, parsed)) {
            ++unreadableTasks;
        } else if (FactOfTask(parsed, fact)) {
            ++answers;
        }
    }
    int asked = 0, askedFacts = 0;
    for (const FactTally& tally : player.facts.facts) {
        FUZZ_CHECK(tally.right <= tally.asked, FuzzQuote(tasks));
        asked += tally.asked;
        askedFacts += tally.asked > 0 ? 1 : 0;
    }
    FUZZ_CHECK(asked == answers && player.facts.unreadableLines == unreadableTasks,
               FuzzQuote(tasks));
    const std::vector<std::vector<std::string>> factRows = ReadCsv(ReportFactsCsv({player}));
    FUZZ_CHECK(static_cast<int>(factRows.size()) == askedFacts + 1, FuzzQuote(tasks));
    for (const std::vector<std::string>& row : factRows) {
        FUZZ_CHECK(row.size() == 8, FuzzQuote(tasks));
    }

    ReportPage page;
    page.paletteKnown = (data[0] & 2) != 0;
    page.today = kToday;
    const std::string html = ReportHtml({player, player}, page);
    FUZZ_CHECK(IsValidUtf8(html), FuzzQuote(name));
    CheckTags(html);
    return 0;
}
