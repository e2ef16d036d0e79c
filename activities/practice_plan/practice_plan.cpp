// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "practice_plan.h"

#include "drill_catalogue.h"

#include <algorithm>
#include <tuple>

namespace {
// The index must lie in 0 to kFactCount - 1; it is not checked.
const FactRecord& RecordAt(const FactBook& book, int32_t index) {
    return book.facts[static_cast<size_t>(index)];
}

// The indices whose record (and index) pass `keep`, ordered by `key` (then by index).
template <typename Keep, typename Key>
std::vector<int32_t> Collect(const FactBook& book, Keep keep, Key key) {
    std::vector<int32_t> found;
    for (int32_t i = 0; i < kFactCount; ++i) {
        if (keep(RecordAt(book, i), i)) found.push_back(i);
    }
    // The sort is stable and `found` was filled in index order, so facts with equal keys stay in
    // ascending index order.
    std::stable_sort(found.begin(), found.end(),
                     [&](int32_t x, int32_t y) { return key(x) < key(y); });
    return found;
}

// `most` caps the size of the whole list `to`, not the number added. Appending very slow facts
// after wrong ones with the same cap of 5 therefore fills only the places the wrong ones left.
void Append(std::vector<Fact>& to, const std::vector<int32_t>& indices, size_t most) {
    for (size_t i = 0; i < indices.size() && to.size() < most; ++i) {
        to.push_back(FactAt(indices[i]));
    }
}

// 0 to n - 1 from the passed source; always 0 without one.
int32_t Draw(PlanRandom random, int32_t n) {
    if (random == nullptr || n <= 1) return 0;
    // The source gives 0 to 32767, taken modulo n.
    return static_cast<int32_t>(static_cast<uint32_t>(random()) % static_cast<uint32_t>(n));
}

// Walks from the end and swaps each place i - 1 with a place drawn from 0 to i - 1; without a
// source the order stays.
template <typename T>
void Shuffle(std::vector<T>& items, PlanRandom random) {
    if (random == nullptr) return;
    for (size_t i = items.size(); i > 1; --i) {
        std::swap(items[i - 1], items[static_cast<size_t>(Draw(random, static_cast<int32_t>(i)))]);
    }
}
}  // namespace

PracticeChoice ChoosePracticeFacts(const FactBook& book, const std::tm& now) {
    PracticeChoice choice;
    const int32_t today = TodayOf(book, now);
    // Most lists are ordered by the record's lastLine, the smallest first.
    const auto lastLine = [&](int32_t i) { return RecordAt(book, i).lastLine; };

    const std::vector<int32_t> wrong = Collect(
        book, [](const FactRecord& r, int32_t) { return r.last == AnswerJudgement::kWrong; },
        lastLine);
    const std::vector<int32_t> verySlow = Collect(
        book, [](const FactRecord& r, int32_t) { return r.last == AnswerJudgement::kVerySlow; },
        lastLine);
    const size_t maxHard = kPracticeRoundMaxHard;
    Append(choice.hard, wrong, maxHard);
    Append(choice.hard, verySlow, maxHard);
    // New facts join only while fewer than kPracticeRoundNoNewFromWrong facts are wrong.
    if (static_cast<int32_t>(wrong.size()) < kPracticeRoundNoNewFromWrong) {
        // Small operands first: the table grows from its corner, across the families.
        const std::vector<int32_t> fresh = Collect(
            book, [](const FactRecord& r, int32_t) { return r.last == AnswerJudgement::kNone; },
            [](int32_t i) {
                const Fact f = FactAt(i);
                // The key is (larger operand, smaller operand), so 3x3 with key (3, 3) comes
                // before 2x9 with key (9, 2).
                return std::make_tuple(std::max(f.a, f.b), std::min(f.a, f.b));
            });
        std::vector<int32_t> practised;
        for (const int32_t i : fresh) {
            if (book.practised[static_cast<size_t>(FactAt(i).family)]) practised.push_back(i);
        }
        const size_t firstNew = choice.hard.size();
        // The cap lets at most kPracticeRoundMaxNew new facts in and keeps the list within
        // kPracticeRoundMaxHard. With 3 hard facts the cap is min(5, 3 + 2) = 5, so up to 2 are
        // added; with 4 it is 5, so 1 is added.
        Append(choice.hard, practised, std::min(maxHard, firstNew + kPracticeRoundMaxNew));
    }

    // Trivial facts (x0, x1, x10, +0, a-a, a-0) need no memorising: the easy
    // part of a round keeps the facts she has to remember.
    const auto easy = [](int32_t i, AnswerJudgement last) {
        return !IsTrivialFact(FactAt(i)) &&
               (last == AnswerJudgement::kSlow || last == AnswerJudgement::kUntimed ||
                last == AnswerJudgement::kFluent);
    };
    const std::vector<int32_t> almost = Collect(
        book,
        [&](const FactRecord& r, int32_t i) {
            return easy(i, r.last) && r.last != AnswerJudgement::kFluent;
        },
        lastLine);
    // The longest overdue first.
    const std::vector<int32_t> due = Collect(
        book,
        [&](const FactRecord& r, int32_t i) {
            return easy(i, r.last) && r.last == AnswerJudgement::kFluent && IsDue(r, today);
        },
        [&](int32_t i) {
            const FactRecord& r = RecordAt(book, i);
            // The day the fact fell due, the earliest first; equal days go by lastLine.
            return std::make_tuple(r.boxDay + kBoxDueDays[static_cast<size_t>(r.box)], r.lastLine);
        });
    const std::vector<int32_t> fluent = Collect(
        book,
        [&](const FactRecord& r, int32_t i) {
            return easy(i, r.last) && r.last == AnswerJudgement::kFluent && !IsDue(r, today);
        },
        lastLine);
    std::vector<int32_t> rested;
    for (const int32_t i : fluent) {
        // A fluent fact answered on today's practice day is left out of the easy list.
        if (RecordAt(book, i).lastDay != today) rested.push_back(i);
    }
    // `all` is the total of the three lists, so these appends never cut anything.
    const size_t all = almost.size() + due.size() + rested.size();
    Append(choice.easy, almost, all);
    Append(choice.easy, due, all);
    Append(choice.easy, rested, all);
    // Counts every fluent fact, including today's, so easyKnown can be above zero while `easy` is
    // empty. PlanPracticeRound uses this to tell kNothingToPractise from kNoRecord.
    choice.easyKnown = static_cast<int32_t>(almost.size() + due.size() + fluent.size());
    return choice;
}

PracticeRoundSize PracticeRoundSizeOf(int32_t hardCandidates, int32_t easyCandidates) {
    PracticeRoundSize size;
    // A negative easy count is treated as 0.
    const int32_t easy = std::max(0, easyCandidates);
    // The hard count is at most a third of the easy count and at most kPracticeRoundMaxHard. With
    // 4 hard and 10 easy candidates this gives min(4, 3) = 3 hard, then min(10, 20 - 3) = 10 easy.
    size.hard = std::clamp(std::min(hardCandidates, easy / 3), 0, kPracticeRoundMaxHard);
    size.easy = std::min(easy, kPracticeRoundMaxTasks - size.hard);
    return size;
}

PlannedTask TaskOfFact(const Fact& fact, bool swapOperands) {
    PlannedTask task;
    task.fact = fact;
    task.answer = FactAnswer(fact);
    // Minus keeps its order: 14 - 6 is another fact than 6 - 14.
    const bool swap = swapOperands && fact.family != FactFamily::kMinus;
    const int32_t first = swap ? fact.b : fact.a;
    const int32_t second = swap ? fact.a : fact.b;
    // The family's underlying value picks the sign: 0 gives 'x', 1 gives '+', 2 gives '-'.
    const char operation = "x+-"[static_cast<size_t>(fact.family)];
    task.text = TwoOperandTask(operation, first, second).text;
    task.expression = std::to_string(first) + operation + std::to_string(second);
    return task;
}

PracticePlan PlanPracticeRound(const FactBook& book, const std::tm& now, PlanRandom random) {
    PracticePlan plan;
    if (book.factAnswers == 0) return plan;
    PracticeChoice choice = ChoosePracticeFacts(book, now);
    // No easy fact at all, not even one fluent today, leaves the result kNoRecord.
    if (choice.easyKnown == 0) return plan;
    const PracticeRoundSize size = PracticeRoundSizeOf(static_cast<int32_t>(choice.hard.size()),
                                                       static_cast<int32_t>(choice.easy.size()));
    if (size.hard + size.easy == 0) {
        plan.result = PlanResult::kNothingToPractise;
        return plan;
    }
    // The lists are cut in priority order first, so the shuffle only mixes the facts that were
    // chosen.
    choice.hard.resize(static_cast<size_t>(size.hard));
    choice.easy.resize(static_cast<size_t>(size.easy));
    Shuffle(choice.hard, random);
    Shuffle(choice.easy, random);

    // The easy ones in hard + 1 runs, the longer runs first, a hard one between two runs.
    const int32_t runs = size.hard + 1;
    size_t nextEasy = 0;
    for (int32_t run = 0; run < runs; ++run) {
        // With 3 hard and 10 easy facts there are 4 runs of lengths 3, 3, 2 and 2. Because hard is
        // at most easy / 3, every run has at least one fact.
        const int32_t length = size.easy / runs + (run < size.easy % runs ? 1 : 0);
        for (int32_t k = 0; k < length; ++k) {
            // Across all runs the lengths add up to size.easy, so nextEasy never passes the end.
            // Without a source Draw gives 0, so the operands are never swapped.
            plan.tasks.push_back(TaskOfFact(choice.easy[nextEasy++], Draw(random, 2) == 1));
        }
        if (run < size.hard) {
            PlannedTask task =
                TaskOfFact(choice.hard[static_cast<size_t>(run)], Draw(random, 2) == 1);
            task.hard = true;
            plan.tasks.push_back(task);
        }
    }
    plan.result = PlanResult::kRound;
    return plan;
}
