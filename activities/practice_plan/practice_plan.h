// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Which tasks a practice round ("Meine Fehler ueben") asks, and in which
// order: a few hard facts among at least three easy ones each. Pure (no
// window, no file): the round's screens, the simulated learner and the
// planning benchmark link it alone.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "facts.h"

// The menu text of the round, and the activity its task lines carry.
inline constexpr const char* kPracticeRoundName = "Meine Fehler ueben";
inline constexpr int32_t kPracticeRoundMaxTasks = 20;
inline constexpr int32_t kPracticeRoundMaxHard = 5;
inline constexpr int32_t kPracticeRoundMaxNew = 2;
// With this many facts wrong no new fact joins a round.
inline constexpr int32_t kPracticeRoundNoNewFromWrong = 6;

// The facts chosen, each list in the order of its priority.
struct PracticeChoice {
    std::vector<Fact> hard;  // wrong, then very slow, then new
    std::vector<Fact> easy;  // almost fluent, then due, then fluent unasked longest
    int32_t easyKnown = 0;   // easy ones if today's fluent answers did not count
};

// Every candidate, before the round's size is applied: hard at most
// kPracticeRoundMaxHard (new ones at most kPracticeRoundMaxNew, none while
// kPracticeRoundNoNewFromWrong or more are wrong, only from families she has
// practised, smallest operands first), easy all there are. Trivial facts
// (x0, x1, x10, +0, a-a, a-0) are never easy ones: they need no memorising,
// so a round spends its easy tasks on facts she has to keep; wrong or very
// slow they are hard ones as any other. A fact answered fluently on `now`'s
// practice day is no easy one today.
PracticeChoice ChoosePracticeFacts(const FactBook& book, const std::tm& now);

// How many of each a round takes: hard at most a third of the easy ones,
// easy up to kPracticeRoundMaxTasks - hard.
struct PracticeRoundSize {
    int32_t hard = 0;
    int32_t easy = 0;
};
PracticeRoundSize PracticeRoundSizeOf(int32_t hardCandidates, int32_t easyCandidates);

// One task of the round, with what its screen and its task line need.
struct PlannedTask {
    Fact fact;
    std::string text;        // as the drills ask it: "7 \xF9 8 =", "12 + 5 =", "14 - 6 ="
    std::string expression;  // as the task record holds it: "7x8", "12+5", "14-6"
    int32_t answer = 0;
    bool hard = false;
};

enum class PlanResult : int32_t {
    kRound,              // tasks to ask
    kNoRecord,           // no fact answered yet, or too few she can do to carry a hard one
    kNothingToPractise,  // all she can do today is done: come back tomorrow
};

struct PracticePlan {
    PlanResult result = PlanResult::kNoRecord;
    std::vector<PlannedTask> tasks;  // empty unless kRound
};

// 0 to 32767 per call (base's NextRandom in the trainer); nullptr keeps every
// list in its order and every fact in its own operand order.
using PlanRandom = int (*)();

// The round for `now`: the chosen facts cut to the round's size, each list
// shuffled, the hard ones spread among the easy ones (never two in a row, an
// easy one first and last), x and + shown in either order.
PracticePlan PlanPracticeRound(const FactBook& book, const std::tm& now, PlanRandom random);

// The task as a round asks it, operands in the order given.
PlannedTask TaskOfFact(const Fact& fact, bool swapOperands);
