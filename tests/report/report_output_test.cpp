// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The CSV of a small fixture against a table counted by hand, and the HTML
// page: escaped, self-contained, coloured as the trainer's menu.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "report.h"
#include "report_charts.h"
#include "report_text.h"
#include "score_store.h"

namespace {
// The fixed day every count is measured against, so no result depends on the clock. The 30-day
// window in the minutes-per-day test ends on it.
const int64_t kToday = ReportDayOf(2026, 12, 16);

// Sets the folder and name first, then lets CountProtocol fill the rest of the report from the
// protocol text.
PlayerReport Player(const std::string& folder, const std::string& name, const std::string& text) {
    PlayerReport player;
    player.folder = folder;
    player.name = name;
    CountProtocol(text, false, kToday, player);
    return player;
}

// Five players in two folders. ANNA appears in both folders, one player is named only by a line
// end and a bad byte, and one player is unreadable. Each player covers a different path through
// the counting.
std::vector<PlayerReport> Fixture() {
    std::vector<PlayerReport> players;
    // Beside the runs, ANNA's protocol holds a record line, a diary line and a name change, which
    // make no rows. Her two Malnehmen runs stand out of time order, and "kaputt" is her one
    // unreadable line.
    players.push_back(
        Player("eins", "ANNA",
               "01.12.2026 16:00:00 \"Plus bis 100 einfach\" 3.5 Minuten gespielt (Note 2, 85.0%)\n"
               "02.12.2026 16:00:00 \"Plus bis 100 einfach\" 4.0 Minuten gespielt (Note 1, 95.0%)\n"
               "02.12.2026 16:10:00 \"Plus bis 100 einfach\" nach 1.2 Minuten abgebrochen (15.0%)\n"
               "02.12.2026 16:10:00 Rekord gebrochen\n"
               "03.12.2026 08:00:00 \"Alfabet\" nach 0.5 Minuten abgebrochen (4.0%)\n"
               "03.12.2026 08:01:00 In das Tagebuch geschrieben\n"
               "04.12.2026 08:00:00 Name auf ANNA geaendert\n"
               "05.12.2026 17:30:00 \"Malnehmen mit 7\" 2.0 Minuten gespielt (Note 4, 55.0%)\n"
               "05.12.2026 17:00:00 \"Malnehmen mit 7\" 2.5 Minuten gespielt (Note 6, 0.0%)\n"
               "kaputt\n"));
    // The name carries the CSV separator and quotes, the activity carries a separator, and the
    // lines end in CR LF. The CR must not end up in the activity name.
    players.push_back(Player(
        "eins",
        "Ben;\"der Gro\xc3\x9f"
        "e\"",
        "10.11.2026 09:00:00 \"Z\xc3\xa4hlen; schnell\" 1.0 Minuten gespielt (Note 3, 70.0%)\r\n"
        "10.11.2026 09:05:00 \"Minus mit 10 einfach\" 10.0 Minuten gespielt (Note 5, 30.0%)\r\n"));
    // A single line that is no protocol entry, so this player adds no CSV row but counts one
    // unreadable line on the page.
    players.push_back(Player("eins", "C\nD\xff", "in das Tagebuch\n"));
    // The same name in another folder, with a last line that has no line end.
    players.push_back(Player(
        "zwei", "ANNA", "31.12.2025 23:59:59 \"Alfabet\" 12.3 Minuten gespielt (Note 1, 100.0%)"));
    // Stands for a protocol that could not be opened. No text is counted, the player adds no row,
    // and the page says it could not be read.
    PlayerReport unreadable;
    unreadable.folder = "zwei";
    unreadable.name = "FIFO";
    unreadable.readable = false;
    players.push_back(unreadable);
    return players;
}

TEST(ReportCsv, TheFixtureGivesTheTableCountedByHand) {
    // Rows are grouped per player in fixture order, but not in line order within a player: Ben's
    // Minus row precedes his Zählen row though logged second. Minutes add up aborted runs too: 3.5
    // + 4.0 + 1.2 gives "8,7". An activity only ever aborted leaves best result and best grade
    // empty.
    EXPECT_EQ(ReportCsv(Fixture()),
              "Spieler;Aktivitaet;Spiele;Abgebrochen;Bestes Ergebnis;Beste Note;Minuten;Zuletzt;"
              "Ordner\n"
              "ANNA;Alfabet;0;1;;;0,5;03.12.2026;eins\n"
              "ANNA;Plus bis 100 einfach;2;1;95,0;1;8,7;02.12.2026;eins\n"
              "ANNA;Malnehmen mit 7;2;0;55,0;4;4,5;05.12.2026;eins\n"
              "\"Ben;\"\"der Gro\xc3\x9f"
              "e\"\"\";Minus mit 10 einfach;1;0;30,0;5;10,0;10.11.2026;eins\n"
              "\"Ben;\"\"der Gro\xc3\x9f"
              "e\"\"\";\"Z\xc3\xa4hlen; schnell\";1;0;70,0;3;1,0;"
              "10.11.2026;eins\n"
              "ANNA;Alfabet;1;0;100,0;1;12,3;31.12.2025;zwei\n");
}

// The name and the folder come from files: each field as a spreadsheet must
// read it back, never as a formula.
TEST(ReportCsv, NamesAndFoldersAreQuotedMadeUtf8AndNeverFormulas) {
    // One name and folder as read from disk, with the exact CSV text each must become.
    struct FieldCase {
        const char* what;
        std::string name, folder;        // as read
        std::string nameCsv, folderCsv;  // as written
    };
    // A leading =, +, -, @, tab or CR gets an apostrophe. A line end, separator, CR or quote puts
    // the field in quotes with inner quotes doubled. A bad byte is replaced. Signs after the first
    // character stay as they are.
    const FieldCase kFields[] = {
        {"line end, broken UTF-8", "C\nD\xff", "x", "\"C\nD\xef\xbf\xbd\"", "x"},
        {"formula", "=1+1", "/srv/a", "'=1+1", "/srv/a"},
        {"plus", "+49", "b", "'+49", "b"},
        {"minus, the folder too", "-A", "-ordner", "'-A", "'-ordner"},
        {"at", "@SUMME(A1)", "c", "'@SUMME(A1)", "c"},
        {"tab", "\tA", "d", "'\tA", "d"},
        {"CR, then quoted", "\rA", "e\r", "\"'\rA\"", "\"e\r\""},
        {"formula with a separator", "=A;B", "f;\"g\"", "\"'=A;B\"", "\"f;\"\"g\"\"\""},
        {"signs inside only", "A=B-C", "h+", "A=B-C", "h+"},
    };
    // One finished Alfabet run per case, so only the name and folder columns differ from case to
    // case.
    for (const FieldCase& c : kFields) {
        const std::vector<PlayerReport> players = {
            Player(c.folder, c.name,
                   "01.12.2026 16:00:00 \"Alfabet\" 1.0 Minuten gespielt (Note 1, 92.0%)")};
        EXPECT_EQ(ReportCsv(players),
                  "Spieler;Aktivitaet;Spiele;Abgebrochen;Bestes Ergebnis;Beste Note;Minuten;"
                  "Zuletzt;Ordner\n" +
                      c.nameCsv + ";Alfabet;1;0;92,0;1;1,0;01.12.2026;" + c.folderCsv + "\n")
            << c.what;
    }
}

TEST(ReportText, DatesNumbersAndUtf8) {
    // Steps 13 days from 1999 to 2101, so the dates cross the 2000 and 2100 century turns and fall
    // on varied days of the month. Each date text must parse back to the same day number.
    for (int64_t day = ReportDayOf(1999, 12, 25); day < ReportDayOf(2101, 1, 5); day += 13) {
        const std::string date = DateText(day);
        int d = 0, m = 0, y = 0;
        // All three fields must parse. ASSERT stops the test here instead of comparing garbage.
        ASSERT_EQ(std::sscanf(date.c_str(), "%2d.%2d.%4d", &d, &m, &y), 3) << date;
        EXPECT_EQ(ReportDayOf(y, m, d), day) << date;
    }
    // A leap day, which the round trip may not hit at a 13-day step.
    EXPECT_EQ(DateText(ReportDayOf(2024, 2, 29)), "29.02.2024");
    // TenthsText takes tenths, for example 1005 becomes "100,5". Zero still shows its decimal
    // place.
    EXPECT_EQ(TenthsText(0), "0,0");
    EXPECT_EQ(TenthsText(1005), "100,5");
    struct Utf8Case {
        std::string bytes, valid;
    };
    // Each case pairs raw bytes with the text ValidUtf8 returns. Valid input comes back unchanged.
    // Each rejected byte gets its own replacement, so the two-byte overlong form yields two and
    // the four-byte out-of-range form four.
    const Utf8Case kUtf8[] = {
        {"Gr\xc3\xb6\xc3\x9f"
         "e",
         "Gr\xc3\xb6\xc3\x9f"
         "e"},
        {"\xff", "\xef\xbf\xbd"},
        {"\xc3", "\xef\xbf\xbd"},                                  // cut short
        {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},                  // overlong
        {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // a surrogate
        {"\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xf0\x9f\x99\x82", "\xf0\x9f\x99\x82"},
    };
    for (const Utf8Case& c : kUtf8) {
        EXPECT_EQ(ValidUtf8(c.bytes), c.valid);
        // IsValidUtf8 must be true exactly when ValidUtf8 leaves the bytes as they are.
        EXPECT_EQ(IsValidUtf8(c.bytes), c.bytes == c.valid);
    }
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    // The next search starts one past each hit, so overlapping matches are counted too.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// A player's part of the page.
std::string Section(const std::string& html, const std::string& name) {
    // When two players share a name, the first heading wins. In the fixture that is the ANNA of
    // folder eins. If no section end follows, the rest of the page is taken.
    const size_t start = html.find("<h2>" + name + "</h2>");
    if (start == std::string::npos) return "";
    return html.substr(start, html.find("</section>", start) - start);
}

// Each colour encodes its own index: red is i * 16, green 0x12, blue 255 - i. Index 10 thus
// becomes a0 12 f5, so a colour in the page shows which palette entry it came from.
ReportPage Page() {
    ReportPage page;
    page.paletteKnown = true;
    for (int i = 0; i < 16; ++i) {
        page.palette[i] = {static_cast<uint8_t>(i * 16), 0x12, static_cast<uint8_t>(255 - i)};
    }
    page.made = "16.12.2026 18:00";
    page.today = kToday;
    // Two folders, matching the fixture's eins and zwei.
    page.folders = 2;
    return page;
}

TEST(ReportHtml, EveryTextFromAFileIsEscaped) {
    // The folder, the name, two activity names and the control byte are all read from files. Each
    // must reach the page escaped or replaced, never raw.
    const std::vector<PlayerReport> players = {
        Player("<ordner>", "<B>&CO",
               "01.12.2026 16:00:00 \"<i>Zaubern</i>\" 1.0 Minuten gespielt (Note 1, 92.0%)\n"
               "01.12.2026 16:00:00 \"a'b\" 1.0 Minuten gespielt (Note 1, 92.0%)\n"),
        Player("x", "\x01<script>", "")};
    const std::string html = ReportHtml(players, Page());
    EXPECT_NE(html.find("&lt;B&gt;&amp;CO"), std::string::npos);
    EXPECT_NE(html.find("&lt;i&gt;Zaubern&lt;/i&gt;"), std::string::npos);
    EXPECT_NE(html.find("a&#39;b"), std::string::npos);
    EXPECT_NE(html.find("&lt;ordner&gt;"), std::string::npos);
    EXPECT_NE(html.find("\xef\xbf\xbd&lt;script&gt;"), std::string::npos);
    // Not one raw form may survive anywhere on the page.
    for (const char* raw : {"<B>", "<i>", "<ordner>", "<script", "\x01"}) {
        EXPECT_EQ(html.find(raw), std::string::npos) << raw;
    }
}

TEST(ReportHtml, OnePageThatLoadsNothingFromElsewhere) {
    const std::string html = ReportHtml(Fixture(), Page());
    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\n<html lang=\"de\">"));
    EXPECT_TRUE(IsValidUtf8(html));
    // Even "//" is banned, so no protocol-relative address slips in. Every url( must point to an
    // in-page id starting with #m.
    for (const char* outside : {"<script", "http:", "https:", "src=", "@import", "<link", "//"}) {
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
    }
    EXPECT_EQ(Count(html, "url("), Count(html, "url(#m"));
    // Opening tags with or without attributes must match the closing tags. Counting "<p " instead
    // of "<p" keeps tags such as <path out of the count.
    for (const char* tag : {"section", "table", "svg", "figure", "tr", "p"}) {
        EXPECT_EQ(
            Count(html, std::string("<") + tag + ">") + Count(html, std::string("<") + tag + " "),
            Count(html, std::string("</") + tag + ">"))
            << tag;
    }
}

TEST(ReportHtml, TheClassOverviewComesOnlyWithMoreThanOnePlayer) {
    const std::vector<PlayerReport> all = Fixture();
    // With a single player there is no class overview. With all five there is one, and it comes
    // before the first player section.
    const std::string one = ReportHtml({all[0]}, Page());
    const std::string many = ReportHtml(all, Page());
    EXPECT_EQ(one.find("Klassen&uuml;bersicht"), std::string::npos);
    const size_t overview = many.find("Klassen&uuml;bersicht");
    ASSERT_NE(overview, std::string::npos);
    EXPECT_LT(overview, many.find("<section class=\"player\""));
    // A row per player, a grade cell per scored activity and player.
    const std::string table = many.substr(overview, many.find("</table>", overview) - overview);
    EXPECT_EQ(Count(table, "<td class=\"name\">"), all.size());
    EXPECT_EQ(Count(table, "<td class=\"grade\">"), all.size() * kScoredActivities.size());
}

TEST(ReportHtml, GradesInTheMenuColoursOfThePalette) {
    const std::string html = ReportHtml(Fixture(), Page());
    // Grade 1 shows palette colour 10, 2 colour 2, 3 and 4 colour 6, 5 and 6
    // colour 4; never finished stripes 6 and 14.
    EXPECT_NE(html.find(".g1{background:#a012f5"), std::string::npos);
    EXPECT_NE(html.find(".g2{background:#2012fd"), std::string::npos);
    // Colour 6 is 60 12 f9, which serves grades 3 and 4. Colour 4 is 40 12 fb, which serves grades
    // 5 and 6.
    EXPECT_NE(html.find(".g4{background:#6012f9"), std::string::npos);
    EXPECT_NE(html.find(".g6{background:#4012fb"), std::string::npos);
    // The stripes for a never finished activity alternate colour 6 and colour 14 (e0 12 f1) in
    // bands .3em wide.
    EXPECT_NE(html.find("#6012f9 0 .3em,#e012f1 .3em"), std::string::npos);
    // ANNA's best grades in the overview and her table: 1 in Plus bis 100
    // einfach, 4 in Malnehmen mit 7; Alfabet was only aborted.
    EXPECT_NE(html.find("<span class=\"chip g1\">1</span>"), std::string::npos);
    EXPECT_NE(html.find("<span class=\"chip g4\">4</span>"), std::string::npos);
    // g0 is the chip class of an activity with no grade, such as ANNA's Alfabet.
    EXPECT_NE(html.find("<span class=\"chip g0\">"), std::string::npos);

    ReportPage plain = Page();
    plain.paletteKnown = false;
    // Without a known palette the page carries no grade colour rules at all.
    EXPECT_EQ(ReportHtml(Fixture(), plain).find(".g1{"), std::string::npos);
}

TEST(ReportHtml, EachPlayerWithUnreadableLinesAndActivitiesNeverTried) {
    const std::string html = ReportHtml(Fixture(), Page());
    // Only where there are any: ANNA's torn line and C's.
    EXPECT_EQ(Count(html, "Nicht lesbare Zeilen"), 2u);
    EXPECT_NE(Section(html, "ANNA").find("Nicht lesbare Zeilen im Protokoll: 1"),
              std::string::npos);
    const std::string ben = Section(html,
                                    "Ben;&quot;der Gro\xc3\x9f"
                                    "e&quot;");
    EXPECT_NE(ben.find("Minus mit 10 einfach"), std::string::npos);
    EXPECT_EQ(ben.find("Nicht lesbare"), std::string::npos);
    EXPECT_NE(html.find("Das Protokoll konnte nicht gelesen werden"), std::string::npos);
    const size_t anna = html.find("<h2>ANNA</h2>");
    const size_t never = html.find("<h3>Noch nie versucht</h3>", anna);
    ASSERT_NE(never, std::string::npos);
    // The never-tried list ends at the first paragraph end after its heading, inside ANNA's
    // section.
    const std::string list = html.substr(never, html.find("</p>", never) - never);
    EXPECT_NE(list.find("Malnehmen mit 9"), std::string::npos);
    EXPECT_EQ(list.find("Alfabet"), std::string::npos);  // tried, if only aborted
    // A chart for each activity with a finished run: ANNA 2, Ben 2, ANNA 1.
    EXPECT_EQ(Count(html, "<svg class=\"results\""), 5u);
}

// The trainer writes a name change into the old and the new name's protocol.
// Children linked so (siblings on one account) are no class, and each shows
// the change.
TEST(ReportHtml, ANameChangeLinksTheChildrenOfOneFolder) {
    // The run without its date. Each case puts its own timestamp in front.
    const std::string run = "\"Alfabet\" 1.0 Minuten gespielt (Note 1, 92.0%)\n";
    struct ChangeCase {
        const char* what;
        std::vector<PlayerReport> players;
        const char* heading;
        std::vector<std::pair<std::string, std::string>> shown;  // player, change line
        std::vector<std::string> without;                        // players without a change
    };
    // In order: siblings in one folder, where LEA stays apart and the heading loses "Klassen".
    // Then ANNA's line alone, which still links to BEN in the same folder. Then a new name in
    // another folder, which links nothing. Last, a name set to itself, shown without a "von" part.
    const ChangeCase kChanges[] = {
        {"siblings on one account",
         {Player("eins", "ANNA",
                 "03.12.2026 08:00:00 " + run + "04.12.2026 08:00:00 Name auf BEN geaendert\n"),
          Player("eins", "BEN",
                 "04.12.2026 08:00:01 Name auf BEN geaendert\n04.12.2026 09:00:00 " + run),
          Player("zwei", "LEA", "04.12.2026 09:00:00 " + run)},
         "&Uuml;bersicht",
         {{"ANNA", "04.12.2026: Name von ANNA auf BEN ge&auml;ndert"},
          {"BEN", "04.12.2026: Name von ANNA auf BEN ge&auml;ndert"}},
         {"LEA"}},
        {"the new name's line lost",
         {Player("eins", "ANNA", "04.12.2026 08:00:00 Name auf BEN geaendert\n"),
          Player("eins", "BEN", "04.12.2026 09:00:00 " + run)},
         "&Uuml;bersicht",
         {{"ANNA", "04.12.2026: Name von ANNA auf BEN ge&auml;ndert"},
          {"BEN", "04.12.2026: Name von ANNA auf BEN ge&auml;ndert"}},
         {}},
        {"the new name in another folder",
         {Player("eins", "ANNA", "04.12.2026 08:00:00 Name auf BEN geaendert\n"),
          Player("zwei", "BEN", "04.12.2026 09:00:00 " + run)},
         "Klassen&uuml;bersicht",
         {{"ANNA", "04.12.2026: Name von ANNA auf BEN ge&auml;ndert"}},
         {"BEN"}},
        {"a first name typed in",
         {Player("eins", "LEA", "01.12.2026 08:00:00 Name auf LEA geaendert\n"),
          Player("eins", "MIA", "04.12.2026 09:00:00 " + run)},
         "Klassen&uuml;bersicht",
         {{"LEA", "01.12.2026: Name auf LEA ge&auml;ndert"}},
         {"MIA"}},
    };
    for (const ChangeCase& c : kChanges) {
        const std::string html = ReportHtml(c.players, Page());
        EXPECT_NE(html.find(std::string("<h2>") + c.heading + "</h2>"), std::string::npos)
            << c.what;
        for (const auto& [name, line] : c.shown) {
            const std::string section = Section(html, name);
            // Exactly one list item, though both siblings' protocols record the same change.
            EXPECT_EQ(Count(section, "<li>"), 1u) << c.what << " " << name;
            EXPECT_NE(section.find("<li>" + line + "</li>"), std::string::npos)
                << c.what << " " << name << "\n"
                << section;
        }
        for (const std::string& name : c.without) {
            const std::string section = Section(html, name);
            // A player without a change must still have a section, or the next check would pass on
            // an empty string.
            EXPECT_FALSE(section.empty()) << c.what << " " << name;
            EXPECT_EQ(section.find("Namenswechsel"), std::string::npos) << c.what;
        }
    }
}

TEST(ReportHtml, TheLatestGradeBesideTheBestAndMinutesPerDay) {
    const std::vector<PlayerReport> players = {
        Player("eins", "ANNA",
               "16.11.2026 10:00:00 \"Alfabet\" 9.0 Minuten gespielt (Note 1, 96.0%)\n"
               "17.11.2026 10:00:00 \"Alfabet\" 4.0 Minuten gespielt (Note 2, 85.0%)\n"
               "16.12.2026 10:00:00 \"Alfabet\" 2.0 Minuten gespielt (Note 5, 40.0%)\n"
               "16.12.2026 11:00:00 \"Alfabet\" nach 0.5 Minuten abgebrochen (5.0%)\n")};
    // Best grade 1 from 16.11. The latest grade is 5 from 16.12, because the later abort carries
    // none. The minutes on 16.12 are 2.0 + 0.5 = 2.5. The window holds 4.0 + 2.5 = 6.5 minutes on
    // 2 days, and 6.5 / 30 ≈ 0.22 shows as "0,2".
    const std::string html = ReportHtml(players, Page());
    EXPECT_NE(html.find("<td>Alfabet</td><td class=\"grade\"><span class=\"chip g1\">1</span>"
                        "</td><td class=\"grade\"><span class=\"chip g5\">5</span></td>"),
              std::string::npos);
    // The last 30 days end today: 16.11. is the 31st day back.
    EXPECT_NE(html.find("<title>16.12.2026: 2,5 Minuten</title>"), std::string::npos);
    EXPECT_NE(html.find("<title>17.11.2026: 4,0 Minuten</title>"), std::string::npos);
    EXPECT_EQ(html.find("<title>16.11.2026"), std::string::npos);
    EXPECT_NE(html.find("6,5 Minuten an 2 Tagen, im Schnitt 0,2 Minuten pro Tag"),
              std::string::npos);
}

// A practice round's row has no grade and no share, on the page and in the
// CSV, and no chart; its minutes count per day.
TEST(ReportHtml, PracticeRoundsWithoutGradeOrShare) {
    const std::vector<PlayerReport> players = {Player(
        "eins", "ANNA",
        "16.12.2026 10:00:00 \"Meine Fehler ueben\" 4.2 Minuten geuebt (20 Aufgaben, 17 richtig)\n"
        "15.12.2026 10:00:00 \"Meine Fehler ueben\" nach 1.2 Minuten abgebrochen (7 Aufgaben, 5 "
        "richtig)\n")};
    const std::string html = ReportHtml(players, Page());
    // No grade cells and no best result. One run done and one aborted, with 4.2 + 1.2 = 5.4
    // minutes, last on 16.12.
    EXPECT_NE(html.find("<tr><td>Meine Fehler ueben</td><td class=\"grade\"></td>"
                        "<td class=\"grade\"></td><td>1</td><td>1</td><td></td><td>5,4</td>"
                        "<td>16.12.2026</td><td></td></tr>"),
              std::string::npos);
    // No results chart for a practice activity.
    EXPECT_EQ(html.find("<figcaption>Meine Fehler ueben"), std::string::npos);
    EXPECT_NE(html.find("<title>16.12.2026: 4,2 Minuten</title>"), std::string::npos);
    EXPECT_NE(html.find("<title>15.12.2026: 1,2 Minuten</title>"), std::string::npos);
    // The CSV too leaves best result and best grade empty.
    EXPECT_EQ(ReportCsv(players),
              "Spieler;Aktivitaet;Spiele;Abgebrochen;Bestes Ergebnis;Beste Note;Minuten;Zuletzt;"
              "Ordner\n"
              "ANNA;Meine Fehler ueben;1;1;;;5,4;16.12.2026;eins\n");
}

PlayerReport WithTasks(const std::string& folder, const std::string& name,
                       const std::string& tasks) {
    // One graded protocol run, then the task lines counted into player.facts. SummariseFacts runs
    // only after every line has been counted.
    PlayerReport player =
        Player(folder, name,
               "17.12.2026 16:00:00 \"Malnehmen mit 7\" 2.0 Minuten gespielt (Note 3, 70.0%)\n");
    FactBook book = MakeFactBook(0);
    CountTaskRecord(tasks, false, book, player.facts);
    SummariseFacts(book, player.facts);
    return player;
}

// Each line gives date, time, activity, task with its result, the answer given, and the
// milliseconds taken or "-". 8x7 and 7x8 are both answered 54.
const std::string kTasks =
    "16.12.2026 16:05:14 \"Malnehmen mit 7\" 8x7=56 54 5230\n"
    "17.12.2026 16:05:20 \"Malnehmen mit 8\" 7x8=56 54 4000\n"
    "17.12.2026 16:06:00 \"Plus mit 10 einfach\" 4+3=7 7 1100\n"
    "17.12.2026 16:07:00 \"Minus mit 10 einfach\" 14-6=8 8 -\n";

TEST(ReportFactsCsv, OneRowPerChildAndAskedFactByTheClassCsvsRules) {
    const std::vector<PlayerReport> players = {WithTasks("eins", "ANNA", kTasks),
                                               WithTasks("-zwei", "=ANNA", kTasks),
                                               Player("drei", "OHNE", "")};
    // 8x7 and 7x8 fold into one fact "7 x 8", asked 2 times and 0 right, with median (5230 + 4000)
    // / 2 = 4615. 4+3 becomes "3 + 4". The "-" time leaves the 14 - 6 median empty, and that fact
    // is langsam.
    const std::string rows =
        "7 x 8;falsch;2;0;4615;17.12.2026\n"
        "3 + 4;fl\xC3\xBCssig;1;1;1100;17.12.2026\n"
        "14 - 6;langsam;1;1;;17.12.2026\n";
    std::string expected = "Spieler;Ordner;Aufgabe;Zustand;Gefragt;Richtig;Median ms;Zuletzt\n";
    // The second child gets the class CSV's apostrophe on both name and folder. OHNE has no task
    // record and no rows.
    for (const char* who : {"ANNA;eins;", "'=ANNA;'-zwei;"}) {
        for (size_t start = 0; start < rows.size();) {
            // Every row must end in a line end. Otherwise find gives npos, end wraps to 0, and the
            // loop never ends.
            const size_t end = rows.find('\n', start) + 1;
            expected += who + rows.substr(start, end - start);
            start = end;
        }
    }
    EXPECT_EQ(ReportFactsCsv(players), expected);
}

TEST(ReportHtml, HerFactsLinesMistakesAndGridsInTheStateColours) {
    const std::vector<PlayerReport> players = {WithTasks("eins", "ANNA", kTasks),
                                               Player("eins", "BEN", "")};
    const std::string html = ReportHtml(players, Page());
    const std::string anna = Section(html, "ANNA");
    // The Einmaleins counts add up: 1 falsch + 65 noch nie = 66.
    EXPECT_NE(anna.find("Einmaleins: 0 von 66 sicher, 0 fl\xC3\xBCssig, 0 langsam, 1 falsch, "
                        "65 noch nie"),
              std::string::npos);
    EXPECT_NE(anna.find("Plus bis 20: 0 von 121 sicher, 1 fl\xC3\xBCssig"), std::string::npos);
    EXPECT_NE(anna.find("Minus bis 20: 0 von 231 sicher, 0 fl\xC3\xBCssig, 1 langsam"),
              std::string::npos);
    EXPECT_NE(anna.find("7 \xC2\xB7 8 = 54, 2-mal"), std::string::npos);
    // A grid per family practised, every fact a cell with its title.
    EXPECT_EQ(Count(anna, "<svg class=\"grid"), 3u);
    // Every title in her section is a grid cell, so the count is the sum of the three grids'
    // cells.
    EXPECT_EQ(Count(anna, "<title>"), 121u + 231u + 231u);
    // Both orders share one cell and one title. The median of 4615 ms shows as "4,6 s".
    EXPECT_NE(anna.find("<title>7 \xC2\xB7 8 und 8 \xC2\xB7 7 (falsch): 2-mal gefragt, 0-mal "
                        "richtig, Median 4,6 s, zuletzt 17.12.2026</title>"),
              std::string::npos);
    EXPECT_NE(anna.find("<title>14 \xE2\x88\x92 6 (langsam): 1-mal gefragt, 1-mal richtig, "
                        "zuletzt 17.12.2026</title>"),
              std::string::npos);
    EXPECT_NE(anna.find("<title>9 \xC2\xB7 9 (noch nie): noch nie gefragt</title>"),
              std::string::npos);
    // State colours are the palette's: falsch 4, flüssig 2, langsam 6, noch nie 8.
    const ReportPage page = Page();
    // Takes the first title starting with the text, walks back to the rect that opens that cell,
    // and returns the text between, where its fill lies. An empty result makes the colour check
    // fail.
    const auto cellOf = [&](const std::string& title) {
        const size_t at = anna.find("<title>" + title);
        return at == std::string::npos
                   ? std::string()
                   : anna.substr(anna.rfind("<rect", at), at - anna.rfind("<rect", at));
    };
    EXPECT_NE(cellOf("7 \xC2\xB7 8").find(ColourHex(page.palette[4])), std::string::npos);
    EXPECT_NE(cellOf("3 + 4").find(ColourHex(page.palette[2])), std::string::npos);
    EXPECT_NE(cellOf("14 \xE2\x88\x92 6").find(ColourHex(page.palette[6])), std::string::npos);
    EXPECT_NE(cellOf("9 \xC2\xB7 9").find(ColourHex(page.palette[8])), std::string::npos);
    // BEN has no record: no facts, and "–" in the overview's column.
    EXPECT_EQ(Section(html, "BEN").find("Rechenfakten"), std::string::npos);
    EXPECT_NE(html.find("<th>Fakten sicher</th>"), std::string::npos);
    // ANNA has 0 of 66 Einmaleins facts sure. BEN, who has no record, shows a dash instead.
    EXPECT_NE(html.find("<td>0/66</td>"), std::string::npos);
    EXPECT_NE(html.find("<td>&ndash;</td>"), std::string::npos);
}
}  // namespace
