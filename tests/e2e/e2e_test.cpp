// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Whole sessions of the real program as a child would have them: keys typed
// through XTEST, everything judged from outside (screen text view,
// screenshots, exit status, the files the program writes).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "evaluation.h"
#include "facts.h"
#include "program_dir.h"
#include "program_session.h"
#include "settings.h"
#include "task_line.h"
#include "task_record.h"
#include "text_match.h"

using namespace std::chrono_literals;

namespace fs = std::filesystem;

namespace {
const std::string kAnna = std::string(kWindowedSettings) + "PLAYER_NAME=ANNA\n";
// Glyphs scaled by pixel copies keep the palette's colours exact in screenshots.
const std::string kSharp = "[TEXT_MODE]\nCHAR_RESIZING_METHOD=1\n";
const std::string kHeart = "\u2665";
const std::string kShade = "\u2592";     // code 177, the menu pattern
const std::string kBar = "\u2502";       // code 179
const std::string kRule = "\u2500";      // code 196
const std::string kCrossing = "\u253C";  // code 197
const char* const kStamp = R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d )";
constexpr int kColumns = 80;
constexpr int kRows = 50;

std::string Repeat(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += text;
    return result;
}

// Answers the drill that is open from task 1 to its result box: each task read
// off the screen and worked out, the tasks in `wrong` answered one too high
// (their correction box checked and closed). The task texts, in order.
std::vector<std::string> AnswerDrill(ProgramSession& s, const std::set<int>& wrong = {}) {
    std::vector<std::string> tasks;
    for (int k = 1; k <= 20; ++k) {
        SCOPED_TRACE("task " + std::to_string(k));
        const bool answerWrong = wrong.count(k) != 0;
        const ScreenTask task = s.AnswerTask(k, answerWrong ? 1 : 0);
        if (!task.found) return tasks;
        tasks.push_back(task.text);
        if (answerWrong) {
            if (!s.WaitForScreen("Richtig ist " + std::to_string(task.answer) + " ")) return tasks;
            EXPECT_NE(s.Screen().find("Falsch"), std::string::npos) << s.Screen();
            s.program.Key("Return");
            if (!s.WaitForScreenWithout("Richtig ist ")) return tasks;
        }
    }
    s.WaitForScreen("ERGEBNIS");
    EXPECT_NE(s.Screen().find("Alle Aufgaben abgeschlossen"), std::string::npos) << s.Screen();
    return tasks;
}

// Closes the result box (and nothing else is expected after it).
void CloseResult(ProgramSession& s) {
    s.program.Key("Return");
    s.WaitForScreenWithout("ERGEBNIS");
    s.WaitForMenu();
}

std::string Protocol(const ProgramSession& s, const std::string& name = "ANNA") {
    return s.dir.Read("Protocols/" + name + ".txt");
}

double ScoreFloat(const ProgramSession& s, const std::string& key) {
    return IniReadFloat("HIGHSCORE_ANNA", key, "-1", s.dir.path + "Numbolix.ini");
}

// Reading the screen through the dump's rows: the menu entry `text` and its look.
CellLook EntryLook(ProgramSession& s, const Screenshot& shot, const std::string& text) {
    const CellPosition at = FindOnScreen(s.Rows(), text);
    EXPECT_GE(at.row, 0) << text;
    return LookOfCells(shot, kColumns, kRows, at.column, at.row, static_cast<int>(text.size()));
}

// Polls screenshots of the window until `done` holds for one; the last one.
template <typename Condition>
Screenshot CaptureUntil(ProgramSession& s, Condition done) {
    const XWindow window = s.program.WaitForWindow();
    Screenshot shot = CaptureWindow(s.x, window);
    const auto deadline = std::chrono::steady_clock::now() + kScreenTimeout;
    while (!done(shot) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);
        shot = CaptureWindow(s.x, window);
    }
    return shot;
}

// A number field of the progress table: fixed width, leading zeros blanked.
std::string Unpadded(std::string field) {
    for (char& c : field) {
        if (c != '0') break;
        c = ' ';
    }
    return field;
}

std::string TableRow(const std::string& name, double percent, int seconds, int runs,
                     const std::string& date) {
    char percentField[32];
    char timeField[32];
    char runsField[32];
    std::snprintf(percentField, sizeof percentField, "%06.1f%%", percent);
    std::snprintf(timeField, sizeof timeField, "%04i", seconds);
    std::snprintf(runsField, sizeof runsField, "%06i", runs);
    std::string padded = name;
    padded.resize(29, ' ');
    const std::string bar = " " + kBar + " ";
    return padded + bar + Unpadded(percentField) + bar + Unpadded(timeField) + bar +
           Unpadded(runsField) + bar + date;
}
}  // namespace

// 1. The first start asks for the name on the menu pattern and greets by it.
TEST(E2e, FirstStartAsksTheNameAndGreetsWithAHeart) {
    ProgramSession s(kWindowedSettings + kSharp);
    ASSERT_TRUE(s.WaitForScreen("Hallo. Wie heisst du?"));
    const std::vector<std::string> rows = s.Rows();
    ASSERT_EQ(rows.size(), static_cast<size_t>(kRows));
    EXPECT_EQ(rows.front(), Repeat(kShade, kColumns)) << "the box stands on the menu pattern";
    EXPECT_EQ(rows.back(), Repeat(kShade, kColumns));
    // The pattern is colour 6 on 2.
    const std::array<Rgb, 16> palette = ReadPalette(s.dir.path + "Data/Palettes/EGA.dat");
    // The shade is half ink, half background: the two colours seen most.
    const CellLook corner =
        LookOfCells(CaptureWindow(s.x, s.program.WaitForWindow()), kColumns, kRows, 0, 0, 4);
    EXPECT_TRUE((corner.background == palette[2] && corner.ink == palette[6]) ||
                (corner.background == palette[6] && corner.ink == palette[2]))
        << Describe(corner.background) << " " << Describe(corner.ink);

    s.program.Key("a n n a Return");
    ASSERT_TRUE(s.WaitForMenu());
    // "HALLO ANNA" and the heart, centred on row 4 over the pattern.
    EXPECT_EQ(s.Rows().at(4), Repeat(kShade, 34) + "HALLO ANNA " + kHeart + Repeat(kShade, 34));
    EXPECT_EQ(s.General("PLAYER_NAME"), "ANNA");
    EXPECT_EQ(s.General("RUN_COUNT"), "1");
    EXPECT_TRUE(
        ContainsMatch(Protocol(s), std::string("^") + kStamp + "Name auf ANNA geaendert\n$"))
        << Protocol(s);
    EXPECT_EQ(s.LeaveByMenu(), 0) << s.program.Stderr();
}

// 2. A drill answered right throughout: result, protocol, score store, and the
// menu entry drawn in the colour of grade 1.
TEST(E2e, FlawlessDrillIsScoredAndColoursItsMenuEntry) {
    ProgramSession s(kAnna + kSharp);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(s.ChooseMenuEntry("Plus bis 100 einfach"));
    ASSERT_TRUE(s.WaitForScreen("PLUS BIS 100 EINFACH"));
    for (const std::string& task : AnswerDrill(s))
        EXPECT_TRUE(ContainsMatch(task, R"(^\d+ \+ \d+ =$)")) << task;
    EXPECT_NE(s.Screen().find("Du hast 100% richtig beantwortet !"), std::string::npos)
        << s.Screen();
    EXPECT_NE(s.Screen().find("Deine Note: 1"), std::string::npos) << s.Screen();
    CloseResult(s);
    const auto wallSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started)
            .count() +
        1;

    EXPECT_TRUE(ContainsMatch(
        Protocol(s), std::string(kStamp) + "\"Plus bis 100 einfach\" \\d+\\.\\d Minuten gespielt "
                                           "\\(Note 1, 100\\.0%\\)\n$"))
        << Protocol(s);
    const std::string base = "PLUS BIS 100 EINFACH";
    EXPECT_EQ(ScoreFloat(s, base + "_PERCENT"), 100.0);
    EXPECT_EQ(s.Setting("HIGHSCORE_ANNA", base + "_GRADE"), "1");
    EXPECT_EQ(s.Setting("HIGHSCORE_ANNA", base + "_TIMES_PLAYED"), "1");
    EXPECT_TRUE(ContainsMatch(s.Setting("HIGHSCORE_ANNA", base + "_LAST_PLAYED"),
                              R"(^\d\d\.\d\d\.\d{4} \d\d:\d\d$)"));
    const std::string duration = s.Setting("HIGHSCORE_ANNA", base + "_DURATION");
    ASSERT_TRUE(ContainsMatch(duration, "^\\d+$")) << duration;
    EXPECT_LE(std::stoll(duration), wallSeconds);
    // The first flawless run holds the record.
    EXPECT_EQ(s.Setting("RECORDS", base + "_RECORD_TIME"), duration);
    EXPECT_EQ(s.Setting("RECORDS", base + "_RECORD_HOLDER"), "ANNA");

    // The menu reopens on the entry, highlighted: ink of grade 1 on white.
    const std::array<Rgb, 16> palette = ReadPalette(s.dir.path + "Data/Palettes/EGA.dat");
    const std::string entry = "Plus bis 100 einfach";
    Screenshot shot = CaptureUntil(s, [&](const Screenshot& picture) {
        return EntryLook(s, picture, entry).background == palette[15];
    });
    CellLook look = EntryLook(s, shot, entry);
    EXPECT_EQ(look.background, palette[15]);
    EXPECT_EQ(look.ink, palette[10]);

    // Moved off it: grade 1's colour on the list's grey.
    s.program.Key("Down");
    shot = CaptureUntil(s, [&](const Screenshot& picture) {
        return EntryLook(s, picture, entry).background != palette[15];
    });
    look = EntryLook(s, shot, entry);
    EXPECT_EQ(look.background, palette[8]);
    EXPECT_EQ(look.ink, palette[10]);
    // An entry never played flashes between colours 6 and 14.
    const CellLook untried = EntryLook(s, shot, "Plus bis 100 mittelschwer");
    EXPECT_EQ(untried.background, palette[8]);
    EXPECT_TRUE(untried.ink == palette[6] || untried.ink == palette[14]) << Describe(untried.ink);
    EXPECT_EQ(s.LeaveByMenu(), 0) << s.program.Stderr();
}

// 3. Wrong answers get their correction; a drill left with "JA" is logged as
// aborted and scores nothing.
TEST(E2e, WrongAnswersAreCorrectedAndAnAbortedDrillIsOnlyLogged) {
    ProgramSession s(kAnna);
    ASSERT_TRUE(s.ChooseMenuEntry("Minus bis 100 einfach"));
    ASSERT_TRUE(s.WaitForScreen("MINUS BIS 100 EINFACH"));
    // 16 of 20: 80 %, grade 2.
    for (const std::string& task : AnswerDrill(s, {3, 8, 12, 19}))
        EXPECT_TRUE(ContainsMatch(task, R"(^\d+ - \d+ =$)")) << task;
    EXPECT_NE(s.Screen().find("Du hast 80% richtig beantwortet "), std::string::npos) << s.Screen();
    EXPECT_EQ(s.Screen().find("beantwortet !"), std::string::npos) << s.Screen();
    EXPECT_NE(s.Screen().find("Deine Note: 2"), std::string::npos) << s.Screen();
    CloseResult(s);
    EXPECT_EQ(s.Setting("HIGHSCORE_ANNA", "MINUS BIS 100 EINFACH_GRADE"), "2");
    EXPECT_EQ(s.Setting("RECORDS", "MINUS BIS 100 EINFACH_RECORD_TIME"), "<none>")
        << "no record without a flawless run";

    ASSERT_TRUE(s.ChooseMenuEntry("Malnehmen mit 7"));
    ASSERT_TRUE(s.WaitForScreen("MALNEHMEN MIT 7"));
    for (int k = 1; k <= 3; ++k) {
        const ScreenTask task = s.AnswerTask(k, k == 3 ? 1 : 0);
        ASSERT_TRUE(task.found);
        EXPECT_TRUE(ContainsMatch(task.text, "^\\d+ \u2219 7 =$")) << task.text;
        if (k == 3) {
            ASSERT_TRUE(s.WaitForScreen("Richtig ist " + std::to_string(task.answer) + " "));
            s.program.Key("Return");
        }
    }
    ASSERT_TRUE(s.WaitForScreen("Aufgabe 4 von 20"));
    const ScreenTask fourth = TaskOnScreen(s.Screen());
    // Escape, "NEIN": the same task again.
    s.program.Key("Escape");
    ASSERT_TRUE(s.WaitForScreen("Moechtest Du wirklich abbrechen?"));
    s.program.Key("Return");
    ASSERT_TRUE(s.WaitForScreenWithout("Moechtest Du wirklich abbrechen?"));
    EXPECT_NE(s.Screen().find("Aufgabe 4 von 20"), std::string::npos);
    EXPECT_EQ(TaskOnScreen(s.Screen()).text, fourth.text);
    // Escape, "JA": the run ends without a result box.
    s.program.Key("Escape");
    ASSERT_TRUE(s.WaitForScreen("Moechtest Du wirklich abbrechen?"));
    s.program.Key("Left Return");
    ASSERT_TRUE(s.WaitForScreenWithout("Moechtest Du wirklich abbrechen?"));
    ASSERT_TRUE(s.WaitForMenu());
    EXPECT_EQ(s.Screen().find("ERGEBNIS"), std::string::npos);

    const std::string protocol = Protocol(s);
    EXPECT_TRUE(
        ContainsMatch(protocol, std::string(kStamp) +
                                    "\"Minus bis 100 einfach\" \\d+\\.\\d Minuten gespielt "
                                    "\\(Note 2, 80\\.0%\\)\n" +
                                    kStamp +
                                    "\"Malnehmen mit 7\" nach \\d+\\.\\d Minuten abgebrochen "
                                    "\\(10\\.0%\\)\n$"))
        << protocol;
    EXPECT_EQ(s.Setting("HIGHSCORE_ANNA", "MALNEHMEN MIT 7_TIMES_PLAYED"), "<none>");
    EXPECT_EQ(s.Setting("HIGHSCORE_ANNA", "MALNEHMEN MIT 7_PERCENT"), "<none>");
    EXPECT_EQ(s.LeaveByMenu(), 0) << s.program.Stderr();
}

// 4. The alphabet game played through: each next letter typed.
TEST(E2e, AlphabetGamePlayedToTheEnd) {
    ProgramSession s(kAnna + kSharp);
    ASSERT_TRUE(s.ChooseMenuEntry("Alfabet"));
    ASSERT_TRUE(s.WaitForScreen("WAS KOMMT ALS NAECHSTES?"));
    const std::array<Rgb, 16> palette = ReadPalette(s.dir.path + "Data/Palettes/EGA.dat");
    std::string row = "A";
    for (char letter = 'b'; letter <= 'z'; ++letter) {
        SCOPED_TRACE(std::string(1, letter));
        const std::string next = row + kShade + static_cast<char>(letter - 'a' + 'A');
        const std::string done = letter == 'z' ? std::string("ERGEBNIS") : next;
        // The game shows its letter before it starts waiting: a key typed in
        // between is dropped, and is typed again when nothing changed.
        bool shown = false;
        for (int attempt = 0; attempt < 4 && !shown; ++attempt) {
            ASSERT_TRUE(s.WaitForScreen(row));
            std::this_thread::sleep_for(100ms);
            s.program.Key(std::string(1, letter));
            shown = s.Shows(done, std::chrono::seconds(5));
        }
        ASSERT_TRUE(shown) << s.Screen();
        row = next;
        if (letter == 'b') {
            // A right answer is drawn light green.
            CellPosition at;
            const std::vector<std::string> rows = s.Rows();
            for (size_t r = 0; r < rows.size() && at.row < 0; ++r) {
                const size_t pos = rows[r].find("A" + kShade + "B");
                if (pos == std::string::npos) continue;
                at = {static_cast<int>(r),
                      static_cast<int>(CellsOf(rows[r].substr(0, pos)).size())};
            }
            ASSERT_GE(at.row, 0) << s.Screen();
            const CellLook b = LookOfCells(
                CaptureUntil(
                    s,
                    [&](const Screenshot& shot) {
                        return LookOfCells(shot, kColumns, kRows, at.column + 2, at.row, 1).ink ==
                               palette[10];
                    }),
                kColumns, kRows, at.column + 2, at.row, 1);
            EXPECT_EQ(b.ink, palette[10]);
        }
    }
    EXPECT_NE(s.Screen().find("Du hast 100% richtig beantwortet !"), std::string::npos)
        << s.Screen();
    CloseResult(s);
    EXPECT_TRUE(ContainsMatch(Protocol(s), std::string(kStamp) +
                                               "\"Alfabet\" \\d+\\.\\d Minuten gespielt "
                                               "\\(Note 1, 100\\.0%\\)\n$"))
        << Protocol(s);
    EXPECT_EQ(s.Setting("HIGHSCORE_ANNA", "ALFABET_GRADE"), "1");
    EXPECT_EQ(s.Setting("HIGHSCORE_ANNA", "ALFABET_TIMES_PLAYED"), "1");
    EXPECT_EQ(s.LeaveByMenu(), 0) << s.program.Stderr();
}

// 5. The progress table lists what was played, in menu order.
TEST(E2e, ProgressTableShowsWhatWasPlayed) {
    ProgramSession s(kAnna +
                     "[HIGHSCORE_ANNA]\n"
                     "MALNEHMEN MIT 9_PERCENT=45.0000000000000000\n"
                     "MALNEHMEN MIT 9_GRADE=5\n"
                     "MALNEHMEN MIT 9_DURATION=300\n"
                     "MALNEHMEN MIT 9_TIMES_PLAYED=3\n"
                     "MALNEHMEN MIT 9_LAST_PLAYED=07.03.2011 16:05\n");
    const std::string header = "SPIEL" + std::string(25, ' ') + kBar + " PROZENT " + kBar +
                               " ZEIT " + kBar + " SPIELE " + kBar + " ZULETZT";
    const std::string rule = Repeat(kRule, 30) + kCrossing + Repeat(kRule, 9) + kCrossing +
                             Repeat(kRule, 6) + kCrossing + Repeat(kRule, 8) + kCrossing +
                             Repeat(kRule, 8);
    const std::string oldRow = TableRow("MALNEHMEN MIT 9", 45, 300, 3, "07.03.2011 16:05");

    ASSERT_TRUE(s.ChooseMenuEntry("Lernstand ansehen"));
    ASSERT_TRUE(s.WaitForScreen("LERNSTAND"));
    EXPECT_NE(s.Screen().find(header), std::string::npos) << s.Screen();
    EXPECT_NE(s.Screen().find(rule), std::string::npos) << s.Screen();
    EXPECT_NE(s.Screen().find(oldRow), std::string::npos) << s.Screen();
    s.program.Key("Return");
    ASSERT_TRUE(s.WaitForScreenWithout("LERNSTAND"));

    // 18 of 20: 90 %.
    ASSERT_TRUE(s.ChooseMenuEntry("Plus mit 10 einfach"));
    ASSERT_TRUE(s.WaitForScreen("PLUS MIT 10 EINFACH"));
    AnswerDrill(s, {5, 17});
    CloseResult(s);
    const std::string base = "PLUS MIT 10 EINFACH";
    const std::string newRow =
        TableRow(base, 90, std::stoi(s.Setting("HIGHSCORE_ANNA", base + "_DURATION")), 1,
                 s.Setting("HIGHSCORE_ANNA", base + "_LAST_PLAYED"));

    ASSERT_TRUE(s.ChooseMenuEntry("Lernstand ansehen"));
    ASSERT_TRUE(s.WaitForScreen("LERNSTAND"));
    const std::vector<std::string> rows = s.Rows();
    int headerRow = -1;
    int newRowAt = -1;
    int oldRowAt = -1;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        if (rows[r].find(header) != std::string::npos) headerRow = r;
        if (rows[r].find(newRow) != std::string::npos) newRowAt = r;
        if (rows[r].find(oldRow) != std::string::npos) oldRowAt = r;
    }
    EXPECT_GE(headerRow, 0) << s.Screen();
    EXPECT_EQ(newRowAt, headerRow + 2) << newRow << "\n" << s.Screen();
    EXPECT_EQ(oldRowAt, headerRow + 3) << s.Screen();
    s.program.Key("Return");
    ASSERT_TRUE(s.WaitForScreenWithout("LERNSTAND"));
    EXPECT_EQ(s.LeaveByMenu(), 0) << s.program.Stderr();
}

// 6. A diary line written, then read back; the protocol notes it.
TEST(E2e, DiaryEntryIsWrittenAndReadBack) {
    ProgramSession s(kAnna);
    ASSERT_TRUE(s.ChooseMenuEntry("Tagebuch ansehen"));
    ASSERT_TRUE(s.WaitForScreen("Datei ist leer!"));
    s.program.Key("Return");
    ASSERT_TRUE(s.WaitForScreenWithout("Datei ist leer!"));

    ASSERT_TRUE(s.ChooseMenuEntry("In das Tagebuch schreiben"));
    ASSERT_TRUE(s.WaitForScreen("Schreibe etwas in dein Tagebuch :"));
    EXPECT_NE(s.Screen().find("MEIN TAGEBUCH"), std::string::npos);
    s.program.Key(KeysFor("ich rechne gern") + " Return");
    ASSERT_TRUE(s.WaitForScreen("Gespeichert!"));
    s.program.Key("Return");
    ASSERT_TRUE(s.WaitForScreenWithout("Gespeichert!"));

    ASSERT_TRUE(s.ChooseMenuEntry("Tagebuch ansehen"));
    ASSERT_TRUE(s.WaitForScreen(" ich rechne gern"));
    EXPECT_TRUE(ContainsMatch(s.Screen(), std::string(kStamp) + "ich rechne gern")) << s.Screen();
    s.program.Key("Return");
    ASSERT_TRUE(s.WaitForScreenWithout(" ich rechne gern"));

    ASSERT_TRUE(s.ChooseMenuEntry("Protokoll ansehen"));
    ASSERT_TRUE(s.WaitForScreen(" In das Tagebuch geschrieben"));
    s.program.Key("Return");
    ASSERT_TRUE(s.WaitForScreenWithout(" In das Tagebuch geschrieben"));
    EXPECT_EQ(s.LeaveByMenu(), 0) << s.program.Stderr();

    EXPECT_TRUE(ContainsMatch(s.dir.Read("Diaries/ANNA.txt"),
                              std::string("^") + kStamp + "ich rechne gern\n$"))
        << s.dir.Read("Diaries/ANNA.txt");
    EXPECT_TRUE(
        ContainsMatch(Protocol(s), std::string("^") + kStamp + "In das Tagebuch geschrieben\n$"))
        << Protocol(s);
}

// 7. The name change behind its password: refused for a wrong one, done for
// the right one.
TEST(E2e, NameChangeNeedsTheRightPassword) {
    ProgramSession s(kAnna + "NAME_CHANGE_PASSWORD=Geheim 1\n");
    // Wrong in the letter case only.
    ASSERT_TRUE(s.ChooseMenuEntry("Namen aendern"));
    ASSERT_TRUE(s.WaitForScreen("Bitte Passwort eingeben :"));
    s.program.Key(KeysFor("geheim 1"));
    ASSERT_TRUE(s.WaitForScreen(std::string(8, '*')));
    EXPECT_EQ(s.Screen().find("geheim"), std::string::npos) << "the password is not shown";
    s.program.Key("Return");
    ASSERT_TRUE(s.WaitForScreen("Passwort falsch. Zugriff verweigert."));
    s.program.Key("Return");
    ASSERT_TRUE(s.WaitForScreenWithout("Passwort falsch."));
    ASSERT_TRUE(s.WaitForMenu());
    EXPECT_NE(s.Screen().find("HALLO ANNA " + kHeart), std::string::npos);
    EXPECT_EQ(s.General("PLAYER_NAME"), "ANNA");
    EXPECT_FALSE(fs::exists(s.dir.path + "Protocols/ANNA.txt")) << Protocol(s);

    ASSERT_TRUE(s.ChooseMenuEntry("Namen aendern"));
    ASSERT_TRUE(s.WaitForScreen("Bitte Passwort eingeben :"));
    s.program.Key(KeysFor("Geheim 1"));
    ASSERT_TRUE(s.WaitForScreen(std::string(8, '*')));
    s.program.Key("Return");
    ASSERT_TRUE(s.WaitForScreen("Hallo. Wie heisst du?"));
    // The current name stands selected: typing replaces it.
    s.program.Key("b e n Return");
    ASSERT_TRUE(s.WaitForScreenWithout("Hallo. Wie heisst du?"));
    ASSERT_TRUE(s.WaitForScreen("HALLO BEN " + kHeart));
    EXPECT_EQ(s.General("PLAYER_NAME"), "BEN");
    const std::string line = std::string("^") + kStamp + "Name auf BEN geaendert\n$";
    EXPECT_TRUE(ContainsMatch(Protocol(s, "ANNA"), line)) << Protocol(s, "ANNA");
    EXPECT_TRUE(ContainsMatch(Protocol(s, "BEN"), line)) << Protocol(s, "BEN");
    EXPECT_EQ(s.LeaveByMenu(), 0) << s.program.Stderr();
}

// 8. A second copy ends with 254 and leaves the first one working.
TEST(E2e, SecondCopyEndsAndTheFirstStillAnswers) {
    ProgramSession s(kAnna);
    ASSERT_TRUE(s.WaitForMenu());
    RunningProgram second(s.x, s.dir, {}, {"NUMBOLIX_SCREEN_DUMP=" + s.dir.path + "second.txt"});
    EXPECT_EQ(second.WaitExit(kScreenTimeout), 254);
    EXPECT_EQ(second.Stderr(), "");
    EXPECT_FALSE(fs::exists(s.dir.path + "second.txt")) << "the second copy showed nothing";
    EXPECT_EQ(s.General("RUN_COUNT"), "1") << "only the first start is counted";

    ASSERT_TRUE(s.program.Running());
    s.program.Key("End Return");
    ASSERT_TRUE(s.WaitForScreen("Bist du sicher?"));
    s.program.Key("Left Return");
    EXPECT_EQ(s.program.WaitExit(kScreenTimeout), 0) << s.program.Stderr();
}

// 9. The window closed in the middle of a drill: a normal end, and the
// settings file whole, every key kept.
TEST(E2e, WindowClosedDuringADrillEndsNormallyAndKeepsTheSettings) {
    const std::string settings =
        "; hand-made settings\n"
        "[GENERAL]\n"
        "FULLSCREEN=0                # a window\n"
        "RESOLUTION_X=640\n"
        "RESOLUTION_Y=400\n"
        "PLAYER_NAME=ANNA\n"
        "RUN_COUNT=41\n"
        "NAME_CHANGE_PASSWORD=pw\n"
        "\n"
        "[TEXT_MODE]\n"
        "CHARS_HORZ=80\n"
        "CHARS_VERT=50\n"
        "PALETTE=EGA.dat\n"
        "\n"
        "[RECORDS]\n"
        "PLUS BIS 100 EINFACH_RECORD_TIME=30\n"
        "PLUS BIS 100 EINFACH_RECORD_HOLDER=BEN\n"
        "\n"
        "[HIGHSCORE_ANNA]\n"
        "PLUS BIS 100 EINFACH_PERCENT=85.0000000000000000\n"
        "PLUS BIS 100 EINFACH_GRADE=2\n"
        "PLUS BIS 100 EINFACH_DURATION=120\n"
        "PLUS BIS 100 EINFACH_TIMES_PLAYED=4\n"
        "PLUS BIS 100 EINFACH_LAST_PLAYED=07.03.2011 16:05\n";
    ProgramSession s(settings);
    ASSERT_TRUE(s.ChooseMenuEntry("Plus bis 100 einfach"));
    for (int k = 1; k <= 2; ++k) ASSERT_TRUE(s.AnswerTask(k).found);
    ASSERT_TRUE(s.WaitForScreen("Aufgabe 3 von 20"));
    EXPECT_EQ(s.program.RepeatUntilExit([&] { s.program.CloseWindow(); }, kScreenTimeout), 0)
        << s.program.Stderr();

    // The file still parses: comments, section headers and key=value lines,
    // each section once.
    const std::string text = s.dir.Read("Numbolix.ini");
    std::istringstream lines(text);
    std::map<std::string, int> sections;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[') {
            EXPECT_EQ(line.back(), ']') << line;
            ++sections[line];
            continue;
        }
        EXPECT_NE(line.find('='), std::string::npos) << line << "\n" << text;
    }
    for (const auto& [section, count] : sections) EXPECT_EQ(count, 1) << section << "\n" << text;
    // Every key as it was, but the count of starts.
    const std::string originalPath = s.dir.path + "original.ini";
    std::ofstream(originalPath) << settings;
    std::string section;
    std::istringstream original(settings);
    for (std::string line; std::getline(original, line);) {
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        const std::string key = line.substr(0, line.find('='));
        const std::string expected =
            key == "RUN_COUNT" ? "42" : IniReadString(section, key, "<none>", originalPath);
        EXPECT_EQ(s.Setting(section, key), expected) << section << " " << key << "\n" << text;
    }
    for (const auto& entry : fs::directory_iterator(s.dir.path)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("Numbolix.ini", 0) == 0) {
            EXPECT_EQ(name, "Numbolix.ini") << "a left-over of the settings writer";
        }
    }
    EXPECT_TRUE(ContainsMatch(Protocol(s), std::string(kStamp) +
                                               "\"Plus bis 100 einfach\" nach \\d+\\.\\d Minuten "
                                               "abgebrochen \\(10\\.0%\\)\n$"))
        << Protocol(s);
}

// 10. A German child's own words, typed on a German keyboard: umlauts, ß and
// an accent by its dead key show while she types, the diary keeps them as
// UTF-8 and shows them back; the euro sign, which the font lacks, does
// nothing.
TEST(E2e, DiaryKeepsUmlautsTypedOnAGermanKeyboard) {
    ProgramSession s(kAnna);
    // Xvfb starts with an American layout, on which no key types an umlaut.
    ASSERT_EQ(s.x.RunTool({"setxkbmap", "de"}), 0);
    // One entry: typed by `type`, shown in the field as `shown`, saved.
    auto writeEntry = [&](const std::function<void()>& type, const std::string& shown) {
        const std::string prompt = "Schreibe etwas in dein Tagebuch : ";
        ASSERT_TRUE(s.ChooseMenuEntry("In das Tagebuch schreiben"));
        ASSERT_TRUE(s.WaitForScreen(prompt));
        type();
        ASSERT_TRUE(s.WaitForScreen(prompt + shown + " "));
        s.program.Key("Return");
        ASSERT_TRUE(s.WaitForScreen("Gespeichert!"));
        s.program.Key("Return");
        ASSERT_TRUE(s.WaitForScreenWithout("Gespeichert!"));
    };
    ASSERT_NO_FATAL_FAILURE(
        writeEntry([&] { s.program.Type("schön Straße Übung"); }, "schön Straße Übung"));
    ASSERT_NO_FATAL_FAILURE(writeEntry(
        [&] {
            s.program.Type("Caf");
            s.program.Key("dead_acute e");
            s.program.Type(" 5€ ok");
        },
        "Café 5 ok"));

    ASSERT_TRUE(s.ChooseMenuEntry("Tagebuch ansehen"));
    ASSERT_TRUE(s.WaitForScreen(" schön Straße Übung"));
    EXPECT_TRUE(ContainsMatch(s.Screen(), std::string(kStamp) + "schön Straße Übung"))
        << s.Screen();
    EXPECT_TRUE(ContainsMatch(s.Screen(), std::string(kStamp) + "Café 5 ok")) << s.Screen();
    s.program.Key("Return");
    ASSERT_TRUE(s.WaitForScreenWithout(" schön Straße Übung"));
    EXPECT_EQ(s.LeaveByMenu(), 0) << s.program.Stderr();

    const std::string diary = s.dir.Read("Diaries/ANNA.txt");
    std::istringstream lines(diary);
    std::vector<std::string> entries;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_TRUE(MatchesWhole(line.substr(0, 20), kStamp)) << diary;
        entries.push_back(line.substr(std::min<size_t>(20, line.size())));
    }
    EXPECT_EQ(entries, (std::vector<std::string>{"schön Straße Übung", "Café 5 ok"})) << diary;
    EXPECT_EQ(diary.back(), '\n');
    EXPECT_TRUE(ContainsMatch(Protocol(s), std::string("^") + kStamp +
                                               "In das Tagebuch geschrieben\n" + kStamp +
                                               "In das Tagebuch geschrieben\n$"))
        << Protocol(s);
}

namespace {
// The comment of the result box that shows: the line two below the grade,
// between the box's frame.
std::string ResultComment(ProgramSession& s) {
    const std::vector<std::string> rows = s.Rows();
    const std::string frame = "\u2588";
    for (size_t r = 0; r + 2 < rows.size(); ++r) {
        if (rows[r].find("Deine Note: ") == std::string::npos) continue;
        const std::string& row = rows[r + 2];
        const size_t left = row.find(frame);
        const size_t right = row.rfind(frame);
        if (left == std::string::npos || right <= left) return "";
        std::string inside = row.substr(left + frame.size(), right - left - frame.size());
        inside.erase(0, inside.find_first_not_of(' '));
        inside.erase(inside.find_last_not_of(' ') + 1);
        return inside;
    }
    return "";
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}
}  // namespace

// 11. A fresh account as a family gets it (the shipped settings, the window
// aside): "Jörg" typed on a German keyboard is greeted as JOERG, the first
// drill at 20 % ends with a kind word, and after a parent writes
// KIND_COMMENTS=0 the next one ends with a classic line.
TEST(E2e, FreshAccountHearsKindWordsUntilAParentAsksForTheClassicOnes) {
    const std::string shipped = ReadFile(SourceDir() + "/data/Numbolix.ini");
    ASSERT_NE(shipped.find("\nKIND_COMMENTS=1 "), std::string::npos);
    ProgramSession s(shipped, {}, {}, [](const TempProgramDir& dir) {
        ASSERT_NE(IniWriteBatch({{"GENERAL", "FULLSCREEN", "0"},
                                 {"GENERAL", "RESOLUTION_X", "640"},
                                 {"GENERAL", "RESOLUTION_Y", "400"}},
                                dir.path + "Numbolix.ini"),
                  0);
    });
    ASSERT_EQ(s.x.RunTool({"setxkbmap", "de"}), 0);
    ASSERT_TRUE(s.WaitForScreen("Hallo. Wie heisst du?"));
    s.program.Type("Jörg");
    ASSERT_TRUE(s.WaitForScreen("Hallo. Wie heisst du? Joerg "));
    s.program.Key("Return");
    ASSERT_TRUE(s.WaitForScreen("HALLO JOERG " + kHeart));
    EXPECT_EQ(s.General("PLAYER_NAME"), "JOERG");

    const std::set<int> sixteenWrong = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    // Two first runs, so that no hint follows the result.
    const std::pair<const char*, bool> runs[] = {{"Plus bis 100 einfach", true},
                                                 {"Minus bis 100 einfach", false}};
    for (const auto& [drill, kind] : runs) {
        SCOPED_TRACE(kind ? "shipped" : "KIND_COMMENTS=0");
        ASSERT_TRUE(s.ChooseMenuEntry(drill));
        AnswerDrill(s, sixteenWrong);
        EXPECT_NE(s.Screen().find("Du hast 20% richtig beantwortet"), std::string::npos)
            << s.Screen();
        EXPECT_NE(s.Screen().find("Deine Note: 6"), std::string::npos) << s.Screen();
        const std::string comment = ResultComment(s);
        EXPECT_TRUE(HasLine(GradeComments(6, kind), comment)) << comment << "\n" << s.Screen();
        EXPECT_FALSE(HasLine(GradeComments(6, !kind), comment)) << comment;
        CloseResult(s);
        // What a parent does with an editor while the menu waits.
        ASSERT_TRUE(IniWriteString("GENERAL", "KIND_COMMENTS", "0", s.dir.path + "Numbolix.ini"));
    }
    EXPECT_EQ(s.LeaveByMenu(), 0) << s.program.Stderr();
    EXPECT_TRUE(ContainsMatch(s.dir.Read("Protocols/JOERG.txt"),
                              "\"Plus bis 100 einfach\" \\d+\\.\\d Minuten gespielt \\(Note 6, "
                              "20\\.0%\\)\n.*\"Minus bis 100 einfach\" \\d+\\.\\d Minuten "
                              "gespielt \\(Note 6, 20\\.0%\\)\n$"))
        << s.dir.Read("Protocols/JOERG.txt");
}

namespace {
// Her task record moved one day into the past, every line of it: what she
// played so far becomes yesterday's, and the next round is a later day's.
void MoveRecordADayBack(const TempProgramDir& dir) {
    std::istringstream lines(dir.Read("Tasks/ANNA.txt"));
    std::string moved;
    for (std::string text; std::getline(lines, text);) {
        TaskLine line;
        ASSERT_TRUE(ParseTaskLine(text, line)) << text;
        line.time.tm_mday -= 1;
        line.time.tm_isdst = -1;
        std::mktime(&line.time);  // the day before the first is the month before's last
        moved += TaskLineText(line) + "\n";
    }
    dir.Write("Tasks/ANNA.txt", moved);
}

// The two factors of a times task on the screen ("8 ∙ 7 ="), the smaller first.
std::pair<int, int> Factors(const std::string& task) {
    std::istringstream numbers(task);
    int a = 0, b = 0;
    std::string sign;
    numbers >> a >> sign >> b;
    return {std::min(a, b), std::max(a, b)};
}

// Marks `missed` for AnswerTimesTasks: the first task asked becomes the missed one.
constexpr std::pair<int, int> kFirstTaskMissed{-1, -1};

// Answers the open drill or round to its end: each task read off the screen,
// `missed`'s tasks answered one too high and their correction closed. The
// factors of every task, in order.
std::vector<std::pair<int, int>> AnswerTimesTasks(ProgramSession& s, std::pair<int, int>& missed) {
    std::vector<std::pair<int, int>> asked;
    for (int k = 1;; ++k) {
        SCOPED_TRACE("task " + std::to_string(k));
        if (!s.WaitForScreen("Aufgabe " + std::to_string(k) + " von ")) return asked;
        const std::string screen = s.Screen();
        const ScreenTask task = TaskOnScreen(screen);
        const std::optional<MatchGroups> counter =
            FirstMatchGroups(screen, "Aufgabe " + std::to_string(k) + R"( von (\d+))");
        if (!task.found || !counter) {
            ADD_FAILURE() << screen;
            return asked;
        }
        asked.push_back(Factors(task.text));
        if (missed == kFirstTaskMissed) missed = asked.back();
        const bool wrong = asked.back() == missed;
        s.program.Key(KeysFor(std::to_string(task.answer + (wrong ? 1 : 0))) + " Return");
        if (wrong) {
            if (!s.WaitForScreen("Richtig ist " + std::to_string(task.answer) + " ")) return asked;
            s.program.Key("Return");
            if (!s.WaitForScreenWithout("Richtig ist ")) return asked;
        }
        if (k == std::stoi((*counter)[1])) return asked;
    }
}
}  // namespace

// 12. A child practises what she got wrong, over three days: a drill with a
// mistake in it, then "Meine Fehler ueben" the next day (the mistake again:
// falsch, red in her grid) and the day after (right: flüssig, green). The
// days pass by dating her record back a day between them.
TEST(E2e, AMissedFactTurnsFluentOverDaysOfPractice) {
    // A threshold far above any typing here: the judgement does not depend
    // on the machine's speed.
    ProgramSession s(kAnna + "FLUENT_SECONDS=60\n" + kSharp);
    const std::array<Rgb, 16> palette = ReadPalette(s.dir.path + "Data/Palettes/EGA.dat");
    std::pair<int, int> missed = kFirstTaskMissed;
    ASSERT_TRUE(s.ChooseMenuEntry("Malnehmen mit 7"));
    ASSERT_TRUE(s.WaitForScreen("MALNEHMEN MIT 7"));
    ASSERT_EQ(AnswerTimesTasks(s, missed).size(), 20u);
    ASSERT_TRUE(s.WaitForScreen("ERGEBNIS"));
    CloseResult(s);
    const int a = missed.first;
    const int b = missed.second;
    const int product = a * b;
    char cell[8];
    std::snprintf(cell, sizeof cell, "%3d", product);

    // Day 2 she misses it again, day 3 she has it.
    for (const bool again : {true, false}) {
        SCOPED_TRACE(again ? "the next day" : "the day after");
        MoveRecordADayBack(s.dir);
        ASSERT_TRUE(s.ChooseMenuEntry("Meine Fehler ueben"));
        ASSERT_TRUE(s.WaitForScreen("MEINE FEHLER UEBEN"));
        std::pair<int, int> wrong = again ? missed : std::pair<int, int>{-2, -2};  // none
        const std::vector<std::pair<int, int>> asked = AnswerTimesTasks(s, wrong);
        EXPECT_EQ(std::count(asked.begin(), asked.end(), missed), 1)
            << a << " x " << b << " asked once";
        ASSERT_TRUE(s.WaitForScreen("GESCHAFFT"));
        s.program.Key("Return");
        ASSERT_TRUE(s.WaitForScreen("MEIN EINMALEINS"));
        // The text view: the product in the fact's row and column (row a,
        // column b, 4 cells each from column 16 on 80, the header on row 3).
        const auto gridColumn = [](int factor) { return 16 + 4 * (factor + 1); };
        const std::vector<std::string> rows = s.Rows();
        for (const auto& [row, column] : {std::pair{a, b}, std::pair{b, a}}) {
            const std::vector<std::string> cells = CellsOf(rows.at(4 + static_cast<size_t>(row)));
            std::string shown;
            for (int x = gridColumn(column); x < gridColumn(column) + 3; ++x)
                shown += cells.at(static_cast<size_t>(x));
            EXPECT_EQ(shown, cell) << s.Screen();
        }
        EXPECT_NE(s.Screen().find("fl\xC3\xBCssig"), std::string::npos) << s.Screen();
        // Its state by its colour in the window: falsch 4, flüssig 2.
        const Rgb ink = palette[again ? 4 : 2];
        const Screenshot shot = CaptureUntil(s, [&](const Screenshot& picture) {
            return LookOfCells(picture, kColumns, kRows, gridColumn(b), 4 + a, 3).ink == ink;
        });
        for (const auto& [row, column] : {std::pair{a, b}, std::pair{b, a}}) {
            const CellLook look =
                LookOfCells(shot, kColumns, kRows, gridColumn(column), 4 + row, 3);
            EXPECT_EQ(look.ink, ink);
            EXPECT_EQ(look.background, palette[0]);
        }
        s.program.Key("Escape");
        ASSERT_TRUE(s.WaitForMenu());
    }
    EXPECT_EQ(s.LeaveByMenu(), 0) << s.program.Stderr();
    // Three days of lines, the round's own among them; no grade for a round.
    const std::string protocol = Protocol(s);
    EXPECT_EQ(std::count(protocol.begin(), protocol.end(), '\n'), 3) << protocol;
    EXPECT_NE(protocol.find("\"Meine Fehler ueben\" "), std::string::npos) << protocol;
    EXPECT_EQ(s.Setting("HIGHSCORE_ANNA", "MEINE FEHLER UEBEN_GRADE"), "<none>");
    // Three practice days in her record: wrong on the second put the fact in
    // box 1, right on the third, a day later, moved it on to box 2 (on one
    // day only its first answer would have counted).
    TaskRecord record;
    ASSERT_TRUE(ReadTaskRecord(s.dir.path + "Tasks/ANNA.txt", record));
    EXPECT_EQ(record.skipped, 0);
    FactBook book = MakeFactBook(60);
    for (const TaskLine& line : record.lines) AddTaskLine(book, line);
    const FactRecord& fact = book.facts[static_cast<size_t>(FactIndex({FactFamily::kTimes, a, b}))];
    EXPECT_EQ(fact.box, 2);
    EXPECT_EQ(StateOf(fact), FactState::kFluessig);
}
