// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <vector>

#include "activity_parts.h"
#include "base.h"
#include "drills.h"
#include "glyphbox.h"
#include "journals.h"
#include "platform_files.h"
#include "vidl.h"
#include "widgets.h"

namespace {
constexpr int kTitleRow = 4;
constexpr int kCounterRow = 15;
constexpr int kAnswerLength = 5;

// Asks until an answer is confirmed (1, `typed` holds it) or the child
// confirms the abort question or the window is closed (0). `questioned` says
// whether the abort question was shown on the way.
int AskTask(const DrillTask& task, std::string& typed, bool& questioned) {
    questioned = false;
    for (;;) {
        typed.clear();
        if (Glyphbox_InputBox(typed, "", "", task.text, kAnswerLength, 0, 0, kInputWholeNumber, 1,
                              15, 1, 15, 0) == 1) {
            return 1;
        }
        // Every widget returns at once after a close request: do not ask again.
        if (QuitRequested) return 0;
        questioned = true;
        if (ConfirmAbort() || QuitRequested) return 0;
    }
}

// The line of an answered task: asked for `open` (the box's time, not the
// abort question's, which makes it -1), confirmed now.
TaskLine TaskRecordLine(const std::string& drill, const DrillTask& task, const std::string& typed,
                        std::chrono::steady_clock::duration open, bool questioned) {
    TaskLine line;
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &line.time);
    line.activity = drill;
    line.expression = TaskExpression(task.text);
    line.answer = task.answer;
    line.typed = ReadAnswer(typed);
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(open).count();
    line.milliseconds =
        questioned ? -1 : static_cast<int32_t>(std::clamp<int64_t>(milliseconds, 0, INT32_MAX));
    return line;
}

}  // namespace

std::string CounterLine(int taskNumber, int taskCount) {
    return "Aufgabe " + std::to_string(taskNumber) + " von " + std::to_string(taskCount);
}

bool AskDrillTask(const std::string& activity, const DrillTask& task, TaskLine& line, bool& right) {
    std::string typed;
    bool questioned = false;
    const auto opened = std::chrono::steady_clock::now();
    if (!AskTask(task, typed, questioned)) return false;
    line = TaskRecordLine(activity, task, typed, std::chrono::steady_clock::now() - opened,
                          questioned);
    right = line.typed == task.answer;
    if (right) {
        Vidl_PlaySound(SoundDirectory + "Sounds/Glockenspiel 1.wav", 1);
        return true;
    }
    Vidl_PlaySound(SoundDirectory + "Sounds/Glockenspiel 5.wav", 1);
    Glyphbox_MessageBox("Falsch\nRichtig ist " + std::to_string(task.answer), "", 1, 15, 4, 0, 0);
    return true;
}

DrillOutcome PlayDrill(const DrillSpec& drill) {
    DrillOutcome outcome;
    outcome.drillName = drill.name;
    outcome.startTime = static_cast<int64_t>(std::time(nullptr));

    FillScreenBackground();
    PrintCentered(kTitleRow, UpperCaseAscii(drill.name), 15, -1);

    DrillTaskMemory memory;
    std::vector<TaskLine> answered;
    int correct = 0;
    for (int taskNumber = 1; taskNumber <= DRILL_TASK_COUNT; ++taskNumber) {
        // A window closed during the correction box leaves the run here.
        if (QuitRequested) {
            outcome.aborted = true;
            break;
        }
        const DrillTask task = NextTask(drill, memory);
        PrintCentered(kCounterRow, CounterLine(taskNumber, DRILL_TASK_COUNT), 15, -1);
        TaskLine line;
        bool right = false;
        if (!AskDrillTask(drill.name, task, line, right)) {
            outcome.aborted = true;
            break;
        }
        answered.push_back(line);
        if (right) ++correct;
    }

    // Just before the evaluation's protocol line. The drills show no error:
    // a record that cannot be written costs the record only.
    StoreTaskLines(answered);
    PrintCentered(kCounterRow, "Alle Aufgaben abgeschlossen", 15, -1);
    outcome.correctCount = correct;
    outcome.wrongCount = DRILL_TASK_COUNT - correct;
    return outcome;
}
