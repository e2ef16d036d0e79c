// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The report as CSV for spreadsheets: one row per player and activity.
#include <string>
#include <string_view>

#include "report.h"
#include "report_text.h"

namespace {
// A field holding the separator, a quote or a line end is quoted, its quotes
// doubled.
void AppendField(std::string& csv, std::string_view field) {
    const std::string text = ValidUtf8(field);
    if (text.find_first_of(";\"\r\n") == std::string::npos) {
        csv += text;
        return;
    }
    csv += '"';
    for (const char c : text) {
        if (c == '"') csv += '"';
        csv += c;
    }
    csv += '"';
}
}  // namespace

std::string ReportCsv(const std::vector<PlayerReport>& players) {
    std::string csv =
        "Spieler;Aktivitaet;Spiele;Abgebrochen;Bestes Ergebnis;Beste Note;Minuten;Zuletzt\n";
    for (const PlayerReport& player : players) {
        for (const ActivityTally& tally : player.activities) {
            AppendField(csv, player.name);
            csv += ';';
            AppendField(csv, tally.activity);
            csv += ';' + std::to_string(tally.finished) + ';' + std::to_string(tally.aborted) + ';';
            if (tally.finished > 0) csv += TenthsText(tally.bestPercentTenths);
            csv += ';';
            if (tally.finished > 0) csv += std::to_string(tally.bestGrade);
            csv +=
                ';' + TenthsText(tally.minuteTenths) + ';' + DateText(ReportDay(tally.last)) + '\n';
        }
    }
    return csv;
}
