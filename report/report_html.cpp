// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The report as one HTML page: inline CSS and SVG, no script, German.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "report.h"
#include "report_charts.h"
#include "report_text.h"
#include "score_store.h"

namespace {
// Builds the whole report as one HTML string with its stylesheet, colours and charts inline.
// ReportHtml writes, in this order: the fixed stylesheet plus the grade colours ChipStyle derives
// from the page's palette, the chart markers, a header with each skipped folder, the legend, a
// class overview when there is more than one player, then one section per player. Overview row i
// links to "#p" followed by i + 1, the same id AppendPlayer gives player i's section. Text taken
// from the data passes through HtmlText (or FolderText, which uses it) before it is added. The
// print rules put each player's section on a new A4 page.
const char* const kStyle = R"(
*{box-sizing:border-box}
body{font-family:"DejaVu Sans",Verdana,sans-serif;color:#1a1a1a;background:#fff;margin:0 auto;
max-width:70rem;padding:1rem;line-height:1.45}
h1{font-size:1.6rem;margin:0 0 .2rem}h1,h2,h3,figcaption{overflow-wrap:anywhere}h2{font-size:1.3rem;margin:2rem 0 .3rem;
border-bottom:2px solid #ccc}h3{font-size:1.05rem;margin:1.2rem 0 .4rem}
.meta,.folder{color:#555;margin:.1rem 0}.folder{font-size:.85rem;overflow-wrap:anywhere}
.warn{background:#fff4d6;border-left:4px solid #c90;padding:.3rem .6rem}
.scroll{overflow-x:auto;max-width:100%}
table{border-collapse:collapse;font-variant-numeric:tabular-nums}
th,td{padding:.25rem .45rem;border-bottom:1px solid #ddd;text-align:right;white-space:nowrap}
th{font-weight:600;background:#f3f3f3}th:first-child,td:first-child{text-align:left}
td.name{white-space:normal;min-width:7rem}
.acts th{white-space:normal;vertical-align:bottom}.acts td:first-child{white-space:normal;min-width:6.5rem}
.acts td:first-child,.acts th:first-child{position:sticky;left:0;background:#fff}.acts th:first-child{background:#f3f3f3}
.acts td.grade{text-align:center}
.class th.act{writing-mode:vertical-rl;transform:rotate(180deg);text-align:left;
font-weight:normal;font-size:.8rem;padding:.4rem .1rem;vertical-align:bottom}
.class td.grade{text-align:center;padding:.15rem .1rem}.class .chip{min-width:1.5em;font-size:.85rem}
.class td:first-child,.class th:first-child{position:sticky;left:0;background:#fff}
.class th:first-child{background:#f3f3f3}
.chip{display:inline-block;min-width:1.7em;padding:0 .25em;border-radius:.25em;text-align:center;
font-weight:700;border:1px solid #444;-webkit-print-color-adjust:exact;print-color-adjust:exact}
.none{border:1px dashed #999;color:#999;font-weight:400}
.legend ul{list-style:none;padding:0;margin:.3rem 0;display:flex;flex-wrap:wrap;gap:.3rem 1.2rem}
.charts{display:grid;grid-template-columns:repeat(auto-fill,minmax(19rem,1fr));gap:.8rem 1.2rem}
figure{margin:0;break-inside:avoid}figcaption{font-weight:600;font-size:.95rem}
svg{display:block;width:100%;height:auto}svg.defs{position:absolute}
svg text{font-size:16px;fill:#333}svg text.small{font-size:16px;fill:#555}svg.results text.small{font-size:19px}
.axis{stroke:#888;stroke-width:1.5}.band{stroke:#ddd;stroke-width:1}
.finished,.minutes{fill:#3465a4;background:#3465a4}.aborted{fill:#c4c4c4;background:#c4c4c4}.trend{fill:none;stroke:#aaa;stroke-width:1.2}
.runs{fill:none;stroke:none}
.grids{display:grid;gap:.8rem 1.2rem}svg.grid{max-width:34rem}svg.grid text{font-size:16px}
svg.grid.wide{max-width:50rem}svg.grid.wide text{font-size:21px}svg.grid text.label{fill:#555}.facts{margin:.3rem 0;padding-left:1.2rem}
.key{display:inline-block;width:.9em;height:.9em;vertical-align:-.1em;border:0;
-webkit-print-color-adjust:exact;print-color-adjust:exact}
@page{size:A4;margin:12mm}
@media print{body{max-width:none;padding:0;font-size:10pt}.scroll{overflow:visible}
section.player{break-before:page}h2{margin-top:0}.class table{font-size:7.5pt}
.class th.act{font-size:7pt}.charts{grid-template-columns:repeat(3,1fr)}}
)";

// The grade chips: a grade's chip has the menu's colour of that grade; an
// activity never finished blinks in the menu, here it is striped with the
// two colours it blinks between.
std::string ChipStyle(const ReportPage& page) {
    // Without a known palette no g1 to g6 colours are written, so every grade chip shows only the
    // plain .chip border, and the never-finished chip is told apart by its dashed border alone.
    if (!page.paletteKnown) return ".g0{border-style:dashed}";
    std::string css;
    for (int grade = 1; grade <= 6; ++grade) {
        // GradeColour gives the palette index of a grade's menu colour; it is used directly as an
        // index into the 16 entries.
        const PaletteEntry& colour = page.palette[GradeColour(grade)];
        css += ".g" + std::to_string(grade) + "{background:" + ColourHex(colour) +
               ";color:" + TextOn(colour) + "}";
    }
    // The never-finished colour is found by negating GradeColour(0); it is striped with palette
    // entry 14, and the text colour is chosen against the second stripe.
    const PaletteEntry& low = page.palette[-GradeColour(0)];
    const PaletteEntry& high = page.palette[14];
    // Stripes at 135 degrees: 0.3em of the first colour, then 0.3em of the second, repeating.
    css += ".g0{background:repeating-linear-gradient(135deg," + ColourHex(low) + " 0 .3em," +
           ColourHex(high) + " .3em .6em);color:" + TextOn(high) + "}";
    return css;
}

// `text` is inserted without escaping, so callers pass only digits or HTML entities.
std::string Chip(int grade, const char* text) {
    return "<span class=\"chip g" + std::to_string(grade) + "\">" + text + "</span>";
}

// Three cases: no tally means never tried (grey dot, class none); a tally with no finished game
// means started but never finished (striped g0 chip with a dash); otherwise the best grade in its
// own colour.
std::string GradeChip(const ActivityTally* tally) {
    if (tally == nullptr) return "<span class=\"chip none\">&middot;</span>";
    if (tally->finished == 0) return Chip(0, "&ndash;");
    return Chip(tally->bestGrade, std::to_string(tally->bestGrade).c_str());
}

// Practice tallies are skipped, so an activity played only as practice counts as never tried.
// Returns the first match, or nullptr.
const ActivityTally* FindTally(const PlayerReport& player, std::string_view activity) {
    for (const ActivityTally& tally : player.activities) {
        if (!tally.practice && tally.activity == activity) return &tally;
    }
    return nullptr;
}

// A folder's path may break after each "/" on a narrow screen.
std::string FolderText(const std::string& folder) {
    // Escaping comes first, so the inserted <wbr> tags stay markup; HtmlText leaves '/' as it is.
    // Example: "/home/a" becomes "/<wbr>home/<wbr>a".
    std::string html;
    for (const char c : HtmlText(folder)) {
        html += c;
        if (c == '/') html += "<wbr>";
    }
    return html;
}

// "1 Spiel", "2 Spiele".
std::string Counted(int count, const char* one, const char* many) {
    // Only a count of exactly 1 takes the singular: 0 gives "0 Spiele".
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string LastPlayed(const PlayerReport& player) {
    // With no runs there is no last day to show, so a dash stands instead.
    return player.runs > 0 ? DateText(ReportDay(player.lastRun)) : "&ndash;";
}

void AppendLegend(std::string& html) {
    // The legend uses the same g classes as the tables, so its chips take the same palette
    // colours.
    html += "<section class=\"legend\"><h2>So lesen Sie den Bericht</h2><ul>";
    html += "<li>" + Chip(1, "1") + " Note 1</li><li>" + Chip(2, "2") + " Note 2</li><li>" +
            Chip(3, "3") + " " + Chip(4, "4") + " Note 3 oder 4</li><li>" + Chip(5, "5") + " " +
            Chip(6, "6") + " Note 5 oder 6</li><li>" + Chip(0, "&ndash;") +
            " angefangen, nie beendet</li><li><span class=\"chip none\">&middot;</span>"
            " noch nie versucht</li></ul>";
    html +=
        "<p>Die Farben sind die des Hauptmen&uuml;s im Spiel: jede &Uuml;bung zeigt die beste "
        "Note (1 sehr gut bis 6 ungen&uuml;gend), die das Kind darin erreicht hat. Eine "
        "&Uuml;bung, die es noch nie zu Ende gespielt hat, blinkt im Men&uuml; braun und gelb; "
        "hier ist sie gestreift. <em>Spiele</em> sind beendete Runden, <em>abgebrochen</em> die "
        "vorzeitig beendeten; beide z&auml;hlen als ge&uuml;bt.</p></section>\n";
}

// "41/66": her times-table facts that are sicher, of all 66.
std::string SafeFacts(const PlayerReport& player) {
    // No facts at all gives a dash. Otherwise only the times-table slice is counted:
    // kTimesFactCount entries starting at FamilyFirstIndex(kTimes), so `facts` must reach at least
    // that far.
    if (player.facts.facts.empty()) return "&ndash;";
    int safe = 0;
    const int32_t first = FamilyFirstIndex(FactFamily::kTimes);
    for (int32_t i = first; i < first + kTimesFactCount; ++i) {
        if (player.facts.facts[static_cast<size_t>(i)].state == FactState::kSicher) ++safe;
    }
    return std::to_string(safe) + "/" + std::to_string(kTimesFactCount);
}

// A name change from one child of a folder to another: one account that
// several children share (siblings), or a child renamed. Its names are no
// class.
bool LinkedByNameChange(const std::vector<PlayerReport>& players) {
    // A change whose new name is the player's own name is that protocol's own record of the rename
    // and is skipped. True as soon as a change names another player of the same folder; the
    // heading then drops "Klassen".
    for (const PlayerReport& player : players) {
        for (const NameChange& change : player.nameChanges) {
            if (change.to == player.name) continue;
            for (const PlayerReport& other : players) {
                if (other.folder == player.folder && other.name == change.to) return true;
            }
        }
    }
    return false;
}

void AppendClassOverview(std::string& html, const std::vector<PlayerReport>& players,
                         const ReportPage& page) {
    Add(html, {"<section class=\"class\"><h2>",
               LinkedByNameChange(players) ? "&Uuml;bersicht" : "Klassen&uuml;bersicht",
               "</h2><div class=\"scroll\"><table><thead><tr><th>Kind</th><th>zuletzt</th>"
               "<th>7&nbsp;Tage</th><th>30&nbsp;Tage</th><th>Fakten sicher</th>"});
    // One column per scored activity, in kScoredActivities order; the row loop below walks the
    // same list, so the cells line up with these headers.
    for (const char* activity : kScoredActivities) {
        html += "<th class=\"act\">" + HtmlText(activity) + "</th>";
    }
    html += "</tr></thead><tbody>\n";
    // The anchor i + 1 matches the section id AppendPlayer gives the same index.
    for (size_t i = 0; i < players.size(); ++i) {
        const PlayerReport& player = players[i];
        html += "<tr><td class=\"name\"><a href=\"#p" + std::to_string(i + 1) + "\">" +
                HtmlText(player.name) + "</a>";
        // The folder is shown only when the page spans more than one data folder.
        if (page.folders > 1)
            html += "<div class=\"folder\">" + FolderText(player.folder) + "</div>";
        html += "</td><td>" + LastPlayed(player) + "</td><td>" +
                std::to_string(player.runsLast7Days) + "</td><td>" +
                std::to_string(player.runsLast30Days) + "</td><td>" + SafeFacts(player) + "</td>";
        for (const char* activity : kScoredActivities) {
            html += "<td class=\"grade\">" + GradeChip(FindTally(player, activity)) + "</td>";
        }
        html += "</tr>\n";
    }
    html +=
        "</tbody></table></div><p class=\"meta\">7 und 30 Tage: gespielte Runden, beendet "
        "oder abgebrochen, bis heute. Fakten sicher: Aufgaben des Einmaleins, die das Kind "
        "oft und schnell richtig l&ouml;st, von allen 66.</p></section>\n";
}

// The grade of the newest point. The cast through unsigned char keeps a grade stored in a plain
// char from turning negative. No point gives an empty cell.
std::string LatestGradeChip(const ActivityTally& tally) {
    if (tally.points.empty()) return "";
    const int grade = static_cast<unsigned char>(tally.points.back().grade);
    return Chip(grade, std::to_string(grade).c_str());
}

// The grades first, so that a phone shows them beside the activity without
// scrolling sideways.
void AppendActivityTable(std::string& html, const PlayerReport& player) {
    html +=
        "<h3>&Uuml;bungen</h3><div class=\"scroll\"><table class=\"acts\"><thead><tr>"
        "<th>&Uuml;bung</th><th>beste Note</th><th>letzte Note</th><th>Spiele</th>"
        "<th>abgebrochen</th><th>bestes Ergebnis</th><th>Minuten</th><th>zuletzt</th>"
        "<th>Rekord</th></tr></thead><tbody>\n";
    // Rows follow player.activities, practice rounds included.
    for (const ActivityTally& tally : player.activities) {
        // A practice round has no grade and no share: its cells stay empty.
        const bool graded = !tally.practice;
        html +=
            "<tr><td>" + HtmlText(tally.activity) + "</td><td class=\"grade\">" +
            (graded ? GradeChip(&tally) : "") + "</td><td class=\"grade\">" +
            LatestGradeChip(tally) + "</td><td>" + std::to_string(tally.finished) + "</td><td>" +
            std::to_string(tally.aborted) + "</td><td>" +
            (graded && tally.finished > 0 ? TenthsText(tally.bestPercentTenths) + "&nbsp;%" : "") +
            "</td><td>" + TenthsText(tally.minuteTenths) + "</td><td>" +
            DateText(ReportDay(tally.last)) + "</td><td>" +
            (tally.recordSeconds > 0 ? std::to_string(tally.recordSeconds) + "&nbsp;s" : "") +
            "</td></tr>\n";
    }
    html += "</tbody></table></div>\n";
}

// One name change as it is shown on a player's page.
struct ShownChange {
    ReportTime time;
    std::string from, to;  // `from` "" when only the new name's protocol tells
};

// The name changes that concern the player: from its own protocol, and those
// of the folder's other children that name it. The trainer writes a change
// into the old and the new name's protocol; the old one's line, which knows
// both names, stands for the new one's of the same minute.
std::vector<ShownChange> ChangesOf(const std::vector<PlayerReport>& players,
                                   const PlayerReport& player) {
    // Own changes are always taken; another child's change is taken only when it renames that
    // child to this player. A change to the protocol's own name becomes a lone entry with an empty
    // `from`.
    std::vector<ShownChange> changes;
    for (const PlayerReport& other : players) {
        if (other.folder != player.folder) continue;
        // Players are compared by address, so two entries with the same name and folder stay
        // apart.
        const bool own = &other == &player;
        for (const NameChange& change : other.nameChanges) {
            if (change.to == other.name) {
                if (own) changes.push_back({change.time, "", change.to});
            } else if (own || change.to == player.name) {
                changes.push_back({change.time, other.name, change.to});
            }
        }
    }
    // A lone entry is dropped when a full entry with the same new name lies at most 60 apart in
    // either direction. Example: A renamed to B; for player B, A's protocol gives {t, "A", "B"}
    // and B's own gives {t, "", "B"}; only "von A auf B" remains.
    std::erase_if(changes, [&](const ShownChange& lone) {
        return lone.from.empty() &&
               std::any_of(changes.begin(), changes.end(), [&](const ShownChange& known) {
                   return !known.from.empty() && known.to == lone.to &&
                          known.time - lone.time <= 60 && lone.time - known.time <= 60;
               });
    });
    // Stable sort, so entries of equal time keep the order in which they were collected.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const ShownChange& a, const ShownChange& b) { return a.time < b.time; });
    return changes;
}

void AppendNameChanges(std::string& html, const std::vector<ShownChange>& changes) {
    html += "<h3>Namenswechsel</h3><ul class=\"changes\">";
    for (const ShownChange& change : changes) {
        // A lone entry has no old name and reads "Name auf X geändert".
        Add(html, {"<li>", DateText(ReportDay(change.time)), ": Name ",
                   change.from.empty() ? "" : "von " + HtmlText(change.from) + " ", "auf ",
                   HtmlText(change.to), " ge&auml;ndert</li>"});
    }
    html +=
        "</ul><p class=\"meta\">Jeder Name steht hier f&uuml;r sich, auch wenn sich "
        "Geschwister ein Konto teilen.</p>";
}

void AppendPlayer(std::string& html, const std::vector<PlayerReport>& players, size_t index,
                  const ReportPage& page) {
    // The section id "p" + index + 1 is the target of the class overview's link.
    const PlayerReport& player = players[index];
    html += "<section class=\"player\" id=\"p" + std::to_string(index + 1) + "\"><h2>" +
            HtmlText(player.name) + "</h2>";
    if (page.folders > 1) html += "<p class=\"folder\">" + FolderText(player.folder) + "</p>";
    const std::vector<ShownChange> changes = ChangesOf(players, player);
    // For an unreadable protocol only the reason and any name changes are shown; the early return
    // skips every figure, since nothing was counted.
    if (!player.readable) {
        html += "<p class=\"warn\">Das Protokoll konnte nicht gelesen werden: " +
                HtmlText(player.problem) + ".</p>";
        if (!changes.empty()) AppendNameChanges(html, changes);
        html += "</section>\n";
        return;
    }
    // These totals add practice tallies too, unlike the grade columns.
    int finished = 0, aborted = 0;
    int64_t minuteTenths = 0;
    for (const ActivityTally& tally : player.activities) {
        finished += tally.finished;
        aborted += tally.aborted;
        minuteTenths += tally.minuteTenths;
    }
    Add(html,
        {"<p>", Counted(finished, "Spiel", "Spiele"), " beendet, ", std::to_string(aborted),
         " abgebrochen, ", TenthsText(minuteTenths), " Minuten ge&uuml;bt; zuletzt am ",
         LastPlayed(player), ". In den letzten 7 Tagen ", std::to_string(player.runsLast7Days),
         ", in den letzten 30 Tagen ", Counted(player.runsLast30Days, "Runde", "Runden"), ".</p>"});
    AppendReadWarnings(
        html, player.unreadableLines, "Nicht lesbare Zeilen im Protokoll: ", player.cut,
        "Das Protokoll ist sehr lang: gelesen wurden nur seine neuesten Eintr&auml;ge.");
    if (!changes.empty()) AppendNameChanges(html, changes);
    html += "<div class=\"charts\"><figure><figcaption>Gespielt pro Woche</figcaption>";
    AppendWeekChart(html, player, page.today);
    html +=
        "<p class=\"meta\"><span class=\"key finished\"></span> beendet &nbsp; "
        "<span class=\"key aborted\"></span> abgebrochen &nbsp; (Wochen ab Montag)</p></figure>"
        "<figure><figcaption>Minuten pro Tag, letzte 30 Tage</figcaption>";
    AppendDayChart(html, player, page.today);
    // Minutes of the day chart's days; `days` counts only days with any time. The average is
    // rounded half up over kReportDays: with 30 days, 305 tenths gives (305 + 15) / 30 = 10, shown
    // as "1,0".
    int64_t recentTenths = 0;
    int days = 0;
    for (const int64_t tenths : player.dayMinuteTenths) {
        recentTenths += tenths;
        days += tenths > 0 ? 1 : 0;
    }
    Add(html, {"<p class=\"meta\">", TenthsText(recentTenths), " Minuten an ",
               Counted(days, "Tag", "Tagen"), ", im Schnitt ",
               TenthsText((recentTenths + kReportDays / 2) / kReportDays),
               " Minuten pro Tag</p></figure></div>"});
    if (!player.activities.empty()) AppendActivityTable(html, player);
    AppendFacts(html, player, page);
    // The heading and opening div are written once, before the first activity with points; the div
    // is closed only if it was opened.
    bool anyChart = false;
    for (const ActivityTally& tally : player.activities) {
        if (tally.points.empty()) continue;
        if (!anyChart) {
            html +=
                "<h3>Ergebnisse im Verlauf</h3><p class=\"meta\">Jeder Punkt ist ein "
                "beendetes Spiel, in der Farbe seiner Note; rechts die Notenstufen.</p>"
                "<div class=\"charts\">";
            anyChart = true;
        }
        html += "<figure><figcaption>" + HtmlText(tally.activity) + "</figcaption>";
        AppendResultChart(html, tally);
        html += "</figure>\n";
    }
    if (anyChart) html += "</div>";
    // Scored activities without a graded tally, joined with commas in menu order.
    std::string never;
    for (const char* activity : kScoredActivities) {
        if (FindTally(player, activity) != nullptr) continue;
        never += (never.empty() ? "" : ", ") + HtmlText(activity);
    }
    html += "<h3>Noch nie versucht</h3><p>" +
            (never.empty() ? std::string("Alle &Uuml;bungen wurden schon versucht.") : never) +
            "</p></section>\n";
}
}  // namespace

// The players are shown in the order given; their indices become the section anchors.
std::string ReportHtml(const std::vector<PlayerReport>& players, const ReportPage& page) {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>Numbolix &ndash; Lernbericht</title><style>";
    html += kStyle;
    html += ChipStyle(page);
    html += "</style></head><body>\n";
    AppendChartMarkers(html, page);
    html += "<header><h1>Numbolix &ndash; Lernbericht</h1><p class=\"meta\">Erstellt am " +
            HtmlText(page.made) + " &middot; " +
            Counted(static_cast<int>(players.size()), "Kind", "Kinder") + "</p></header>\n";
    // Each folder the reading skipped appears as a warning at the top.
    for (const std::string& skipped : page.skipped) {
        html += "<p class=\"warn\">&Uuml;bersprungen: " + HtmlText(skipped) + "</p>\n";
    }
    AppendLegend(html);
    if (players.empty()) html += "<p>Es wurden keine Protokolle gefunden.</p>\n";
    // One player gets no overview table, only her own section.
    if (players.size() > 1) AppendClassOverview(html, players, page);
    for (size_t i = 0; i < players.size(); ++i) AppendPlayer(html, players, i, page);
    html += "</body></html>\n";
    return html;
}
