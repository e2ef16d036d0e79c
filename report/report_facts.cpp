// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// A task record's lines read into her facts, and what the page and the
// facts CSV show of them.
#include <algorithm>
#include <string>
#include <string_view>

#include "report.h"
#include "report_text.h"
#include "task_line.h"

void CountTaskRecord(std::string_view text, bool cut, FactBook& book, PlayerFacts& facts) {
    facts.recorded = true;
    facts.cut = facts.cut || cut;
    facts.unreadableLines += static_cast<int>(
        ForEachTaskLine(text, cut, [&book](const TaskLine& line) { AddTaskLine(book, line); }));
}

void SummariseFacts(const FactBook& book, PlayerFacts& facts) {
    facts.facts.assign(static_cast<size_t>(kFactCount), FactTally{});
    facts.practised = book.practised;
    facts.wrong.clear();
    for (int32_t index = 0; index < kFactCount; ++index) {
        const FactRecord& record = book.facts[static_cast<size_t>(index)];
        FactTally& tally = facts.facts[static_cast<size_t>(index)];
        tally.state = StateOf(record);
        tally.asked = record.asked;
        tally.right = record.right;
        if (record.asked == 0) continue;
        tally.medianMs = MedianMilliseconds(record);
        tally.lastDay = ReportDayOf(record.lastTime.tm_year + 1900, record.lastTime.tm_mon + 1,
                                    record.lastTime.tm_mday);
        for (const FactWrongAnswer& wrong : record.wrongAnswers) {
            facts.wrong.push_back({FactAt(index), wrong.typed, wrong.count});
        }
    }
    // Most frequent first; of equal counts, in the grids' order.
    std::stable_sort(
        facts.wrong.begin(), facts.wrong.end(),
        [](const FrequentWrong& a, const FrequentWrong& b) { return a.count > b.count; });
    if (facts.wrong.size() > kShownWrongAnswers) facts.wrong.resize(kShownWrongAnswers);
}
