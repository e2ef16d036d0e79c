// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The page's pictures, as inline SVG: practice per week and per day, and each
// activity's results over time. Their labels stay at 11 px or more on a
// phone 390 px wide.
#pragma once

#include <string>

#include "report.h"

// "#rrggbb" of a palette colour, and black or white, whichever reads better
// on it.
std::string ColourHex(const PaletteEntry& colour);
const char* TextOn(const PaletteEntry& colour);

// Her facts: a line per family, her most frequent wrong answers, and a grid
// per family she practised (the times table always), each fact in its
// state's colour with a title that says how often and how fast.
void AppendFacts(std::string& html, const PlayerReport& player, const ReportPage& page);

// The markers of the result charts, one per grade, in the page's colours;
// once per page, before the first chart.
void AppendChartMarkers(std::string& html, const ReportPage& page);
// Runs per week of the last kReportWeeks weeks, finished and aborted stacked.
void AppendWeekChart(std::string& html, const PlayerReport& player, int64_t today);
// Minutes played on each of the last kReportDays days, today last.
void AppendDayChart(std::string& html, const PlayerReport& player, int64_t today);
// Every finished run's percentage over time, each point in its grade's colour.
void AppendResultChart(std::string& html, const ActivityTally& tally);
