// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The drill screens in a real window, answered as the driver responds to each
// frame: the task is read off the screen buffer and typed as the test decides.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base.h"
#include "drills.h"
#include "glyphbox.h"
#include "journals.h"
#include "platform_files.h"
#include "profile.h"
#include "program_dir.h"
#include "pushed_keys.h"
#include "settings.h"
#include "task_record.h"
#include "ui_driver.h"
#include "vidl.h"

namespace {
const char* const kQuestion = "Moechtest Du wirklich abbrechen?";
const char* const kEndLine = "Alle Aufgaben abgeschlossen";
constexpr int kBlockCharacter = 219;  // the frame of every box
constexpr int kAnswerRow = 24;        // the answer box of 50 rows: rows 22 to 26

// Types an answer and confirms it.
UiScript Typed(const std::string& text) {
    return Steps({Type(text), {Return()}});
}

// An empty answer box: `ask` counts every box, `answer` is the task worked out
// from its text.
using AskScript = std::function<UiScript(int ask, const std::string& task, int answer)>;
using QuestionScript = std::function<UiScript(int question)>;

struct Ask {
    std::string task;
    std::string counter;  // row 15
    std::vector<Cell> screen;
};
struct Correction {
    std::string first;   // the box's first text line
    std::string second;  // its second
    int foreground = -1;
    int background = -1;
};

struct Driver {
    AskScript onAsk;
    QuestionScript onQuestion;
    QuestionScript onCorrection;  // by default one key dismisses the box
    std::string lastActed;
    std::vector<Ask> asks;
    std::vector<Correction> corrections;
    std::vector<std::string> dismiss;  // boxes closed by one key when they show this
    int questions = 0;
    int closedAtFrame = 0;  // the frame that sent the close request
};
Driver driver;

// Asks to close the window and notes the frame it did so in.
UiStep CloseWindow() {
    return Call([] {
        driver.closedAtFrame = FramesPresented();
        PushEventAsKeyboard(QuitEvent());
    });
}

// Works a task out from its text: numbers joined by +, - and the dot, from the left.
int Solve(const std::string& task) {
    int value = 0;
    char op = '+';
    size_t i = 0;
    while (i < task.size()) {
        const char c = task[i];
        if (c >= '0' && c <= '9') {
            int number = 0;
            while (i < task.size() && task[i] >= '0' && task[i] <= '9') {
                number = number * 10 + (task[i++] - '0');
            }
            value = op == '+' ? value + number : op == '-' ? value - number : value * number;
            continue;
        }
        if (c == '+' || c == '-' || c == '\xF9') op = c;
        ++i;
    }
    return value;
}

// The task and the field of an answer box on row 24, if one is open.
bool ReadAnswerBox(std::string& task, std::string& field) {
    const std::string row = RowText(ScreenBuffer.cells, kAnswerRow);
    const size_t left = row.find(static_cast<char>(kBlockCharacter));
    const size_t equals = row.find(" =");
    if (left == std::string::npos || equals == std::string::npos) return false;
    const size_t right = row.find(static_cast<char>(kBlockCharacter), left + 1);
    if (right == std::string::npos || equals > right) return false;
    task = row.substr(left + 2, equals + 2 - (left + 2));
    field.clear();
    for (size_t x = equals + 2; x < right; ++x) {
        if (row[x] != ' ' && row[x] != '\0') field += row[x];
    }
    return true;
}

// Answers each new screen once; a widget may present it more than once.
void React() {
    const std::string screen = ScreenText();
    if (screen == driver.lastActed) return;
    for (const std::string& marker : driver.dismiss) {
        if (screen.find(marker) != std::string::npos) {
            driver.lastActed = screen;
            RunNext({Return()});
            return;
        }
    }
    std::string task;
    std::string field;
    if (screen.find(kQuestion) != std::string::npos) {
        driver.lastActed = screen;
        RunNext(driver.onQuestion ? driver.onQuestion(driver.questions) : UiScript{Return()});
        ++driver.questions;
        return;
    }
    const size_t wrong = screen.find("Falsch");
    if (wrong != std::string::npos) {
        driver.lastActed = screen;
        const size_t width = static_cast<size_t>(ScreenBuffer.width) + 1;
        const int x = static_cast<int>(wrong % width);
        const int y = static_cast<int>(wrong / width);
        Correction box;
        box.first = "Falsch";
        const std::string next = RowText(ScreenBuffer.cells, y + 1);
        const size_t at = next.find("Richtig ist ");
        if (at != std::string::npos) {
            // The box's empty cells hold character 0.
            box.second = next.substr(at, next.find('\0', at) - at);
            box.second = box.second.substr(0, box.second.find_last_not_of(' ') + 1);
        }
        box.foreground = CellAt(x, y).foreground;
        box.background = CellAt(x, y).background;
        driver.corrections.push_back(box);
        RunNext(driver.onCorrection
                    ? driver.onCorrection(static_cast<int>(driver.corrections.size()))
                    : UiScript{Return()});
        return;
    }
    if (ReadAnswerBox(task, field) && field.empty()) {
        driver.lastActed = screen;
        driver.asks.push_back({task, RowText(ScreenBuffer.cells, 15), ScreenBuffer.cells});
        RunNext(driver.onAsk(static_cast<int>(driver.asks.size()) - 1, task, Solve(task)));
    }
}

UiScript RightAnswer(int, const std::string&, int answer) {
    return Typed(std::to_string(answer));
}

// The tasks a fresh run of `drill` makes from `seed`.
std::vector<std::string> TasksFrom(const DrillSpec& drill, uint32_t seed) {
    SeedRandom(seed);
    DrillTaskMemory memory;
    std::vector<std::string> tasks(DRILL_TASK_COUNT);
    for (std::string& task : tasks) task = NextTask(drill, memory).text;
    return tasks;
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(static_cast<char>(177));
    const size_t last = text.find_last_not_of(static_cast<char>(177));
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// The column where a centred line of this length starts on 80 columns.
int CentredColumn(const std::string& text) {
    return (80 - static_cast<int>(text.size())) / 2;
}

class DrillScreens : public testing::Test {
protected:
    void SetUp() override {
        dir.Use();
        StartTestConsole(80, 50, 1280, 1024);
        driver = Driver{};
        driver.onAsk = RightAnswer;
    }
    void TearDown() override { StopTestConsole(); }

    DrillOutcome Play(const char* name, uint32_t seed) {
        const DrillSpec* drill = FindDrill(name);
        EXPECT_NE(drill, nullptr) << name;
        if (!drill) return {};
        SeedRandom(seed);
        RunScript({Respond(React)});
        before = static_cast<int64_t>(std::time(nullptr));
        DrillOutcome outcome = PlayDrill(*drill);
        after = static_cast<int64_t>(std::time(nullptr));
        // Only the release of the last key may be left: no frame follows it.
        EXPECT_TRUE(ScriptDone()) << ScriptFailure();
        EXPECT_EQ(outcome.drillName, name);
        EXPECT_GE(outcome.startTime, before);
        EXPECT_LE(outcome.startTime, after);
        EXPECT_EQ(outcome.correctCount + outcome.wrongCount, DRILL_TASK_COUNT);
        return outcome;
    }

    // The screen after the run: title on row 4, end line on row 15.
    void ExpectEndScreen(const std::string& title) {
        const std::string row4 = RowText(ScreenBuffer.cells, 4);
        EXPECT_EQ(Trimmed(row4), title);
        EXPECT_EQ(row4.find(title), static_cast<size_t>(CentredColumn(title)));
        const std::string row15 = RowText(ScreenBuffer.cells, 15);
        EXPECT_EQ(Trimmed(row15), kEndLine);
        EXPECT_EQ(row15.find(kEndLine), static_cast<size_t>(CentredColumn(kEndLine)));
        const Cell& end = CellAt(ScreenBuffer.cells, CentredColumn(kEndLine), 15);
        EXPECT_EQ(end.foreground, 15);
        EXPECT_EQ(end.background, 2);  // kept from the pattern
    }

    TempProgramDir dir;
    int64_t before = 0;
    int64_t after = 0;
};
}  // namespace

TEST(DrillAnswers, ReadAsSignedDecimals) {
    const struct {
        const char* typed;
        int32_t value;
    } kCases[] = {{"0", 0},   {"42", 42}, {"+5", 5},        {"-5", -5}, {"-", 0},    {"+", 0},
                  {"007", 7}, {"-0", 0},  {"99999", 99999}, {"", 0},    {"110", 110}};
    for (const auto& c : kCases) EXPECT_EQ(ReadAnswer(c.typed), c.value) << c.typed;
}

TEST_F(DrillScreens, AllRightRunsTwentyTasksWithoutACorrection) {
    const DrillOutcome outcome = Play("Plus bis 100 einfach", 99);
    EXPECT_EQ(outcome.correctCount, 20);
    EXPECT_EQ(outcome.wrongCount, 0);
    EXPECT_FALSE(outcome.aborted);
    EXPECT_TRUE(driver.corrections.empty());
    EXPECT_EQ(driver.questions, 0);

    // One box per task, in the order the rule makes them, with its counter line.
    const std::vector<std::string> tasks = TasksFrom(*FindDrill("Plus bis 100 einfach"), 99);
    ASSERT_EQ(driver.asks.size(), 20u);
    for (size_t k = 0; k < 20; ++k) {
        EXPECT_EQ(driver.asks[k].task, tasks[k]);
        const std::string counter = "Aufgabe " + std::to_string(k + 1) + " von 20";
        EXPECT_EQ(Trimmed(driver.asks[k].counter), counter);
        EXPECT_EQ(driver.asks[k].counter.find(counter),
                  static_cast<size_t>(CentredColumn(counter)));
    }
    EXPECT_EQ(driver.asks[8].counter.find("Aufgabe 9 von 20"), 32u);
    EXPECT_EQ(driver.asks[9].counter.find("Aufgabe 10 von 20"), 31u);
    // The title while the first task is asked, white on the pattern.
    const std::vector<Cell>& first = driver.asks[0].screen;
    EXPECT_EQ(Trimmed(RowText(first, 4)), "PLUS BIS 100 EINFACH");
    EXPECT_EQ(CellAt(first, CentredColumn("PLUS BIS 100 EINFACH"), 4).foreground, 15);
    EXPECT_EQ(CellAt(first, CentredColumn("PLUS BIS 100 EINFACH"), 4).background, 2);
    EXPECT_EQ(CellAt(first, 0, 0).character, 177);
    ExpectEndScreen("PLUS BIS 100 EINFACH");
}

TEST_F(DrillScreens, WrongAnswerShowsTheCorrectionAndMovesOn) {
    // Task 2 and task 5 are answered one too high.
    driver.onAsk = [](int ask, const std::string&, int answer) {
        return Typed(std::to_string(ask == 1 || ask == 4 ? answer + 1 : answer));
    };
    const DrillOutcome outcome = Play("Malnehmen mit 7", 5);
    EXPECT_EQ(outcome.correctCount, 18);
    EXPECT_EQ(outcome.wrongCount, 2);
    EXPECT_FALSE(outcome.aborted);

    const std::vector<std::string> tasks = TasksFrom(*FindDrill("Malnehmen mit 7"), 5);
    ASSERT_EQ(driver.asks.size(), 20u);  // no task asked twice
    for (size_t k = 0; k < 20; ++k) EXPECT_EQ(driver.asks[k].task, tasks[k]);
    ASSERT_EQ(driver.corrections.size(), 2u);
    for (const size_t k : {1u, 4u}) {
        const Correction& box = driver.corrections[k == 1 ? 0 : 1];
        EXPECT_EQ(box.first, "Falsch");
        EXPECT_EQ(box.second, "Richtig ist " + std::to_string(Solve(tasks[k])));
        EXPECT_EQ(box.foreground, 15);
        EXPECT_EQ(box.background, 4);
    }
    ExpectEndScreen("MALNEHMEN MIT 7");
}

// A leading plus counts as the number; a lone minus reads 0.
TEST_F(DrillScreens, SignedAnswers) {
    // A seed whose first task has the answer 0 and whose second does not.
    const DrillSpec& drill = *FindDrill("Malnehmen einfach");
    uint32_t seed = 1;
    for (;; ++seed) {
        SeedRandom(seed);
        DrillTaskMemory memory;
        const DrillTask first = NextTask(drill, memory);
        const DrillTask second = NextTask(drill, memory);
        const DrillTask third = NextTask(drill, memory);
        if (first.answer == 0 && second.answer != 0 && third.answer != 0) break;
    }
    // Static: the fixture's driver keeps the lambda below.
    static const struct {
        const char* typed;  // before the answer; "" types no answer
        bool withAnswer;
        bool right;
    } kAnswers[] = {
        {"-", false, true},   // 0
        {"-", false, false},  // not 0
        {"-", true, false},   // the answer negated
        {"+", true, true},
    };
    driver.onAsk = [](int ask, const std::string&, int answer) {
        if (ask >= 4) return Typed(std::to_string(answer));
        const auto& a = kAnswers[ask];
        return Typed(a.typed + (a.withAnswer ? std::to_string(answer) : ""));
    };
    const DrillOutcome outcome = Play("Malnehmen einfach", seed);
    EXPECT_EQ(outcome.correctCount, 18);
    ASSERT_EQ(driver.corrections.size(), 2u);
    EXPECT_EQ(driver.corrections[0].second,
              "Richtig ist " + std::to_string(Solve(driver.asks[1].task)));
    EXPECT_EQ(driver.corrections[1].second,
              "Richtig ist " + std::to_string(Solve(driver.asks[2].task)));
}

// Escape, then "NEIN" or Escape in the question: the same task again in an
// empty box, no new draw, the same counter line.
TEST_F(DrillScreens, EscapeThenNoAsksTheSameTaskAgain) {
    driver.onAsk = [](int ask, const std::string&, int answer) {
        if (ask == 2 || ask == 3) return UiScript{Escape()};
        if (ask == 4) return UiScript{Key('1', '1'), Key('2', '2'), Escape(), Escape()};
        return Typed(std::to_string(answer));
    };
    driver.onQuestion = [](int question) {
        return question == 1 ? UiScript{Escape()} : UiScript{Return()};  // "NEIN" first
    };
    const DrillOutcome outcome = Play("Plus bis 100 einfach", 2024);
    EXPECT_EQ(outcome.correctCount, 20);
    EXPECT_FALSE(outcome.aborted);
    EXPECT_EQ(driver.questions, 3);

    const std::vector<std::string> tasks = TasksFrom(*FindDrill("Plus bis 100 einfach"), 2024);
    ASSERT_EQ(driver.asks.size(), 23u);
    // Asks 2 to 5 are all task 3.
    for (size_t ask = 2; ask <= 5; ++ask) {
        EXPECT_EQ(driver.asks[ask].task, tasks[2]) << ask;
        EXPECT_EQ(Trimmed(driver.asks[ask].counter), "Aufgabe 3 von 20") << ask;
    }
    for (size_t ask = 6; ask < 23; ++ask) EXPECT_EQ(driver.asks[ask].task, tasks[ask - 3]);
}

TEST_F(DrillScreens, YesAfterThreeTasksEndsTheRunAborted) {
    driver.onAsk = [](int ask, const std::string&, int answer) {
        if (ask == 3) return UiScript{Escape()};
        return Typed(std::to_string(ask == 1 ? answer + 10 : answer));
    };
    driver.onQuestion = [](int) { return UiScript{Left(), Return()}; };  // "JA"
    const DrillOutcome outcome = Play("Plus mit 10 und 5 einfach", 31);
    EXPECT_EQ(outcome.correctCount, 2);
    EXPECT_EQ(outcome.wrongCount, 18);
    EXPECT_TRUE(outcome.aborted);
    EXPECT_EQ(driver.asks.size(), 4u);
    EXPECT_EQ(driver.questions, 1);
    ExpectEndScreen("PLUS MIT 10 UND 5 EINFACH");
}

TEST_F(DrillScreens, YesAtTheFirstTask) {
    driver.onAsk = [](int, const std::string&, int) { return UiScript{Escape()}; };
    driver.onQuestion = [](int) { return UiScript{Left(), Return()}; };
    const DrillOutcome outcome = Play("Malnehmen mit 5", 8);
    EXPECT_EQ(outcome.correctCount, 0);
    EXPECT_EQ(outcome.wrongCount, 20);
    EXPECT_TRUE(outcome.aborted);
    ExpectEndScreen("MALNEHMEN MIT 5");
}

// Closing the window in the answer box, the question or the correction box
// ends the run at once, as an aborted one.
TEST_F(DrillScreens, ClosingTheWindow) {
    const struct {
        const char* where;
        bool inQuestion;
        bool inCorrection;
    } kCases[] = {
        {"answer box", false, false},
        {"question", true, false},
        {"correction", false, true},
    };
    constexpr int kCloseAt = 2;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.where);
        driver = Driver{};
        driver.onAsk = [&c](int ask, const std::string&, int answer) {
            if (ask == kCloseAt && c.inQuestion) return UiScript{Escape()};
            if (ask == kCloseAt && c.inCorrection) return Typed(std::to_string(answer + 1));
            if (ask == kCloseAt) return UiScript{Key('4', '4'), CloseWindow()};
            return Typed(std::to_string(answer));
        };
        driver.onQuestion = [](int) { return UiScript{CloseWindow()}; };
        driver.onCorrection = [](int) { return UiScript{CloseWindow()}; };
        QuitRequested = 0;
        const DrillOutcome outcome = Play("Minus bis 100 einfach", 77);
        EXPECT_TRUE(outcome.aborted);
        EXPECT_EQ(outcome.correctCount, kCloseAt);  // the tasks before it, all right
        EXPECT_EQ(QuitRequested, 1);
        EXPECT_EQ(driver.asks.size(), size_t{kCloseAt} + 1);
        EXPECT_EQ(driver.questions, c.inQuestion ? 1 : 0);
        EXPECT_EQ(Trimmed(RowText(ScreenBuffer.cells, 15)), kEndLine);
        // Nothing waits after the request: at most the question's one last frame.
        EXPECT_LE(FramesPresented() - driver.closedAtFrame, 2);
    }
}

// The whole hand-over: the evaluation's protocol line and the score store.
TEST_F(DrillScreens, RunDrillHandsTheOutcomeToTheEvaluation) {
    PlayerName = "ANNA";
    driver.dismiss = {"ERGEBNIS"};
    SeedRandom(3);
    RunScript({Respond(React)});
    RunDrill(*FindDrill("Malnehmen mit 4"));
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
    EXPECT_EQ(driver.asks.size(), 20u);
    const std::string protocol = dir.Read("Protocols/ANNA.txt");
    EXPECT_NE(protocol.find("\"Malnehmen mit 4\" "), std::string::npos) << protocol;
    EXPECT_NE(protocol.find("Minuten gespielt (Note 1, 100.0%)"), std::string::npos) << protocol;
    EXPECT_EQ(IniReadInt("HIGHSCORE_ANNA", "MALNEHMEN MIT 4_GRADE", "0", SettingsFile), 1);

    // Two right of three, then "JA": an aborted run of 10 %, no box, no score.
    driver = Driver{};
    driver.onAsk = [](int ask, const std::string&, int answer) {
        if (ask == 3) return UiScript{Escape()};
        return Typed(std::to_string(ask == 0 ? answer + 1 : answer));
    };
    driver.onQuestion = [](int) { return UiScript{Left(), Return()}; };
    RunScript({Respond(React)});
    RunDrill(*FindDrill("Plusminus einfach"));
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
    const std::string aborted = dir.Read("Protocols/ANNA.txt");
    EXPECT_NE(aborted.find("\"Plusminus einfach\" nach "), std::string::npos) << aborted;
    EXPECT_NE(aborted.find("Minuten abgebrochen (10.0%)"), std::string::npos) << aborted;
    EXPECT_EQ(IniReadInt("HIGHSCORE_ANNA", "PLUSMINUS EINFACH_GRADE", "0", SettingsFile), 0);
}

// Every answered task is one line of the task record, in the order asked: the
// task as the box showed it ("x" for the times sign), the value typed, the
// box's time, "-" for a task whose abort question was shown.
TEST_F(DrillScreens, EveryAnsweredTaskIsOneLineOfTheTaskRecord) {
    PlayerName = "ANNA";
    // Task 1 one too high; task 3 left by Escape, "NEIN", then answered.
    driver.onAsk = [](int ask, const std::string&, int answer) {
        if (ask == 2) return UiScript{Escape()};
        return Typed(std::to_string(ask == 0 ? answer + 1 : answer));
    };
    const DrillOutcome outcome = Play("Malnehmen mit 7", 5);
    EXPECT_EQ(outcome.correctCount, 19);
    const std::vector<std::string> tasks = TasksFrom(*FindDrill("Malnehmen mit 7"), 5);

    TaskRecord record;
    ASSERT_TRUE(ReadTaskRecord(dir.path + "Tasks/ANNA.txt", record));
    EXPECT_EQ(record.skipped, 0);
    ASSERT_EQ(record.lines.size(), 20u);
    for (size_t k = 0; k < 20; ++k) {
        SCOPED_TRACE(k);
        const TaskLine& line = record.lines[k];
        std::string expected = tasks[k].substr(0, tasks[k].size() - 2);
        const size_t times = expected.find(" \xF9 ");
        ASSERT_NE(times, std::string::npos);
        expected.replace(times, 3, "x");
        EXPECT_EQ(line.expression, expected);
        EXPECT_EQ(line.activity, "Malnehmen mit 7");
        EXPECT_EQ(line.answer, Solve(tasks[k]));
        EXPECT_EQ(line.typed, k == 0 ? line.answer + 1 : line.answer);
        if (k == 2) {
            EXPECT_EQ(line.milliseconds, -1);
        } else {
            EXPECT_GE(line.milliseconds, 0);
        }
        std::tm time = line.time;
        time.tm_isdst = -1;
        const int64_t stamp = static_cast<int64_t>(std::mktime(&time));
        EXPECT_GE(stamp, before);
        EXPECT_LE(stamp, after);
    }
    EXPECT_EQ(ModeOf(dir.path + "Tasks"), 0700u);
    EXPECT_EQ(ModeOf(dir.path + "Tasks/ANNA.txt"), 0600u);

    // Three answered, then "JA": three lines more, the one left unanswered none.
    driver = Driver{};
    driver.onAsk = [](int ask, const std::string&, int answer) {
        if (ask == 3) return UiScript{Escape()};
        return Typed(std::to_string(answer));
    };
    driver.onQuestion = [](int) { return UiScript{Left(), Return()}; };
    EXPECT_TRUE(Play("Plus bis 100 einfach", 8).aborted);
    ASSERT_TRUE(ReadTaskRecord(dir.path + "Tasks/ANNA.txt", record));
    ASSERT_EQ(record.lines.size(), 23u);
    const std::vector<std::string> plus = TasksFrom(*FindDrill("Plus bis 100 einfach"), 8);
    for (size_t k = 0; k < 3; ++k) {
        std::string expected = plus[k].substr(0, plus[k].size() - 2);
        expected.erase(std::remove(expected.begin(), expected.end(), ' '), expected.end());
        EXPECT_EQ(record.lines[20 + k].expression, expected);
        EXPECT_EQ(record.lines[20 + k].activity, "Plus bis 100 einfach");
    }
}

// The record costs the drill nothing it shows: with a record written, with
// none (a name that is no player's) and with one that cannot be written, the
// same tasks give the same screens and the same outcome.
TEST_F(DrillScreens, TheScreensAreTheSameWhetherTheRecordIsWrittenOrNot) {
    struct Case {
        const char* why;
        const char* player;
        bool plantFile;  // Tasks is a file: no folder can be made
    };
    const Case cases[] = {
        {"no record", "", false},
        {"a record", "ANNA", false},
        {"a record that cannot be written", "BEN", true},
    };
    // Every field of every cell.
    const auto bytes = [](const std::vector<Cell>& cells) {
        return std::string(reinterpret_cast<const char*>(cells.data()),
                           cells.size() * sizeof(Cell));
    };
    std::vector<std::string> firstScreens;
    std::string firstEnd;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove_all(dir.path + "Tasks");
        if (c.plantFile) dir.Write("Tasks", "kein Ordner\n");
        PlayerName = c.player;
        driver = Driver{};
        driver.onAsk = [](int ask, const std::string&, int answer) {
            return Typed(std::to_string(ask % 4 == 1 ? answer + 1 : answer));
        };
        const DrillOutcome outcome = Play("Minus bis 100 einfach", 21);
        EXPECT_EQ(outcome.correctCount, 15);
        std::vector<std::string> screens;
        screens.reserve(driver.asks.size());
        for (const Ask& ask : driver.asks) screens.push_back(bytes(ask.screen));
        if (firstScreens.empty()) {
            firstScreens = screens;
            firstEnd = bytes(ScreenBuffer.cells);
            continue;
        }
        EXPECT_TRUE(screens == firstScreens);
        EXPECT_TRUE(bytes(ScreenBuffer.cells) == firstEnd);
    }
    TaskRecord record;
    ASSERT_TRUE(ReadTaskRecord(dir.path + "Tasks/ANNA.txt", record));
    EXPECT_EQ(record.lines.size(), 0u);  // the folder went with the next case
    EXPECT_EQ(dir.Read("Tasks"), "kein Ordner\n");
}

// A finished drill's lines are on the disk before its protocol line.
TEST_F(DrillScreens, TheRunsLinesComeBeforeItsProtocolLine) {
    PlayerName = "ANNA";
    driver.dismiss = {"ERGEBNIS"};
    SeedRandom(3);
    RunScript({Respond(React)});
    RunDrill(*FindDrill("Malnehmen mit 4"));
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
    TaskRecord record;
    ASSERT_TRUE(ReadTaskRecord(dir.path + "Tasks/ANNA.txt", record));
    EXPECT_EQ(record.lines.size(), 20u);
    struct stat tasks = {};
    struct stat protocol = {};
    ASSERT_EQ(stat((dir.path + "Tasks/ANNA.txt").c_str(), &tasks), 0);
    ASSERT_EQ(stat((dir.path + "Protocols/ANNA.txt").c_str(), &protocol), 0);
    EXPECT_LE(tasks.st_mtim.tv_sec * 1'000'000'000LL + tasks.st_mtim.tv_nsec,
              protocol.st_mtim.tv_sec * 1'000'000'000LL + protocol.st_mtim.tv_nsec);
}
