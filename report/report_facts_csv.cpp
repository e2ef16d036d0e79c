// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Her facts as CSV for spreadsheets: one row per player and asked fact.
#include <string>

#include "report.h"
#include "report_text.h"

namespace {
// "7 x 8", "3 + 4", "14 - 6": what the task record writes, with blanks.
constexpr FactSigns kPlainSigns = {" x ", " + ", " - "};
}  // namespace

std::string ReportFactsCsv(const std::vector<PlayerReport>& players) {
    std::string csv = "Spieler;Ordner;Aufgabe;Zustand;Gefragt;Richtig;Median ms;Zuletzt\n";
    for (const PlayerReport& player : players) {
        const std::vector<FactTally>& facts = player.facts.facts;
        for (size_t index = 0; index < facts.size(); ++index) {
            const FactTally& tally = facts[index];
            if (tally.asked == 0) continue;
            AppendCsvField(csv, player.name);
            csv += ';';
            AppendCsvField(csv, player.folder);
            csv += ';';
            // "3 + 4" and "14 - 6" start with a digit: no formula to guard.
            AppendCsvField(csv, FactText(FactAt(static_cast<int32_t>(index)), kPlainSigns));
            Add(csv, {";", FactStateName(tally.state), ";", std::to_string(tally.asked), ";",
                      std::to_string(tally.right), ";",
                      tally.medianMs >= 0 ? std::to_string(tally.medianMs) : "", ";",
                      DateText(tally.lastDay), "\n"});
        }
    }
    return csv;
}
