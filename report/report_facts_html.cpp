// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Her facts on the page: a line per family, her most frequent wrong answers
// and the fact grids as SVG in the colours of the trainer's own grid.
#include <string>

#include "report.h"
#include "report_charts.h"
#include "report_text.h"

namespace {
// FamilyLine pairs counts[i] with kStates[i], so this order has to match the states' numeric
// values; the legend uses the same order.
constexpr FactState kStates[] = {FactState::kSicher, FactState::kFluessig, FactState::kLangsam,
                                 FactState::kFalsch, FactState::kNochNie};

// The trainer's EGA colours of the states, for a page without its palette.
PaletteEntry StateColour(FactState state, const ReportPage& page) {
    // Without the page's palette, the palette index picks a fixed colour; any index not listed
    // gets the default colour.
    const int index = FactStateColour(state);
    if (page.paletteKnown) return page.palette[index];
    switch (index) {
        case 10:
            return {0x55, 0xFF, 0x55};
        case 2:
            return {0x00, 0xAA, 0x00};
        case 6:
            return {0xAA, 0x55, 0x00};
        case 4:
            return {0xAA, 0x00, 0x00};
        default:
            return {0x55, 0x55, 0x55};
    }
}

const char* FamilyName(FactFamily family) {
    switch (family) {
        case FactFamily::kTimes:
            return "Einmaleins";
        case FactFamily::kPlus:
            return "Plus bis 20";
        case FactFamily::kMinus:
            return "Minus bis 20";
    }
    // Reached only for a value outside the three families.
    return "";
}

// "Einmaleins: 41 von 66 sicher, 12 flüssig, 8 langsam, 3 falsch, 2 noch nie"
std::string FamilyLine(const PlayerFacts& facts, FactFamily family) {
    // Counts are indexed by the state's numeric value, one slot per entry of kStates.
    int counts[5] = {};
    // A family's facts occupy the contiguous indices first to first + count - 1.
    const int32_t first = FamilyFirstIndex(family), count = FamilyFactCount(family);
    for (int32_t i = first; i < first + count; ++i) {
        ++counts[static_cast<int>(facts.facts[static_cast<size_t>(i)].state)];
    }
    std::string line = FamilyName(family);
    Add(line, {": ", std::to_string(counts[0]), " von ", std::to_string(count), " sicher"});
    for (size_t i = 1; i < std::size(kStates); ++i) {
        Add(line, {", ", std::to_string(counts[i]), " ", FactStateName(kStates[i])});
    }
    return line;
}

// "7 · 8 und 8 · 7 (sicher): 12-mal gefragt, 9-mal richtig, Median 3,4 s,
// zuletzt 15.12.2026"
std::string CellTitle(const Fact& fact, const FactTally& tally) {
    std::string title = FactText(fact, kPageSigns);
    // A times or plus cell stands for both orders, so the title names both unless the operands are
    // equal. Minus has one order only.
    if (fact.family != FactFamily::kMinus && fact.a != fact.b) {
        title += " und ";
        title += FactText({fact.family, fact.b, fact.a}, kPageSigns);
    }
    Add(title, {" (", FactStateName(tally.state), ")"});
    if (tally.asked == 0) return title + ": noch nie gefragt";
    Add(title, {": ", std::to_string(tally.asked), "-mal gefragt, ", std::to_string(tally.right),
                "-mal richtig"});
    if (tally.medianMs >= 0) {
        // Rounds the median to tenths of a second, half up: 3449 ms gives (3449 + 50) / 100 = 34
        // tenths. A negative median means there is none, and it is left out.
        Add(title, {", Median ", TenthsText((tally.medianMs + 50) / 100), " s"});
    }
    Add(title, {", zuletzt ", DateText(tally.lastDay)});
    return title;
}

// One family's grid: rows and columns labelled 0 to the family's largest
// operand; x and + cells show the sum or product (both orders of a fact
// are one fact), - cells row minus column. Cells without a fact stay empty.
void AppendGrid(std::string& html, const PlayerFacts& facts, FactFamily family,
                const ReportPage& page) {
    const int largest = family == FactFamily::kTimes ? 10 : 20;
    // The grid is 12 cells a side for the times table and 22 for the others; at 34 and 30 units a
    // cell, the sides are 408 and 660 units.
    const int size = largest + 2;  // the labels, then 0 to largest
    // 34 units a cell for the times table (shown at least 304 px wide), 30
    // for the larger ones, which take the whole width: every digit 11 px or
    // more on a phone.
    const int cell = family == FactFamily::kTimes ? 34 : 30;
    const int font = family == FactFamily::kTimes ? 16 : 21;  // as the page's style sets it
    const std::string sign = family == FactFamily::kTimes  ? "\xC2\xB7"
                             : family == FactFamily::kPlus ? "+"
                                                           : "\xE2\x88\x92";
    const std::string side = std::to_string(size * cell);
    Add(html,
        {"<svg class=\"grid ", family == FactFamily::kTimes ? "times" : "wide", "\" viewBox=\"0 0 ",
         side, " ", side, "\" role=\"img\" aria-label=\"", FamilyName(family), "\">"});
    const auto label = [&](int x, int y, const std::string& text) {
        Add(html, {"<text class=\"label\" x=\"", std::to_string(x), "\" y=\"", std::to_string(y),
                   "\" text-anchor=\"middle\">", text, "</text>"});
    };
    // The corner cell shows the family's sign. Adding font / 3 lowers the baseline so the digits
    // sit roughly centred in their cell.
    label(cell / 2, cell / 2 + font / 3, sign);
    for (int n = 0; n <= largest; ++n) {
        label((n + 1) * cell + cell / 2, cell / 2 + font / 3, std::to_string(n));
        label(cell / 2, (n + 1) * cell + cell / 2 + font / 3, std::to_string(n));
    }
    for (int row = 0; row <= largest; ++row) {
        for (int column = 0; column <= largest; ++column) {
            // Taking min and max of the operands gives both orders of a times or plus fact the
            // same index, so mirrored cells share one tally and one colour.
            Fact fact{family, std::min(row, column), std::max(row, column)};
            int32_t shown = row * column;
            if (family == FactFamily::kPlus) {
                shown = row + column;
                // Sums above 20 are not facts of the family, and their cells stay empty.
                if (shown > 20) continue;
            } else if (family == FactFamily::kMinus) {
                // Only row ≥ column has a fact. The fact keeps the row first, because minus is not
                // commutative.
                if (column > row) continue;
                fact = {family, row, column};
                shown = row - column;
            }
            const FactTally& tally = facts.facts[static_cast<size_t>(FactIndex(fact))];
            const PaletteEntry colour = StateColour(tally.state, page);
            // The rect is 2 units narrower than the cell, leaving a gap. The text is centred on
            // the narrower rect by the -1 shifts.
            const int x = (column + 1) * cell, y = (row + 1) * cell;
            Add(html, {"<rect x=\"",
                       std::to_string(x),
                       "\" y=\"",
                       std::to_string(y),
                       "\" width=\"",
                       std::to_string(cell - 2),
                       "\" height=\"",
                       std::to_string(cell - 2),
                       "\" fill=\"",
                       ColourHex(colour),
                       "\"><title>",
                       CellTitle(fact, tally),
                       "</title></rect><text x=\"",
                       std::to_string(x + cell / 2 - 1),
                       "\" y=\"",
                       std::to_string(y + cell / 2 - 1 + font / 3),
                       "\" style=\"fill:",
                       TextOn(colour),
                       "\" text-anchor=\"middle\">",
                       std::to_string(shown),
                       "</text>"});
        }
    }
    html += "</svg>\n";
}
}  // namespace

void AppendFacts(std::string& html, const PlayerReport& player, const ReportPage& page) {
    const PlayerFacts& facts = player.facts;
    // A read problem is reported even when nothing was recorded.
    if (!facts.problem.empty()) {
        html += "<p class=\"warn\">Die Aufgaben konnten nicht gelesen werden: " +
                HtmlText(facts.problem) + ".</p>";
    }
    // The facts vector is filled only by SummariseFacts, so an empty vector means no summary
    // exists to show.
    if (!facts.recorded || facts.facts.empty()) return;
    html += "<h3>Rechenfakten</h3>";
    AppendReadWarnings(html, facts.unreadableLines,
                       "Nicht lesbare Zeilen in den Aufgaben: ", facts.cut,
                       "Die Aufgaben sind sehr viele: gelesen wurden nur die neuesten.");
    html += "<ul class=\"facts\">";
    for (const FactFamily family : {FactFamily::kTimes, FactFamily::kPlus, FactFamily::kMinus}) {
        // The times table is always listed; the other families are listed only once practised.
        if (family != FactFamily::kTimes && !facts.practised[static_cast<size_t>(family)]) continue;
        html += "<li>" + FamilyLine(facts, family) + "</li>";
    }
    html += "</ul>";
    // This list is already sorted most frequent first and capped by SummariseFacts.
    if (!facts.wrong.empty()) {
        html += "<p>H&auml;ufigste Fehler: ";
        for (size_t i = 0; i < facts.wrong.size(); ++i) {
            const FrequentWrong& wrong = facts.wrong[i];
            Add(html, {i > 0 ? "; " : "", FactText(wrong.fact, kPageSigns), " = ",
                       std::to_string(wrong.typed), ", ", std::to_string(wrong.count), "-mal"});
        }
        html += "</p>";
    }
    html += "<p class=\"meta\">";
    for (const FactState state : kStates) {
        const PaletteEntry colour = StateColour(state, page);
        Add(html, {"<span class=\"key\" style=\"background:", ColourHex(colour), "\"></span> ",
                   FactStateName(state), " &nbsp; "});
    }
    html +=
        "(sicher: oft und schnell richtig; jedes Feld nennt beim Zeigen, wie oft und wie "
        "schnell)</p><div class=\"grids\">";
    // The grids follow the same family rule as the lines above, so every listed family gets its
    // grid.
    for (const FactFamily family : {FactFamily::kTimes, FactFamily::kPlus, FactFamily::kMinus}) {
        if (family != FactFamily::kTimes && !facts.practised[static_cast<size_t>(family)]) continue;
        html += "<figure><figcaption>" + std::string(FamilyName(family)) + "</figcaption>";
        AppendGrid(html, facts, family, page);
        html += "</figure>";
    }
    html += "</div>\n";
}
