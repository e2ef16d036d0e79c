// The end of every drill and alphabet-game run: result, grade, comment,
// protocol line, records and the player's best scores.
#pragma once

#include <cstdint>
#include <string>

struct DrillOutcome {
    std::string drillName;  // the menu text, e.g. "Plus bis 100 einfach"
    int32_t correctCount = 0;
    int32_t wrongCount = 0;  // after an abort it includes the tasks never reached
    bool aborted = false;
    int64_t startTime = 0;  // seconds since 1970, taken when the run started
};

// Shows the result and updates the protocol, the records and the score store;
// returns when every box has been dismissed.
void EvaluateDrill(const DrillOutcome& outcome);

// One line of the grade's comment list, the encouraging one when GENERAL
// KIND_COMMENTS is set; "" for a grade outside 1 to 6.
std::string PickGradeComment(int grade);
