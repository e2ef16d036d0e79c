// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The arithmetic drills: twenty typed answers per run, then the evaluation.
#pragma once

#include <string>

#include "drill_catalogue.h"
#include "evaluation.h"
#include "task_line.h"

// "Aufgabe 3 von 20": the counter line on row 15.
std::string CounterLine(int taskNumber, int taskCount);

// One task as a drill asks it: the answer box until an answer is confirmed
// (Escape opens the abort question), then the right answer's sound, or the
// wrong one's and the correction box. `line` is the task record's line of the
// answer and `right` its judgement. False, asking nothing more, when the
// child confirmed the abort question or the window was closed.
bool AskDrillTask(const std::string& activity, const DrillTask& task, TaskLine& line, bool& right);

// Runs the drill's screens up to the end line and returns what it hands to the
// evaluation; the answered tasks go to the task record just before the end
// line, in one write (a failure there is silent). A closed window ends the run
// as an aborted one.
DrillOutcome PlayDrill(const DrillSpec& drill);
// PlayDrill, then EvaluateDrill with its outcome.
void RunDrill(const DrillSpec& drill);
