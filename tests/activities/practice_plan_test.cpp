// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// A practice round's plan from her task lines alone, linked without the trainer.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "practice_plan.h"

namespace {
// The cases treat 1000 ms as fluent, 5000 ms as slow but not hard, and 9000 ms as very slow and so
// hard.
constexpr int kFluent = 1000;
constexpr int kSlow = 5000;
constexpr int kVerySlow = 9000;
// kUntimed is stored as a milliseconds value of -1 as it stands. kWrong never reaches a line as a
// time, because BookOf turns it into a wrong typed answer.
constexpr int kUntimed = -1;
constexpr int kWrong = -2;

// Maps a test day to a local time with 28-day months: day 0 is the 1st of month 0, and day 30 is
// the 3rd of month 1. The time is always 17:00 and the year is fixed, so the day must stay below
// 336 to keep tm_mon within 0..11.
std::tm DateOf(int day) {
    std::tm time{};
    time.tm_year = 126;
    time.tm_mon = day / 28;
    time.tm_mday = 1 + day % 28;
    time.tm_hour = 17;
    return time;
}

struct Answer {
    int day;
    std::string expression;
    int answer;
    int ms;  // or kWrong
};

// Every line gets the same activity name whatever its family, so only the expression, answer,
// typed value and time differ. A kWrong answer is typed as answer + 1 with 2000 ms; for example,
// 8x7 wrong records 57 typed.
FactBook BookOf(const std::vector<Answer>& answers) {
    FactBook book = MakeFactBook(0);
    for (const Answer& a : answers) {
        TaskLine line;
        line.time = DateOf(a.day);
        line.activity = "Malnehmen schwer";
        line.expression = a.expression;
        line.answer = a.answer;
        line.typed = a.ms == kWrong ? a.answer + 1 : a.answer;
        line.milliseconds = a.ms == kWrong ? 2000 : a.ms;
        AddTaskLine(book, line);
    }
    return book;
}

// Puts the smaller operand first so that 8x7 and 7x8 compare equal as the one fact {kTimes, 7, 8}.
Fact Times(int a, int b) {
    return {FactFamily::kTimes, std::min(a, b), std::max(a, b)};
}

// The trainer's generator, with a state of the test's own.
uint32_t randomState = 1;
// A linear congruential step on the test's own state. The shift and the mask keep 15 bits, so the
// results run from 0 to 32767. Tests reset randomState before a plan to get a repeatable round.
int TestRandom() {
    randomState = randomState * 214013u + 2531011u;
    return static_cast<int>((randomState >> 16) & 0x7FFF);
}

// A book of one day: `wrong` facts wrong, two very slow, forty easy, the
// times table's facts in index order.
FactBook RichBook(int wrong) {
    // For wrong = 3, indices 0..2 are wrong and 3 and 4 are very slow. Of the remaining forty,
    // every index divisible by three is slow and the rest are fluent, all answered on day 0.
    std::vector<Answer> answers;
    for (int i = 0; i < wrong + 2 + 40; ++i) {
        const Fact fact = FactAt(i);
        const int ms = i < wrong       ? kWrong
                       : i < wrong + 2 ? kVerySlow
                       : i % 3 == 0    ? kSlow
                                       : kFluent;
        answers.push_back(
            {0, std::to_string(fact.a) + "x" + std::to_string(fact.b), FactAnswer(fact), ms});
    }
    return BookOf(answers);
}
}  // namespace

TEST(ChoosePracticeFacts, HardAreWrongThenVerySlowThenFewNewFromTheCorner) {
    struct Case {
        const char* name;
        std::vector<Answer> answers;
        std::vector<Fact> hard;
    };
    // In the third case, 8x7 is wrong on day 0 and then right though slow on day 1, so it drops
    // out of the hard list and only 9x9 stays wrong. Unfilled places are taken by new facts
    // counted out from 0x0.
    const Case cases[] = {
        {"wrong oldest first, very slow, then new ones up to five",
         {{0, "8x7", 56, kWrong},
          {0, "9x3", 27, kVerySlow},
          {0, "6x7", 42, kWrong},
          {0, "2x2", 4, kFluent}},
         {Times(7, 8), Times(6, 7), Times(3, 9), Times(0, 0), Times(0, 1)}},
        {"wrong again is wrong newest",
         {{0, "8x7", 56, kWrong},
          {0, "6x7", 42, kWrong},
          {0, "7x8", 56, kWrong},
          {0, "0x0", 0, kFluent},
          {0, "0x1", 0, kFluent},
          {0, "1x1", 1, kFluent}},
         {Times(6, 7), Times(7, 8), Times(0, 2), Times(1, 2)}},
        {"a right answer ends wrong",
         {{0, "8x7", 56, kWrong}, {1, "8x7", 56, kSlow}, {1, "9x9", 81, kWrong}},
         {Times(9, 9), Times(0, 0), Times(0, 1)}},
        {"six wrong: no new one, five at most",
         {{0, "2x9", 18, kWrong},
          {0, "3x9", 27, kWrong},
          {0, "4x9", 36, kWrong},
          {0, "5x9", 45, kWrong},
          {0, "6x9", 54, kWrong},
          {0, "7x9", 63, kWrong},
          {0, "8x8", 64, kVerySlow}},
         {Times(2, 9), Times(3, 9), Times(4, 9), Times(5, 9), Times(6, 9)}},
        {"five wrong leave room for none",
         {{0, "2x9", 18, kWrong},
          {0, "3x9", 27, kWrong},
          {0, "4x9", 36, kWrong},
          {0, "5x9", 45, kWrong},
          {0, "6x9", 54, kWrong}},
         {Times(2, 9), Times(3, 9), Times(4, 9), Times(5, 9), Times(6, 9)}},
        {"four wrong leave room for one new",
         {{0, "2x9", 18, kWrong},
          {0, "3x9", 27, kWrong},
          {0, "4x9", 36, kWrong},
          {0, "5x9", 45, kWrong}},
         {Times(2, 9), Times(3, 9), Times(4, 9), Times(5, 9), Times(0, 0)}},
        {"new ones only from the families she practised",
         {{0, "3+4", 7, kFluent}, {0, "5-2", 3, kWrong}},
         {{FactFamily::kMinus, 5, 2}, {FactFamily::kPlus, 0, 0}, {FactFamily::kMinus, 0, 0}}},
        {"the corner grows outward, both orders one fact",
         {{0, "0x0", 0, kFluent},
          {0, "1x0", 0, kFluent},
          {0, "1x1", 1, kSlow},
          {0, "2x0", 0, kFluent}},
         {Times(1, 2), Times(2, 2)}},
        {"a slow one is no hard one",
         {{0, "7x8", 56, kSlow}, {0, "7x7", 49, kUntimed}},
         {Times(0, 0), Times(0, 1)}},
    };
    // Every book is judged on day 1, the day after the day-0 answers; only the third case also has
    // answers on day 1 itself.
    for (const Case& c : cases) {
        const FactBook book = BookOf(c.answers);
        EXPECT_EQ(ChoosePracticeFacts(book, DateOf(1)).hard, c.hard) << c.name;
    }
}

TEST(ChoosePracticeFacts, EasyAreAlmostFluentThenDueThenFluentRestedLongest) {
    const std::vector<Answer> answers = {
        {0, "2x3", 6, kFluent},  // box 2 on day 0: due on 2
        {0, "2x5", 10, kSlow},
        {0, "2x7", 14, kUntimed},
        {1, "6x2", 12, kFluent},  // box 2 on day 1: due on 3
        {1, "2x8", 16, kSlow},
        {1, "2x9", 18, kVerySlow},  // very slow is hard
        {2, "3x3", 9, kFluent},
        {2, "4x4", 16, kFluent},
        {2, "5x5", 25, kWrong},
        // Trivial facts are never easy ones.
        {2, "7x0", 0, kFluent},
        {2, "1x9", 9, kSlow},
        {2, "3x10", 30, kFluent},
        {2, "9-9", 0, kUntimed},
        {2, "0+4", 4, kFluent},
        {2, "12-0", 12, kFluent},
    };
    const FactBook book = BookOf(answers);
    struct Case {
        int today;
        std::vector<Fact> easy;
        int known;
    };
    const Case cases[] = {
        // The longest overdue first; 3x3 and 4x4 wait, the older answer first.
        {3,
         {Times(2, 5), Times(2, 7), Times(2, 8), Times(2, 3), Times(2, 6), Times(3, 3),
          Times(4, 4)},
         7},
        // Days without practice are no practice days: a week later is the next one.
        {9,
         {Times(2, 5), Times(2, 7), Times(2, 8), Times(2, 3), Times(2, 6), Times(3, 3),
          Times(4, 4)},
         7},
        // On day 2 the facts answered fluently that day rest.
        {2, {Times(2, 5), Times(2, 7), Times(2, 8), Times(2, 3), Times(2, 6)}, 7},
    };
    for (const Case& c : cases) {
        const PracticeChoice choice = ChoosePracticeFacts(book, DateOf(c.today));
        EXPECT_EQ(choice.easy, c.easy) << c.today;
        EXPECT_EQ(choice.easyKnown, c.known) << c.today;
    }
    // Among due ones the longer overdue first, not the one answered longer ago:
    // 3x9 climbed to box 3 on day 2 (due on 6), 4x9 came in slow on day 3 (box
    // 1, due on 4).
    const FactBook due = BookOf({{0, "3x9", 27, kFluent},
                                 {1, "40+30", 70, kFluent},
                                 {2, "3x9", 27, kFluent},
                                 {3, "4x9", 36, kSlow},
                                 {3, "4x9", 36, kFluent},
                                 {4, "40+30", 70, kFluent},
                                 {5, "40+30", 70, kFluent}});
    EXPECT_EQ(ChoosePracticeFacts(due, DateOf(6)).easy,
              (std::vector<Fact>{Times(4, 9), Times(3, 9)}));
    EXPECT_EQ(ChoosePracticeFacts(due, DateOf(5)).easy,
              (std::vector<Fact>{Times(4, 9), Times(3, 9)}));  // 3x9 not yet due: fluent
}

TEST(PracticeRoundSize, AtLeastThreeEasyPerHardAtMostTwenty) {
    struct Case {
        int hardCandidates, easyCandidates, hard, easy;
    };
    // By these rows, hard is at most five and at most a third of easy, and the two together make
    // at most twenty. For example, 5 and 7 give 7 / 3 = 2 hard; 1 and 40 give 1 hard and 19 easy;
    // and negative counts give an empty round.
    const Case cases[] = {
        {0, 0, 0, 0},   {3, 0, 0, 0},   {5, 2, 0, 2},   {5, 3, 1, 3},   {5, 7, 2, 7},
        {5, 14, 4, 14}, {5, 15, 5, 15}, {5, 17, 5, 15}, {5, 40, 5, 15}, {1, 40, 1, 19},
        {0, 40, 0, 20}, {2, 6, 2, 6},   {9, 99, 5, 15}, {-3, -4, 0, 0},
    };
    for (const Case& c : cases) {
        const PracticeRoundSize size = PracticeRoundSizeOf(c.hardCandidates, c.easyCandidates);
        EXPECT_EQ(size.hard, c.hard) << c.hardCandidates << " " << c.easyCandidates;
        EXPECT_EQ(size.easy, c.easy) << c.hardCandidates << " " << c.easyCandidates;
    }
}

TEST(TaskOfFact, TheDrillsTextTheRecordsExpressionAndTheAnswer) {
    struct Case {
        Fact fact;
        bool swap;
        const char* text;
        const char* expression;
        int answer;
    };
    const Case cases[] = {
        {Times(7, 8), false, "7 \xF9 8 =", "7x8", 56},
        {Times(7, 8), true, "8 \xF9 7 =", "8x7", 56},
        {Times(10, 10), true, "10 \xF9 10 =", "10x10", 100},
        {{FactFamily::kPlus, 3, 14}, true, "14 + 3 =", "14+3", 17},
        {{FactFamily::kMinus, 14, 6}, true, "14 - 6 =", "14-6", 8},  // minus keeps its order
        {{FactFamily::kMinus, 0, 0}, false, "0 - 0 =", "0-0", 0},
    };
    for (const Case& c : cases) {
        // Swapping reorders only times and plus facts, never minus. The answer and the fact stay
        // the same, and TaskOfFact never marks a task as hard.
        const PlannedTask task = TaskOfFact(c.fact, c.swap);
        EXPECT_EQ(task.text, c.text);
        EXPECT_EQ(task.expression, c.expression);
        EXPECT_EQ(task.answer, c.answer);
        EXPECT_EQ(task.fact, c.fact);
        EXPECT_FALSE(task.hard);
    }
}

TEST(PlanPracticeRound, HardOnesSpreadAmongEasyOnesEachFactOnce) {
    struct Case {
        int wrong;
        int tasks, hard;
    };
    // With no wrong fact the plan holds four hard tasks; with one or more it holds five. The round
    // has twenty tasks in every case.
    const Case cases[] = {{0, 20, 4}, {1, 20, 5}, {3, 20, 5}, {7, 20, 5}};
    for (const Case& c : cases) {
        const FactBook book = RichBook(c.wrong);
        // Resets the generator so that the repeat run at the end draws the same sequence.
        randomState = 7;
        const PracticePlan plan = PlanPracticeRound(book, DateOf(1), TestRandom);
        ASSERT_EQ(plan.result, PlanResult::kRound);
        ASSERT_EQ(static_cast<int>(plan.tasks.size()), c.tasks) << c.wrong;
        int hard = 0;
        std::set<int> facts;
        bool swapped = false;
        for (size_t i = 0; i < plan.tasks.size(); ++i) {
            const PlannedTask& task = plan.tasks[i];
            hard += task.hard;
            // insert reports false on a repeat, so one fact asked twice, in either order, fails
            // here.
            EXPECT_TRUE(facts.insert(FactIndex(task.fact)).second) << "twice: " << task.text;
            // A hard task never follows another hard task directly.
            if (task.hard && i > 0) EXPECT_FALSE(plan.tasks[i - 1].hard) << i;
            // What the record will hold reads back as the planned fact and answer.
            TaskLine line;
            // Only the expression and the answer are filled in, so FactOfTask has to recover the
            // fact from these two fields alone.
            line.expression = task.expression;
            line.answer = task.answer;
            Fact back;
            ASSERT_TRUE(FactOfTask(line, back)) << task.expression;
            EXPECT_EQ(back, task.fact);
            // A task counts as swapped when its expression differs from the unswapped one, for
            // example "8x7" against "7x8".
            swapped |= task.expression != TaskOfFact(task.fact, false).expression;
        }
        EXPECT_EQ(hard, c.hard) << c.wrong;
        EXPECT_FALSE(plan.tasks.front().hard);
        EXPECT_FALSE(plan.tasks.back().hard);
        EXPECT_TRUE(swapped) << "x facts come in both orders";
        // The same random source gives the same round.
        randomState = 7;
        // Same seed, same book and same day must give the same texts in the same places.
        const PracticePlan again = PlanPracticeRound(book, DateOf(1), TestRandom);
        ASSERT_EQ(again.tasks.size(), plan.tasks.size());
        for (size_t i = 0; i < plan.tasks.size(); ++i) {
            EXPECT_EQ(again.tasks[i].text, plan.tasks[i].text);
        }
    }
}

TEST(PlanPracticeRound, WithoutRandomTheChosenOrder) {
    const FactBook book = BookOf({{0, "7x8", 56, kWrong},
                                  {0, "3x2", 6, kSlow},
                                  {0, "4x2", 8, kFluent},
                                  {0, "5x2", 10, kFluent},
                                  {0, "6x2", 12, kFluent}});
    // Without a random source nothing is shuffled or swapped, so every text shows the smaller
    // factor first, as Times stored it.
    const PracticePlan plan = PlanPracticeRound(book, DateOf(1), nullptr);
    ASSERT_EQ(plan.result, PlanResult::kRound);
    // Four easy, one hard: runs of two, the hard one, two.
    const std::vector<std::string> texts = {
        "2 \xF9 3 =", "2 \xF9 4 =", "7 \xF9 8 =", "2 \xF9 5 =", "2 \xF9 6 ="};
    ASSERT_EQ(plan.tasks.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(plan.tasks[i].text, texts[i]) << i;
        EXPECT_EQ(plan.tasks[i].hard, i == 2) << i;
    }
}

TEST(PlanPracticeRound, NoRecordAndNothingToPractiseAreResultsOfTheirOwn) {
    struct Case {
        const char* name;
        std::vector<Answer> answers;
        int today;
        PlanResult result;
    };
    // A wrong or very slow fact alone gives kNoRecord, so hard facts need easy ones to go with
    // them. A fluent 6x2 rests on the day it was answered and comes back the next day, while a
    // slow 6x2 is asked again the same day.
    const Case cases[] = {
        {"no line", {}, 0, PlanResult::kNoRecord},
        {"no fact",
         {{0, "40+30", 70, kFluent}, {0, "3+4+5", 12, kFluent}},
         0,
         PlanResult::kNoRecord},
        {"nothing she can do yet",
         {{0, "7x8", 56, kWrong}, {0, "6x9", 54, kVerySlow}},
         1,
         PlanResult::kNoRecord},
        {"all she can do done today",
         {{0, "7x8", 56, kWrong}, {0, "6x2", 12, kFluent}},
         0,
         PlanResult::kNothingToPractise},
        {"tomorrow again",
         {{0, "7x8", 56, kWrong}, {0, "6x2", 12, kFluent}},
         1,
         PlanResult::kRound},
        {"a slow one is asked again today", {{0, "6x2", 12, kSlow}}, 0, PlanResult::kRound},
    };
    for (const Case& c : cases) {
        const PracticePlan plan = PlanPracticeRound(BookOf(c.answers), DateOf(c.today), TestRandom);
        EXPECT_EQ(plan.result, c.result) << c.name;
        // The task list is empty exactly when the result is not kRound.
        EXPECT_EQ(plan.tasks.empty(), c.result != PlanResult::kRound) << c.name;
    }
}
