// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "practice.h"

#include <fcntl.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "base.h"
#include "drills.h"
#include "glyphbox.h"
#include "journals.h"
#include "platform_files.h"
#include "practice_plan.h"
#include "profile.h"
#include "settings.h"
#include "task_record.h"
#include "vidl.h"
#include "widgets.h"

namespace {
constexpr int kTitleRow = 4;
constexpr int kCounterRow = 15;
constexpr int kEscape = 27;

const char* const kNoRecordText =
    "Hier uebst Du die Aufgaben,\ndie Dir noch schwer fallen.\n\n"
    "Rechne erst ein paar Uebungen zu Ende!";
const char* const kNothingText = "Super! Fuer heute hast Du alles geuebt.\n\nKomm morgen wieder!";
const char* const kNotStoredText = "Die Aufgaben konnten nicht gespeichert werden!";
// A fact's signs on the screen, for FactText: "7 \xF9 8", "12 + 5", "14 - 6".
constexpr FactSigns kScreenSigns = {" \xF9 ", " + ", " - "};

// Her facts as her record tells them, the lines in file order.
FactBook ReadFactBook() {
    FactBook book = MakeFactBook(IniReadFloat("GENERAL", "FLUENT_SECONDS", "0", SettingsFile));
    // A name that could leave the folder has no record to read.
    if (!IsSafePlayerName(PlayerName)) return book;
    TaskRecord record;
    std::string bytes;
    ReadTaskRecordAt(
        AT_FDCWD, TaskRecordPath(), [&book](const TaskLine& line) { AddTaskLine(book, line); },
        record, bytes);
    return book;
}

std::tm LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// One grid page: rows of first operands, columns of second ones, each cell
// the result in its fact's state colour, all on black. Whatever does not fit
// the screen is cut at its edges.
struct GridPage {
    FactFamily family;
    const char* title;
    const char* sign;
    int cellWidth;
};

// The fact of row `a`, column `b`, or false for an empty cell.
bool FactOfCell(FactFamily family, int a, int b, Fact& fact) {
    switch (family) {
        case FactFamily::kTimes:
            fact = {family, std::min(a, b), std::max(a, b)};
            return true;
        case FactFamily::kPlus:
            fact = {family, std::min(a, b), std::max(a, b)};
            return a + b <= 20;
        case FactFamily::kMinus:
            fact = {family, a, b};
            return b <= a;
    }
    return false;
}

std::string RightAligned(int value, int width) {
    std::string text = std::to_string(value);
    if (static_cast<int>(text.size()) < width) {
        text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
    }
    return text;
}

void DrawGridPage(const FactBook& book, const GridPage& page, int number, int pages) {
    Glyphbox_Clear(32, 7, 0, 0);
    PrintCentered(1, page.title, 15, 0);
    const int last = page.family == FactFamily::kTimes ? 10 : 20;
    const int cell = page.cellWidth;
    const int gridWidth = cell * (last + 2);
    // Centred where it fits, else from the left edge and cut at the right.
    const int left = std::max(0, (ScreenBuffer.width - gridWidth) / 2);
    const int top = 3;
    Glyphbox_Print(page.sign, left + cell - 2, top, 15, 0, 0);
    for (int b = 0; b <= last; ++b) {
        Glyphbox_Print(RightAligned(b, cell - 1).c_str(), left + cell * (b + 1), top, 15, 0, 0);
    }
    for (int a = 0; a <= last; ++a) {
        const int y = top + 1 + a;
        Glyphbox_Print(RightAligned(a, cell - 1).c_str(), left, y, 15, 0, 0);
        for (int b = 0; b <= last; ++b) {
            Fact fact;
            if (!FactOfCell(page.family, a, b, fact)) continue;
            const FactState state = StateOf(book.facts[static_cast<size_t>(FactIndex(fact))]);
            Glyphbox_Print(RightAligned(FactAnswer(fact), cell - 1).c_str(), left + cell * (b + 1),
                           y, FactStateColour(state), 0, 0);
        }
    }
    // The colours' key, then how to go on.
    int x = left;
    const int legendRow = top + last + 3;
    for (const FactState state : {FactState::kSicher, FactState::kFluessig, FactState::kLangsam,
                                  FactState::kFalsch, FactState::kNochNie}) {
        // The name as code page 437 writes it.
        std::string name;
        Glyphbox_Utf8TextToCp437(FactStateName(state), name);
        Glyphbox_Print(name.c_str(), x, legendRow, FactStateColour(state), 0, 0);
        x += static_cast<int>(name.size()) + 3;
    }
    const std::string more =
        number + 1 < pages ? "Weiter mit einer Taste, zurueck mit Esc" : "Zurueck mit einer Taste";
    PrintCentered(legendRow + 2, more, 7, 0);
}
}  // namespace

std::string PracticeSummary(int tasks, int fluent, const std::vector<Fact>& movedUp) {
    std::string text = "Du hast " + std::to_string(tasks) +
                       (tasks == 1 ? " Aufgabe" : " Aufgaben") + " gerechnet,\n" +
                       std::to_string(fluent) + " davon blitzschnell!";
    if (movedUp.empty()) return text;
    text += "\n\nHeute eine Kiste weiter:\n";
    const size_t shown = std::min<size_t>(movedUp.size(), 5);
    for (size_t i = 0; i < shown; ++i) {
        if (i > 0) text += ", ";
        text += FactText(movedUp[i], kScreenSigns);
    }
    return text;
}

void ShowFactGrids(const FactBook& book) {
    const GridPage all[] = {
        {FactFamily::kTimes, "MEIN EINMALEINS", "\xF9", 4},
        {FactFamily::kPlus, "PLUS BIS 20", "+", 3},
        {FactFamily::kMinus, "MINUS BIS 20", "-", 3},
    };
    std::vector<GridPage> pages;
    for (const GridPage& page : all) {
        // The times table always; plus and minus once she has practised them.
        if (page.family == FactFamily::kTimes || book.practised[static_cast<size_t>(page.family)]) {
            pages.push_back(page);
        }
    }
    const int count = static_cast<int>(pages.size());
    for (int number = 0; number < count; ++number) {
        DrawGridPage(book, pages[static_cast<size_t>(number)], number, count);
        const int key = Glyphbox_WaitKey(1);
        if (Vidl_QuitAfterWait() || key == kEscape) return;
    }
}

void RunPracticeRound() {
    const int64_t start = static_cast<int64_t>(std::time(nullptr));
    FactBook book = ReadFactBook();
    const PracticePlan plan = PlanPracticeRound(book, LocalNow(), NextRandom);
    if (plan.result == PlanResult::kNoRecord) {
        Glyphbox_MessageBox(kNoRecordText, "", 1, 15, 1, 0, 0);
        return;
    }
    if (plan.result == PlanResult::kNothingToPractise) {
        Vidl_PlaySound(SoundDirectory + "Sounds/Verwandeln.wav", 1);
        Glyphbox_MessageBox(kNothingText, "", 1, 15, 2, 0, 0);
        return;
    }

    FillScreenBackground();
    PrintCentered(kTitleRow, UpperCaseAscii(kPracticeRoundName), 15, -1);
    const int count = static_cast<int>(plan.tasks.size());
    std::vector<TaskLine> answered;
    int right = 0;
    int fluent = 0;
    bool aborted = false;
    // Every answer brings a sound: the device stays open while she answers.
    Vidl_KeepSoundDevice(1);
    for (int k = 0; k < count; ++k) {
        if (QuitRequested) {
            aborted = true;
            break;
        }
        const PlannedTask& planned = plan.tasks[static_cast<size_t>(k)];
        PrintCentered(kCounterRow, CounterLine(k + 1, count), 15, -1);
        TaskLine line;
        bool wasRight = false;
        if (!AskDrillTask(kPracticeRoundName, {planned.text, planned.answer}, line, wasRight)) {
            aborted = true;
            break;
        }
        // The task as the round planned it, whatever its text looks like.
        line.expression = planned.expression;
        if (AddTaskLine(book, line) == AnswerJudgement::kFluent) ++fluent;
        answered.push_back(line);
        if (wasRight) ++right;
    }
    Vidl_KeepSoundDevice(0);
    PrintCentered(kCounterRow, "Alle Aufgaben abgeschlossen", 15, -1);

    // Saved before anything is shown, as a drill's result.
    const bool stored = StoreTaskLines(answered) != 0;
    const int64_t seconds = std::clamp<int64_t>(static_cast<int64_t>(std::time(nullptr)) - start, 0,
                                                std::numeric_limits<int>::max());
    ProtocolEntry entry;
    entry.kind = ProtocolKind::Practice;
    entry.activity = kPracticeRoundName;
    entry.minutes = static_cast<double>(seconds) / 60.0;
    entry.aborted = aborted;
    entry.tasks = static_cast<int>(answered.size());
    entry.right = right;
    const bool logged = StoreProtocolLine(ProtocolEntryText(entry)) != 0;
    if (QuitRequested) return;
    if (!stored) ShowErrorBox(kNotStoredText);
    if (!logged) ShowProtocolFailure();
    if (aborted) return;

    Vidl_PlaySound(SoundDirectory + "Sounds/Verwandeln.wav", 1);
    Glyphbox_MessageBox(PracticeSummary(count, fluent, MovedUpToday(book, LocalNow())), "GESCHAFFT",
                        1, 15, 2, 1, 0);
    if (QuitRequested) return;
    ShowFactGrids(book);
}
