// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The drills' catalogue: each drill's name and task rule, and the tasks they
// make. Pure (no window, no file): the simulated learner and the practice
// round's plan link it alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int DRILL_TASK_COUNT = 20;

// The twelve ways of making a task, in the order of the main menu.
enum class DrillRule : int32_t {
    kPlusTo100,
    kMinusTo100,
    kPlusThreeSmall,
    kMinusThreeSmall,
    kPlusTens,
    kMinusTens,
    kPlusTensAndFives,
    kMinusTensAndFives,
    kPlusMinusEasy,
    kPlusMinusMedium,
    kMultiply,    // parameter: level 1 to 3
    kTimesTable,  // parameter: the second factor, 2 to 9
};

// One drill: its name is the menu text, the screen title (upper-cased) and the
// activity name the evaluation stores it under.
struct DrillSpec {
    std::string name;
    DrillRule rule = DrillRule::kPlusTo100;
    int32_t parameter = 0;
};

struct DrillTask {
    std::string text;  // ends with " ="
    int32_t answer = 0;
};

// What a task rule remembers between the tasks of one run; a fresh value starts
// a run (the multiplication drills then remember no previous task).
struct DrillTaskMemory {
    bool hasPrevious = false;
    int32_t previousFirst = 0;
    int32_t previousSecond = 0;
};

// The 21 drills: the scored activities after the alphabet game, in menu order.
const std::vector<DrillSpec>& DrillCatalogue();
// The entry whose name is exactly `name`; nullptr for none.
const DrillSpec* FindDrill(const std::string& name);

// The next task of a run, its operands drawn from NextRandom. A level or factor
// outside its range is taken as the nearest one inside.
DrillTask NextTask(const DrillSpec& drill, DrillTaskMemory& memory);

// Reads a typed answer: an optional sign, then digits; a lone sign is 0.
int32_t ReadAnswer(const std::string& typed);

// A two-operand task as the drills write it: '+' gives "a + b =", '-' gives
// "a - b =", 'x' gives "a \xF9 b =" (the centred dot of code page 437).
DrillTask TwoOperandTask(char operation, int32_t a, int32_t b);

// A task's text as the task record holds it: "9 \xF9 7 =" gives "9x7" (the
// times sign as "x", no blanks, no "=").
std::string TaskExpression(const std::string& text);
