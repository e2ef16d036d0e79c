// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// "Meine Fehler ueben" in a real window on real files: a record planted in
// Tasks/, the round answered off the screen, then the end box and the grids.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base.h"
#include "facts.h"
#include "glyphbox.h"
#include "journals.h"
#include "practice.h"
#include "practice_plan.h"
#include "profile.h"
#include "program_dir.h"
#include "task_record.h"
#include "ui_driver.h"
#include "vidl.h"

namespace {
constexpr int kBlockCharacter = 219;
constexpr int kAnswerRow = 24;
const char* const kQuestion = "Moechtest Du wirklich abbrechen?";

// A task line of `daysAgo` days before now.
std::string PlantedLine(int daysAgo, const std::string& expression, int answer, int typed,
                        int milliseconds) {
    const std::time_t moment = std::time(nullptr) - static_cast<std::time_t>(daysAgo) * 86400;
    TaskLine line;
    localtime_r(&moment, &line.time);
    line.activity = "Malnehmen mit 7";
    line.expression = expression;
    line.answer = answer;
    line.typed = typed;
    line.milliseconds = milliseconds;
    return TaskLineText(line) + "\n";
}

// Yesterday's drill: every fact of the 7 times table right and quick, but
// 7 x 8 wrong.
std::string SevenTimesTable() {
    std::string text;
    for (int a = 0; a <= 10; ++a) {
        const bool missed = a == 8;
        text += PlantedLine(1, std::to_string(a) + "x7", a * 7, missed ? 54 : a * 7, 1200);
    }
    return text;
}

// Works a task out from its text: two numbers and +, - or the dot.
int Solve(const std::string& task) {
    int a = 0, b = 0;
    char op = '+';
    size_t i = 0;
    while (i < task.size() && task[i] >= '0' && task[i] <= '9') a = a * 10 + (task[i++] - '0');
    while (i < task.size() && (task[i] < '0' || task[i] > '9')) {
        if (task[i] == '+' || task[i] == '-' || task[i] == '\xF9') op = task[i];
        ++i;
    }
    while (i < task.size() && task[i] >= '0' && task[i] <= '9') b = b * 10 + (task[i++] - '0');
    return op == '+' ? a + b : op == '-' ? a - b : a * b;
}

struct Driver {
    std::function<UiScript(int ask, int answer)> onAsk;
    std::function<UiScript()> onQuestion;
    std::string lastActed;
    std::vector<std::string> tasks;
    std::vector<std::string> counters;
    std::vector<std::vector<Cell>> summaries;  // the GESCHAFFT box as shown
    std::vector<std::vector<Cell>> grids;      // each grid page as shown
    std::vector<std::string> boxes;            // other boxes' screens
    std::string title;
};
Driver driver;

void React() {
    const std::string screen = ScreenText();
    if (screen == driver.lastActed) return;
    if (screen.find(kQuestion) != std::string::npos) {
        driver.lastActed = screen;
        RunNext(driver.onQuestion ? driver.onQuestion() : UiScript{Return()});
        return;
    }
    if (screen.find("Falsch") != std::string::npos ||
        screen.find("konnten nicht gespeichert") != std::string::npos ||
        screen.find("Rechne erst") != std::string::npos ||
        screen.find("Komm morgen") != std::string::npos) {
        driver.lastActed = screen;
        driver.boxes.push_back(screen);
        RunNext({Return()});
        return;
    }
    if (screen.find("GESCHAFFT") != std::string::npos) {
        driver.lastActed = screen;
        driver.summaries.push_back(ScreenBuffer.cells);
        RunNext({Return()});
        return;
    }
    if (screen.find("MEIN EINMALEINS") != std::string::npos ||
        screen.find("BIS 20") != std::string::npos) {
        driver.lastActed = screen;
        driver.grids.push_back(ScreenBuffer.cells);
        RunNext({Return()});
        return;
    }
    const std::string row = RowText(ScreenBuffer.cells, kAnswerRow);
    const size_t left = row.find(static_cast<char>(kBlockCharacter));
    const size_t equals = row.find(" =");
    if (left == std::string::npos || equals == std::string::npos) return;
    const std::string task = row.substr(left + 2, equals + 2 - (left + 2));
    driver.lastActed = screen;
    driver.tasks.push_back(task);
    driver.counters.push_back(RowText(ScreenBuffer.cells, 15));
    driver.title = RowText(ScreenBuffer.cells, 4);
    RunNext(driver.onAsk(static_cast<int>(driver.tasks.size()) - 1, Solve(task)));
}

UiScript Typed(const std::string& text) {
    return Steps({Type(text), {Return()}});
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(static_cast<char>(177));
    const size_t last = text.find_last_not_of(static_cast<char>(177));
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

class PracticeRound : public testing::Test {
protected:
    void SetUp() override {
        dir.Use();
        PlayerName = "ANNA";
        std::filesystem::create_directory(dir.path + "Tasks");
        StartTestConsole(80, 50, 1280, 1024);
        driver = Driver{};
        driver.onAsk = [](int, int answer) { return Typed(std::to_string(answer)); };
        SeedRandom(7);
    }
    void TearDown() override { StopTestConsole(); }

    void Run() {
        RunScript({Respond(React)});
        RunPracticeRound();
        EXPECT_TRUE(ScriptDone()) << ScriptFailure();
    }

    TaskRecord Record() {
        TaskRecord record;
        ReadTaskRecord(dir.path + "Tasks/ANNA.txt", record);
        return record;
    }

    TempProgramDir dir;
};

// The row of a grid page's times table where `a` is: header on row 3.
const Cell& TimesCell(const std::vector<Cell>& screen, int a, int b) {
    // 12 cells of 4 columns, centred on 80: from column 16.
    return CellAt(screen, 16 + 4 * (b + 1) + 2, 4 + a);
}
}  // namespace

TEST_F(PracticeRound, WithoutARecordItSaysToFinishSomeDrillsFirst) {
    Run();
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_NE(driver.boxes[0].find("Rechne erst ein paar Uebungen zu Ende!"), std::string::npos);
    EXPECT_TRUE(driver.tasks.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.path + "Tasks/ANNA.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir.path + "Protocols/ANNA.txt"));
}

// The missed fact comes back among easy ones, in the drill's look; every
// answer is one line of the record, the protocol has the round's line, and
// the end shows what she did and her grid.
TEST_F(PracticeRound, AsksTheMissedFactAmongEasyOnesThenShowsTheEndAndTheGrid) {
    dir.Write("Tasks/ANNA.txt", SevenTimesTable());
    // A fixed threshold far above any typing here: the judgement does not
    // depend on the machine's speed.
    dir.WriteSettings("[GENERAL]\nFLUENT_SECONDS=60\n");
    Run();
    const int count = static_cast<int>(driver.tasks.size());
    ASSERT_GE(count, 4);
    ASSERT_LE(count, 20);
    EXPECT_EQ(Trimmed(driver.title), "MEINE FEHLER UEBEN");
    for (int k = 0; k < count; ++k) {
        EXPECT_EQ(Trimmed(driver.counters[static_cast<size_t>(k)]),
                  "Aufgabe " + std::to_string(k + 1) + " von " + std::to_string(count));
    }
    // 7 x 8 is asked once, and never first or last.
    int missed = 0;
    for (int k = 0; k < count; ++k) {
        const std::string& task = driver.tasks[static_cast<size_t>(k)];
        if (task == "7 \xF9 8 =" || task == "8 \xF9 7 =") {
            ++missed;
            EXPECT_NE(k, 0);
            EXPECT_NE(k, count - 1);
        }
    }
    EXPECT_EQ(missed, 1);

    const TaskRecord record = Record();
    ASSERT_EQ(record.lines.size(), 11u + static_cast<size_t>(count));
    for (size_t k = 11; k < record.lines.size(); ++k) {
        EXPECT_EQ(record.lines[k].activity, "Meine Fehler ueben");
        EXPECT_EQ(record.lines[k].typed, record.lines[k].answer);
    }
    const std::string protocol = dir.Read("Protocols/ANNA.txt");
    EXPECT_NE(protocol.find("\"Meine Fehler ueben\" "), std::string::npos) << protocol;
    EXPECT_NE(protocol.find(" Minuten geuebt (" + std::to_string(count) + " Aufgaben, " +
                            std::to_string(count) + " richtig)\n"),
              std::string::npos)
        << protocol;
    // No grade, score or record of any kind.
    EXPECT_EQ(dir.Read("Numbolix.ini").find("MEINE FEHLER"), std::string::npos);

    ASSERT_EQ(driver.summaries.size(), 1u);
    const std::string summary = ScreenText(driver.summaries[0]);
    EXPECT_NE(summary.find("Du hast " + std::to_string(count) + " Aufgaben gerechnet,"),
              std::string::npos);
    EXPECT_NE(summary.find("davon blitzschnell!"), std::string::npos);
    // Only the times table was practised: one page.
    ASSERT_EQ(driver.grids.size(), 1u);
    const std::vector<Cell>& grid = driver.grids[0];
    EXPECT_NE(ScreenText(grid).find("MEIN EINMALEINS"), std::string::npos);
    // 7 x 8 answered right within her threshold today: fluent (2); 3 x 4 never asked (8).
    EXPECT_EQ(RowText(grid, 4 + 7).substr(16 + 4 * 9, 3), " 56");
    EXPECT_EQ(TimesCell(grid, 7, 8).foreground, 2);
    EXPECT_EQ(TimesCell(grid, 8, 7).foreground, 2);
    EXPECT_EQ(TimesCell(grid, 3, 4).foreground, 8);
    EXPECT_EQ(TimesCell(grid, 3, 4).background, 0);
}

TEST_F(PracticeRound, AnAbortedRoundIsLoggedWithoutTheEnd) {
    dir.Write("Tasks/ANNA.txt", SevenTimesTable());
    driver.onAsk = [](int ask, int answer) {
        if (ask == 2) return UiScript{Escape()};
        return Typed(std::to_string(ask == 0 ? answer + 1 : answer));
    };
    driver.onQuestion = [] { return UiScript{Left(), Return()}; };
    Run();
    EXPECT_EQ(driver.tasks.size(), 3u);
    EXPECT_EQ(Record().lines.size(), 13u);
    const std::string protocol = dir.Read("Protocols/ANNA.txt");
    EXPECT_NE(protocol.find(" Minuten abgebrochen (2 Aufgaben, 1 richtig)\n"), std::string::npos)
        << protocol;
    EXPECT_TRUE(driver.summaries.empty());
    EXPECT_TRUE(driver.grids.empty());
}

// A record that cannot be written: the error box, then the end and the grid.
TEST_F(PracticeRound, ARecordThatCannotBeWrittenSaysSoThenEndsAsUsual) {
    dir.Write("Tasks/ANNA.txt.1", SevenTimesTable());
    std::filesystem::create_directory(dir.path + "Tasks/ANNA.txt");
    Run();
    ASSERT_FALSE(driver.tasks.empty());
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_NE(driver.boxes[0].find("Die Aufgaben konnten nicht gespeichert werden!"),
              std::string::npos);
    EXPECT_NE(driver.boxes[0].find("FEHLER"), std::string::npos);  // the box's title
    EXPECT_EQ(driver.summaries.size(), 1u);
    EXPECT_EQ(driver.grids.size(), 1u);
}

// Every times fact answered quickly today: nothing left for today.
TEST_F(PracticeRound, NothingToPractiseSaysComeBackTomorrow) {
    std::string text;
    for (int a = 0; a <= 10; ++a) {
        for (int b = a; b <= 10; ++b) {
            text += PlantedLine(0, std::to_string(a) + "x" + std::to_string(b), a * b, a * b, 900);
        }
    }
    dir.Write("Tasks/ANNA.txt", text);
    Run();
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_NE(driver.boxes[0].find("Komm morgen wieder!"), std::string::npos);
    EXPECT_TRUE(driver.tasks.empty());
    EXPECT_EQ(Record().lines.size(), 66u);
}

// A page per practised family; any key the next, Escape back at once; on a
// screen smaller than a grid it is cut at the edges.
TEST_F(PracticeRound, GridPagesFollowEachOtherAndFitAnyScreen) {
    FactBook book = MakeFactBook(0);
    TaskLine plus;
    plus.time.tm_mday = 1;
    plus.time.tm_mon = 0;
    plus.time.tm_year = 126;
    plus.activity = "Plus bis 100 einfach";
    plus.expression = "12+5";
    plus.answer = 17;
    plus.typed = 17;
    plus.milliseconds = 1000;
    AddTaskLine(book, plus);
    RunScript({WaitFor("MEIN EINMALEINS"), Snap(), Key(SDLK_SPACE, ' '), WaitFor("PLUS BIS 20"),
               Snap(), Key(SDLK_SPACE, ' ')});
    ShowFactGrids(book);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
    // 12 + 5 on the plus page: row 12, column 5, 3 columns a cell from column 7.
    const std::vector<Cell>& page = Snapshots().at(1);
    EXPECT_EQ(RowText(page, 4 + 12).substr(7 + 3 * 6, 2), "17");
    EXPECT_EQ(CellAt(page, 7 + 3 * 6 + 1, 4 + 12).foreground, 2);

    RunScript({WaitFor("MEIN EINMALEINS"), Escape()});
    ShowFactGrids(book);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();

    StopTestConsole();
    StartTestConsole(40, 20, 1280, 1024);
    RunScript({WaitFor("MEIN EINMALEINS"), Key(SDLK_SPACE, ' '), WaitFor("PLUS BIS 20"), Snap(),
               Escape()});
    ShowFactGrids(book);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
    // From the left edge, cut at the right and at the bottom.
    EXPECT_EQ(ScreenBuffer.cells.size(), 40u * 20u);
    EXPECT_EQ(RowText(Snapshots().at(0), 4 + 12).substr(0, 2), "12");
}
