// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The report as CSV for spreadsheets: one row per player and activity.
#include <string>

#include "report.h"
#include "report_text.h"

std::string ReportCsv(const std::vector<PlayerReport>& players) {
    std::string csv =
        "Spieler;Aktivitaet;Spiele;Abgebrochen;Bestes Ergebnis;Beste Note;Minuten;Zuletzt;"
        "Ordner\n";
    for (const PlayerReport& player : players) {
        for (const ActivityTally& tally : player.activities) {
            AppendCsvField(csv, player.name);
            csv += ';';
            AppendCsvField(csv, tally.activity);
            csv += ';' + std::to_string(tally.finished) + ';' + std::to_string(tally.aborted) + ';';
            // A practice round has no share and no grade: both fields stay empty.
            const bool graded = !tally.practice && tally.finished > 0;
            if (graded) csv += TenthsText(tally.bestPercentTenths);
            csv += ';';
            if (graded) csv += std::to_string(tally.bestGrade);
            csv +=
                ';' + TenthsText(tally.minuteTenths) + ';' + DateText(ReportDay(tally.last)) + ';';
            // Two children of one name in two folders stay apart.
            AppendCsvField(csv, player.folder);
            csv += '\n';
        }
    }
    return csv;
}
