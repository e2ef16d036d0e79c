// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "report_charts.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "report_text.h"
#include "score_store.h"

namespace {
// The result chart's plot area in its own units.
constexpr int kWidth = 480, kHeight = 230;
// The plot area's edges in chart units: kTop is where 100 % lands and kBottom where 0 % lands,
// leaving room for the percent labels at the left and the grade numbers at the right.
constexpr int kLeft = 62, kRight = 446, kTop = 12, kBottom = 190;

// Maps tenths of a percent (0 to 1000) linearly onto kBottom..kTop, because SVG's y grows
// downward; integer division truncates, so 500 gives 190 - 500 * 178 / 1000 = 190 - 89 = 101.
int PlotY(int percentTenths) {
    return kBottom - percentTenths * (kBottom - kTop) / 1000;
}

std::string Number(int64_t value) {
    return std::to_string(value);
}

// Writes "x y" with no separator after it; the caller adds the space or the next path command.
void AppendPoint(std::string& svg, int64_t x, int64_t y) {
    svg += Number(x);
    svg += ' ';
    svg += Number(y);
}

void AppendLabel(std::string& svg, int64_t x, int64_t y, const char* anchor,
                 std::string_view text) {
    Add(svg, {"<text class=\"small\" x=\"", Number(x), "\" y=\"", Number(y), "\" text-anchor=\"",
              anchor, "\">", text, "</text>"});
}
}  // namespace

// Each component becomes two lowercase hex digits, so {255, 128, 0} gives "#ff8000"; the 8 bytes
// hold '#', six digits and the terminator.
std::string ColourHex(const PaletteEntry& colour) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    return hex;
}

// Weights red, green and blue by 299, 587 and 114, which sum to 1000, so `light` is a brightness
// on a 0 to 255000 scale and the threshold is 140 of 255. White gives 255000 and black text; {0,
// 0, 170} gives 19380 and white text.
const char* TextOn(const PaletteEntry& colour) {
    const int light = 299 * colour.red + 587 * colour.green + 114 * colour.blue;
    return light > 140000 ? "#000" : "#fff";
}

// Defines markers "m1" to "m6" in a zero-sized SVG; AppendResultChart refers to them as url(#mN).
// Without the page's palette, every grade gets the same fixed fill.
void AppendChartMarkers(std::string& html, const ReportPage& page) {
    html += "<svg class=\"defs\" width=\"0\" height=\"0\" aria-hidden=\"true\"><defs>";
    for (int grade = 1; grade <= 6; ++grade) {
        const std::string fill =
            page.paletteKnown ? ColourHex(page.palette[GradeColour(grade)]) : "#777777";
        // userSpaceOnUse keeps the 16-unit marker from scaling with the path's stroke width; refX
        // and refY at 8 put the circle's centre on the vertex.
        constexpr std::string_view kSize =
            "\" markerUnits=\"userSpaceOnUse\" markerWidth=\"16\" markerHeight=\"16\" "
            "refX=\"8\" refY=\"8\"><circle cx=\"8\" cy=\"8\" r=\"6\" fill=\"";
        Add(html, {"<marker id=\"m", Number(grade), kSize, fill,
                   "\" stroke=\"#222\" stroke-width=\"1.5\"/></marker>"});
    }
    html += "</defs></svg>\n";
}

// The week and day charts share their size: 400 units shown at least 304 px
// wide (the narrowest column of the page's grid), so 16-unit labels stay
// above 12 px.
constexpr int kBarWidth = 400, kBarHeight = 190, kBarBase = 160, kBarTop = 26;

void AppendWeekChart(std::string& html, const PlayerReport& player, int64_t today) {
    constexpr int kStep = 32, kBar = 22, kBarsLeft = 8;
    // Starting at 1 keeps the later divisions by `most` from dividing by zero when every week is
    // empty.
    int most = 1;
    for (int week = 0; week < kReportWeeks; ++week) {
        most = std::max(most, player.weekFinished[week] + player.weekAborted[week]);
    }
    // Steps back to the day counted as Monday, the one where day + 3 is a multiple of 7. The outer
    // "+ 7) % 7" keeps the offset in 0..6 for negative day numbers too: today = -1 gives (2 % 7 +
    // 7) % 7 = 2.
    const int64_t monday = today - ((today + 3) % 7 + 7) % 7;
    Add(html, {"<svg class=\"weeks\" viewBox=\"0 0 ", Number(kBarWidth), " ", Number(kBarHeight),
               "\" role=\"img\" aria-label=\"Gespielt pro Woche, die letzten ",
               Number(kReportWeeks), " Wochen\"><line class=\"axis\" x1=\"", Number(kBarsLeft),
               "\" x2=\"", Number(kBarsLeft + kStep * kReportWeeks), "\" y1=\"", Number(kBarBase),
               "\" y2=\"", Number(kBarBase), "\"/>"});
    for (int week = 0; week < kReportWeeks; ++week) {
        const int finished = player.weekFinished[week], aborted = player.weekAborted[week];
        // Centres the bar in its 32-unit step, an inset of (32 - 22) / 2 = 5, so week 0 starts at
        // x = 13.
        const int x = kBarsLeft + week * kStep + (kStep - kBar) / 2;
        // Both heights are scaled from the same base, so the aborted part sits exactly on top of
        // the finished part. With most = 10, 3 finished and 2 aborted: finished 3 * 134 / 10 = 40,
        // total 5 * 134 / 10 = 67, aborted rect 27 high starting at y = 93.
        const int finishedHeight = finished * (kBarBase - kBarTop) / most;
        const int totalHeight = (finished + aborted) * (kBarBase - kBarTop) / most;
        if (aborted > 0) {
            Add(html, {"<rect class=\"aborted\" x=\"", Number(x), "\" width=\"", Number(kBar),
                       "\" y=\"", Number(kBarBase - totalHeight), "\" height=\"",
                       Number(totalHeight - finishedHeight), "\"/>"});
        }
        if (finished > 0) {
            Add(html, {"<rect class=\"finished\" x=\"", Number(x), "\" width=\"", Number(kBar),
                       "\" y=\"", Number(kBarBase - finishedHeight), "\" height=\"",
                       Number(finishedHeight), "\"/>"});
        }
        const int middle = x + kBar / 2;
        if (finished + aborted > 0) {
            // The run count sits 5 units above the top of the stack; an empty week gets no number.
            Add(html, {"<text x=\"", Number(middle), "\" y=\"", Number(kBarBase - totalHeight - 5),
                       "\" text-anchor=\"middle\">", Number(finished + aborted), "</text>"});
        }
        // Every third week's Monday, "dd.mm.", the current week's among them.
        if ((kReportWeeks - 1 - week) % 3 == 0) {
            // The week's Monday lies kReportWeeks - 1 - week weeks before the current one; its
            // first six characters are kept.
            const std::string date =
                DateText(monday - 7 * static_cast<int64_t>(kReportWeeks - 1 - week)).substr(0, 6);
            // The last one ends with its bar, inside the picture.
            const bool last = week == kReportWeeks - 1;
            // Right-aligning the last label to its bar's right edge keeps it inside the viewBox.
            AppendLabel(html, last ? x + kBar : middle, kBarBase + 22, last ? "end" : "middle",
                        date);
        }
    }
    html += "</svg>\n";
}

void AppendDayChart(std::string& html, const PlayerReport& player, int64_t today) {
    constexpr int kStep = 12, kBar = 9, kBarsLeft = 28;
    int64_t most = 10;  // a tenth of a minute's bar never fills the chart
    for (const int64_t tenths : player.dayMinuteTenths) most = std::max(most, tenths);
    Add(html, {"<svg class=\"days\" viewBox=\"0 0 ",
               Number(kBarWidth),
               " ",
               Number(kBarHeight),
               "\" role=\"img\" aria-label=\"Minuten pro Tag, die letzten ",
               Number(kReportDays),
               " Tage\"><line class=\"axis\" x1=\"",
               Number(kBarsLeft),
               "\" x2=\"",
               Number(kBarsLeft + kStep * kReportDays),
               "\" y1=\"",
               Number(kBarBase),
               "\" y2=\"",
               Number(kBarBase),
               "\"/><line class=\"band\" x1=\"",
               Number(kBarsLeft),
               "\" x2=\"",
               Number(kBarsLeft + kStep * kReportDays),
               "\" y1=\"",
               Number(kBarTop),
               "\" y2=\"",
               Number(kBarTop),
               "\"/>"});
    // The band at kBarTop marks the height of the largest day, and this label gives that day's
    // minutes.
    AppendLabel(html, kBarsLeft, kBarTop - 8, "start", TenthsText(most) + " Min.");
    for (int day = 0; day < kReportDays; ++day) {
        const int64_t tenths = player.dayMinuteTenths[day];
        const int x = kBarsLeft + day * kStep + (kStep - kBar) / 2;
        // The last day index is today; each earlier index is one more day back.
        const std::string date = DateText(today - (kReportDays - 1 - day));
        if (tenths > 0) {
            // Any day with time played shows at least a 1-unit bar: with most = 600, 2 tenths
            // scale to 2 * 134 / 600 = 0, which becomes 1.
            const int64_t height = std::max<int64_t>(1, tenths * (kBarBase - kBarTop) / most);
            Add(html, {"<rect class=\"minutes\" x=\"", Number(x), "\" width=\"", Number(kBar),
                       "\" y=\"", Number(kBarBase - height), "\" height=\"", Number(height),
                       "\"><title>", date, ": ", TenthsText(tenths), " Minuten</title></rect>"});
        }
        // Every seventh day, today among them.
        if ((kReportDays - 1 - day) % 7 == 0) {
            const bool last = day == kReportDays - 1;
            // As in the week chart, the final label is right-aligned to its bar's edge so it stays
            // in the picture.
            AppendLabel(html, last ? x + kBar : x + kBar / 2, kBarBase + 22,
                        last ? "end" : "middle", date.substr(0, 6));
        }
    }
    html += "</svg>\n";
}

void AppendResultChart(std::string& html, const ActivityTally& tally) {
    Add(html, {"<svg class=\"results\" viewBox=\"0 0 ", Number(kWidth), " ", Number(kHeight),
               "\" role=\"img\" aria-label=\"Ergebnisse in ", HtmlText(tally.activity), "\">"});
    // The grade bands, each labelled with its grade at the right.
    int top = 1000;
    for (int grade = 1; grade <= 6; ++grade) {
        // Draws a band at each grade's floor. The grade number goes midway between this floor and
        // the one above (100 % for grade 1), shifted down 6 units so the text centres on that
        // middle.
        const int floor = kGradeMinimumPercent[static_cast<size_t>(grade - 1)] * 10;
        const std::string y = Number(PlotY(floor));
        Add(html, {"<line class=\"band\" x1=\"", Number(kLeft), "\" x2=\"", Number(kRight),
                   "\" y1=\"", y, "\" y2=\"", y, "\"/>"});
        AppendLabel(html, kRight + 14, (PlotY(top) + PlotY(floor)) / 2 + 6, "start", Number(grade));
        top = floor;
    }
    for (const int percent : {0, 50, 100}) {
        AppendLabel(html, kLeft - 6, PlotY(percent * 10) + 6, "end", Number(percent) + " %");
    }
    // front() and back() need at least one point, so an empty tally must not reach this function.
    const ReportTime first = tally.points.front().time, last = tally.points.back().time;
    const auto plotX = [&](ReportTime time) -> int64_t {
        // All runs at one time would divide by zero below; they go to the centre instead.
        if (last == first) return (kLeft + kRight) / 2;
        // Spreads the times over the plot with an 8-unit inset on each side: the span is 446 - 62
        // - 16 = 368 units, so a time halfway between first and last lands at 70 + 184 = 254.
        return kLeft + 8 + (time - first) * (kRight - kLeft - 16) / (last - first);
    };
    // A faint line through the runs in their order, then the runs.
    html += "<polyline class=\"trend\" points=\"";
    for (const ChartPoint& point : tally.points) {
        AppendPoint(html, plotX(point.time), PlotY(point.percentTenths));
        html += ' ';
    }
    html += "\"/>";
    // One path per grade joins that grade's points in tally order. The start, mid and end markers
    // put a circle in the grade's colour on every point of the path.
    for (int grade = 1; grade <= 6; ++grade) {
        std::string path;
        for (const ChartPoint& point : tally.points) {
            if (point.grade != grade) continue;
            path += path.empty() ? "M" : "L";
            AppendPoint(path, plotX(point.time), PlotY(point.percentTenths));
        }
        // A grade with no runs emits no path.
        if (path.empty()) continue;
        const std::string marker = "url(#m" + Number(grade) + ")";
        Add(html, {"<path class=\"runs\" d=\"", path, "\" marker-start=\"", marker,
                   "\" marker-mid=\"", marker, "\" marker-end=\"", marker, "\"/>"});
    }
    AppendLabel(html, kLeft, kHeight - 8, "start", DateText(ReportDay(first)));
    // A second date label is added only when the runs span more than one day.
    if (ReportDay(last) != ReportDay(first)) {
        AppendLabel(html, kRight, kHeight - 8, "end", DateText(ReportDay(last)));
    }
    html += "</svg>\n";
}
