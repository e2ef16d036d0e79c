// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The page's pictures, as inline SVG: practice per week and per day, and each
// activity's results over time. Their labels stay at 11 px or more on a
// phone 390 px wide.
#pragma once

#include <string>

#include "report.h"

// The markers of the result charts, one per grade, in the page's colours;
// once per page, before the first chart.
void AppendChartMarkers(std::string& html, const ReportPage& page);
// Runs per week of the last kReportWeeks weeks, finished and aborted stacked.
void AppendWeekChart(std::string& html, const PlayerReport& player, int64_t today);
// Minutes played on each of the last kReportDays days, today last.
void AppendDayChart(std::string& html, const PlayerReport& player, int64_t today);
// Every finished run's percentage over time, each point in its grade's colour.
void AppendResultChart(std::string& html, const ActivityTally& tally);
