// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The end of every drill and alphabet-game run: result, grade, comment,
// protocol line, records and the player's best scores.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DrillOutcome {
    std::string drillName;  // the menu text, e.g. "Plus bis 100 einfach"
    int32_t correctCount = 0;
    int32_t wrongCount = 0;  // after an abort it includes the tasks never reached
    bool aborted = false;
    int64_t startTime = 0;  // seconds since 1970, taken when the run started
};

// Stores the protocol line, the records and the scores, then shows the result
// and its boxes; returns when every box has been dismissed.
void EvaluateDrill(const DrillOutcome& outcome);

// What an evaluation stored, and what it then shows.
struct StoredEvaluation {
    std::string resultText;   // "" for an aborted run: no result box
    std::string resultSound;  // below SoundDirectory
    int resultBackground = 0;
    std::string recordText;  // "" when no record fell
    std::string recordLine;  // the protocol's note of it
    std::string hintText;    // "" when there is nothing to praise
    bool protocolStored = true;
    bool resultStored = true;  // records and scores, all together or none
};

// The saving half of EvaluateDrill: appends the protocol line, writes records
// and scores in one settings batch (the file holds all of them or none), and
// notes a broken record in the protocol once it is stored. Shows and plays
// nothing.
StoredEvaluation StoreEvaluation(const DrillOutcome& outcome);
// The showing half: result, failures to save, record, hint, in that order.
void ShowEvaluation(const StoredEvaluation& stored);

// One line of the grade's comment list: the encouraging one unless GENERAL
// KIND_COMMENTS asks for the classic lines; "" for a grade outside 1 to 6.
std::string PickGradeComment(int grade);
// The lines PickGradeComment draws from for `grade`, in order: the classic
// list or, for `kind`, the encouraging one; empty for a grade outside 1 to 6.
std::vector<std::string> GradeComments(int grade, bool kind);
