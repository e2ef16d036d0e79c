#include "report_charts.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "report_text.h"

namespace {
// The result chart's plot area in its own units.
constexpr int kWidth = 480, kHeight = 230;
constexpr int kLeft = 62, kRight = 446, kTop = 12, kBottom = 190;
// Lower limits of grades 1 to 5 in tenths of a percent, as the evaluation
// grades a run.
constexpr int kGradeFloors[] = {900, 800, 640, 510, 300, 0};

std::string ColourHex(const PaletteEntry& colour) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    return hex;
}

int PlotY(int percentTenths) {
    return kBottom - percentTenths * (kBottom - kTop) / 1000;
}

void AppendNumber(std::string& svg, int64_t x, int64_t y) {
    svg += std::to_string(x);
    svg += ' ';
    svg += std::to_string(y);
}
}  // namespace

void AppendChartMarkers(std::string& html, const ReportPage& page) {
    html += "<svg class=\"defs\" width=\"0\" height=\"0\" aria-hidden=\"true\"><defs>";
    for (int grade = 1; grade <= 6; ++grade) {
        const std::string fill =
            page.paletteKnown ? ColourHex(page.palette[GradeMenuColour(grade)]) : "#777777";
        html += "<marker id=\"m" + std::to_string(grade) +
                "\" markerUnits=\"userSpaceOnUse\" markerWidth=\"16\" markerHeight=\"16\" "
                "refX=\"8\" refY=\"8\"><circle cx=\"8\" cy=\"8\" r=\"6\" fill=\"" +
                fill + "\" stroke=\"#222\" stroke-width=\"1.5\"/></marker>";
    }
    html += "</defs></svg>\n";
}

void AppendWeekChart(std::string& html, const PlayerReport& player, int64_t today) {
    constexpr int kChartHeight = 180, kBase = 150, kBarTop = 22, kStep = 50, kBar = 34;
    int most = 1;
    for (int week = 0; week < kReportWeeks; ++week) {
        most = std::max(most, player.weekFinished[week] + player.weekAborted[week]);
    }
    const int64_t monday = today - ((today + 3) % 7 + 7) % 7;
    html += "<svg class=\"weeks\" viewBox=\"0 0 " + std::to_string(kStep * kReportWeeks + 20) +
            " " + std::to_string(kChartHeight) +
            "\" role=\"img\" aria-label=\"Gespielt pro Woche, die letzten " +
            std::to_string(kReportWeeks) + " Wochen\">";
    html += "<line class=\"axis\" x1=\"10\" x2=\"" + std::to_string(kStep * kReportWeeks + 10) +
            "\" y1=\"" + std::to_string(kBase) + "\" y2=\"" + std::to_string(kBase) + "\"/>";
    for (int week = 0; week < kReportWeeks; ++week) {
        const int finished = player.weekFinished[week], aborted = player.weekAborted[week];
        const int x = 10 + week * kStep + (kStep - kBar) / 2;
        const int finishedHeight = finished * (kBase - kBarTop) / most;
        const int totalHeight = (finished + aborted) * (kBase - kBarTop) / most;
        const std::string bar =
            "<rect x=\"" + std::to_string(x) + "\" width=\"" + std::to_string(kBar) + "\" ";
        if (aborted > 0) {
            html += bar + "class=\"aborted\" y=\"" + std::to_string(kBase - totalHeight) +
                    "\" height=\"" + std::to_string(totalHeight - finishedHeight) + "\"/>";
        }
        if (finished > 0) {
            html += bar + "class=\"finished\" y=\"" + std::to_string(kBase - finishedHeight) +
                    "\" height=\"" + std::to_string(finishedHeight) + "\"/>";
        }
        const std::string middle = std::to_string(x + kBar / 2);
        if (finished + aborted > 0) {
            html += "<text x=\"" + middle + "\" y=\"" + std::to_string(kBase - totalHeight - 5) +
                    "\" text-anchor=\"middle\">" + std::to_string(finished + aborted) + "</text>";
        }
        // The week's Monday, "dd.mm.".
        const std::string date =
            DateText(monday - 7 * static_cast<int64_t>(kReportWeeks - 1 - week)).substr(0, 6);
        html += "<text x=\"" + middle + "\" y=\"" + std::to_string(kBase + 20) +
                "\" text-anchor=\"middle\" class=\"small\">" + date + "</text>";
    }
    html += "</svg>\n";
}

void AppendResultChart(std::string& html, const ActivityTally& tally) {
    const std::string name = HtmlText(tally.activity);
    html += "<svg class=\"results\" viewBox=\"0 0 " + std::to_string(kWidth) + " " +
            std::to_string(kHeight) + "\" role=\"img\" aria-label=\"Ergebnisse in " + name + "\">";
    // The grade bands, each labelled with its grade at the right.
    int top = 1000;
    for (int grade = 1; grade <= 6; ++grade) {
        const int floor = kGradeFloors[grade - 1];
        const int y = PlotY(floor);
        html += "<line class=\"band\" x1=\"" + std::to_string(kLeft) + "\" x2=\"" +
                std::to_string(kRight) + "\" y1=\"" + std::to_string(y) + "\" y2=\"" +
                std::to_string(y) + "\"/><text class=\"small\" x=\"" + std::to_string(kRight + 14) +
                "\" y=\"" + std::to_string((PlotY(top) + y) / 2 + 6) + "\">" +
                std::to_string(grade) + "</text>";
        top = floor;
    }
    for (const int percent : {0, 50, 100}) {
        html += "<text class=\"small\" x=\"" + std::to_string(kLeft - 6) + "\" y=\"" +
                std::to_string(PlotY(percent * 10) + 6) + "\" text-anchor=\"end\">" +
                std::to_string(percent) + " %</text>";
    }
    const ReportTime first = tally.points.front().time, last = tally.points.back().time;
    const auto plotX = [&](ReportTime time) -> int64_t {
        if (last == first) return (kLeft + kRight) / 2;
        return kLeft + 8 + (time - first) * (kRight - kLeft - 16) / (last - first);
    };
    // A faint line through the runs in their order, then the runs.
    html += "<polyline class=\"trend\" points=\"";
    for (const ChartPoint& point : tally.points) {
        AppendNumber(html, plotX(point.time), PlotY(point.percentTenths));
        html += ' ';
    }
    html += "\"/>";
    for (int grade = 1; grade <= 6; ++grade) {
        std::string path;
        for (const ChartPoint& point : tally.points) {
            if (point.grade != grade) continue;
            path += path.empty() ? "M" : "L";
            AppendNumber(path, plotX(point.time), PlotY(point.percentTenths));
        }
        if (path.empty()) continue;
        const std::string marker = "url(#m" + std::to_string(grade) + ")";
        html += "<path class=\"runs\" d=\"" + path + "\" marker-start=\"" + marker +
                "\" marker-mid=\"" + marker + "\" marker-end=\"" + marker + "\"/>";
    }
    html += "<text class=\"small\" x=\"" + std::to_string(kLeft) + "\" y=\"" +
            std::to_string(kHeight - 8) + "\">" + DateText(ReportDay(first)) + "</text>";
    if (ReportDay(last) != ReportDay(first)) {
        html += "<text class=\"small\" x=\"" + std::to_string(kRight) + "\" y=\"" +
                std::to_string(kHeight - 8) + "\" text-anchor=\"end\">" +
                DateText(ReportDay(last)) + "</text>";
    }
    html += "</svg>\n";
}
