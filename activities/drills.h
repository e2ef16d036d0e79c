// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The arithmetic drills: twenty typed answers per run, then the evaluation.
#pragma once

#include "drill_catalogue.h"
#include "evaluation.h"

// Runs the drill's screens up to the end line and returns what it hands to the
// evaluation; the answered tasks go to the task record just before the end
// line, in one write (a failure there is silent). A closed window ends the run
// as an aborted one.
DrillOutcome PlayDrill(const DrillSpec& drill);
// PlayDrill, then EvaluateDrill with its outcome.
void RunDrill(const DrillSpec& drill);
