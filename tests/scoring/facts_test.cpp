// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Facts and their states from task lines alone, linked without the trainer.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "facts.h"

namespace {
// A line of practice day `day` (a date of its own per day), at `second`.
TaskLine Line(int day, const std::string& expression, int answer, int typed, int ms,
              int second = 0) {
    // Builds a task line dated by a day number: 28 days a month and 12 months a year, so distinct
    // day numbers under 336 per year never share a date. For example, day 400 gives tm_year 127,
    // tm_mon 400/28 % 12 = 2 and tm_mday 1 + 400 % 28 = 9.
    TaskLine line;
    line.time.tm_year = 126 + day / 336;
    line.time.tm_mon = day / 28 % 12;
    line.time.tm_mday = 1 + day % 28;
    line.time.tm_hour = 16;
    // `second` is split into minutes and seconds, so values up to 3599 stay within the fixed hour
    // and order the lines of one day.
    line.time.tm_min = second / 60 % 60;
    line.time.tm_sec = second % 60;
    line.activity = "Malnehmen schwer";
    line.expression = expression;
    line.answer = answer;
    // `typed` differing from `answer` makes a wrong answer, and an `ms` of -1 is what the tests
    // use for an untimed one.
    line.typed = typed;
    line.milliseconds = ms;
    return line;
}

// Typed equals the answer, so the line is a right answer.
TaskLine Right(int day, const std::string& expression, int answer, int ms) {
    return Line(day, expression, answer, answer, ms);
}

// Looks the record up by FactIndex, which the FactIndex test checks maps each fact to its own slot
// below kFactCount.
const FactRecord& RecordOf(const FactBook& book, Fact fact) {
    return book.facts[static_cast<size_t>(FactIndex(fact))];
}

// Twenty right trivial answers of `ms` each: her typing speed is then ms.
void TypeTrivial(FactBook& book, int day, int ms, int count = 20) {
    // Cycles through 1x0 to 1x9, all times-one facts, which IsTrivialFact counts as trivial. The
    // threshold tests rely on `count` reaching twenty.
    for (int i = 0; i < count; ++i)
        AddTaskLine(book, Right(day, "1x" + std::to_string(i % 10), i % 10, ms));
}
}  // namespace

// Each case gives the expected normalised fact. Times and plus put the smaller operand first, and
// minus keeps its order. Times operands go up to 10, plus results and minus minuends up to 20.
TEST(FactOfTask, SingleStepTasksWithinTheirRangesAndNothingElse) {
    struct Case {
        const char* expression;
        int answer;
        bool fact;
        Fact expected;
    };
    const Case cases[] = {
        {"9x7", 63, true, {FactFamily::kTimes, 7, 9}},
        {"7x9", 63, true, {FactFamily::kTimes, 7, 9}},  // order ignored
        {"0x0", 0, true, {FactFamily::kTimes, 0, 0}},
        {"10x10", 100, true, {FactFamily::kTimes, 10, 10}},
        {"11x2", 22, false, {}},
        {"4+3", 7, true, {FactFamily::kPlus, 3, 4}},
        {"3+4", 7, true, {FactFamily::kPlus, 3, 4}},
        {"15+5", 20, true, {FactFamily::kPlus, 5, 15}},
        {"15+6", 21, false, {}},  // result beyond 20
        {"40+30", 70, false, {}},
        {"14-6", 8, true, {FactFamily::kMinus, 14, 6}},
        {"6-6", 0, true, {FactFamily::kMinus, 6, 6}},
        {"20-0", 20, true, {FactFamily::kMinus, 20, 0}},
        {"21-1", 20, false, {}},
        {"100-100", 0, false, {}},
        {"3+4+5", 12, false, {}},
        {"5-2-1", 2, false, {}},
        {"07x8", 56, false, {}},  // not as the drills write it
        {"7x8", 54, false, {}},   // a wrong answer key would teach a wrong fact
        {"7 x8", 56, false, {}},
        {"7*8", 56, false, {}},
        {"x8", 0, false, {}},
        {"7x", 0, false, {}},
        {"", 0, false, {}},
        {"7x8=", 56, false, {}},
        {"999x1", 999, false, {}},
    };
    for (const Case& c : cases) {
        TaskLine line = Right(0, c.expression, c.answer, 1000);
        // Primed with values no fact has, so a call that accepts a line without writing its fact
        // fails the comparison. The fact is compared only when the line is accepted.
        Fact fact{FactFamily::kMinus, 99, 99};
        EXPECT_EQ(FactOfTask(line, fact), c.fact) << c.expression;
        if (c.fact) EXPECT_EQ(fact, c.expected) << c.expression;
    }
}

TEST(FactIndex, EveryFactOnceFamiliesInTheirRanges) {
    const FactFamily families[] = {FactFamily::kTimes, FactFamily::kPlus, FactFamily::kMinus};
    // These counts follow from the ranges the cases show. Times pairs a<=b from 0 to 10 give
    // 11*12/2 = 66. Plus pairs a<=b with a+b<=20 give the sum of 21-2a for a = 0 to 10, which is
    // 121. Minus pairs with 0<=b<=a<=20 give 21*22/2 = 231. The total is 418.
    const int counts[] = {66, 121, 231};
    int first = 0;
    for (int f = 0; f < 3; ++f) {
        EXPECT_EQ(FamilyFirstIndex(families[f]), first);
        EXPECT_EQ(FamilyFactCount(families[f]), counts[f]);
        first += counts[f];
    }
    EXPECT_EQ(first, kFactCount);
    // A second hit on the same family and operands makes insert return false, which reports a fact
    // listed twice.
    std::set<std::tuple<int, int, int>> seen;
    for (int i = 0; i < kFactCount; ++i) {
        const Fact fact = FactAt(i);
        EXPECT_EQ(FactIndex(fact), i);
        const int family = static_cast<int>(fact.family);
        EXPECT_GE(i, FamilyFirstIndex(fact.family));
        EXPECT_LT(i, FamilyFirstIndex(fact.family) + FamilyFactCount(fact.family));
        EXPECT_TRUE(seen.insert({family, fact.a, fact.b}).second) << i;
        EXPECT_GE(FactAnswer(fact), 0);
        // What a task line of the fact reads back as is the fact itself.
        const char operation = "x+-"[family];
        Fact back;
        // Rebuilds the drill text from the fact and its own answer. Reading it back must give the
        // same fact, so every indexed fact is one FactOfTask accepts.
        ASSERT_TRUE(FactOfTask(Right(0, std::to_string(fact.a) + operation + std::to_string(fact.b),
                                     FactAnswer(fact), 1),
                               back))
            << i;
        EXPECT_EQ(back, fact);
    }
}

TEST(IsTrivialFact, TimesZeroOneTenPlusZeroMinusSelfAndZero) {
    struct Case {
        Fact fact;
        bool trivial;
    };
    const Case cases[] = {
        {{FactFamily::kTimes, 0, 7}, true},   {{FactFamily::kTimes, 1, 9}, true},
        {{FactFamily::kTimes, 3, 10}, true},  {{FactFamily::kTimes, 10, 10}, true},
        {{FactFamily::kTimes, 2, 9}, false},  {{FactFamily::kTimes, 7, 8}, false},
        {{FactFamily::kPlus, 0, 13}, true},   {{FactFamily::kPlus, 1, 13}, false},
        {{FactFamily::kMinus, 13, 13}, true}, {{FactFamily::kMinus, 13, 0}, true},
        {{FactFamily::kMinus, 13, 1}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsTrivialFact(c.fact), c.trivial) << c.fact.a << " " << c.fact.b;
    }
}

// A practice day advances on each change of date, not by calendar distance.
TEST(PracticeDays, EveryChangeOfDateIsOneDayHoweverFarTheClockJumps) {
    FactBook book = MakeFactBook(0);
    // An empty book's today is practice day 0.
    std::tm now = Line(0, "", 0, 0, 0).time;
    EXPECT_EQ(TodayOf(book, now), 0);
    struct Step {
        int day;  // date of the line, as a day number
        int practiceDay;
    };
    // Going from day 1 to day 400 counts as one day, and going back from 400 to 3 counts as one
    // more. Repeats of the same date do not count.
    const Step steps[] = {{0, 0}, {0, 0}, {1, 1}, {400, 2}, {400, 2}, {3, 3}, {3, 3}, {3, 3}};
    for (const Step& s : steps) {
        AddTaskLine(book, Right(s.day, "3x4", 12, 2000));
        EXPECT_EQ(book.practiceDay, s.practiceDay) << s.day;
    }
    // Lines that are no facts count their days too.
    AddTaskLine(book, Right(4, "40+30", 70, 2000));
    EXPECT_EQ(book.practiceDay, 4);
    EXPECT_EQ(book.otherLines, 1);
    EXPECT_EQ(book.factAnswers, 8);
    EXPECT_EQ(TodayOf(book, Line(4, "", 0, 0, 0).time), 4);
    // A date after the last line is today + 1 however far away it is, so both day 5 and day 90
    // give 5.
    EXPECT_EQ(TodayOf(book, Line(5, "", 0, 0, 0).time), 5);
    EXPECT_EQ(TodayOf(book, Line(90, "", 0, 0, 0).time), 5);
}

// The cases show the threshold rule. With under twenty timed right trivial answers, it is 3000 ms
// for a one-digit answer plus 400 ms per further digit. With twenty, a speed of 1000 ms gives 2500
// for 5 and 2900 for 56. The one-digit value is kept between 2000 and 6000, so 300 ms gives 2000
// and 5000 ms gives 6000, and 100 then adds 800 to reach 6800.
TEST(Threshold, HerTypingSpeedClampedPlusDigitsOrTheFixedSetting) {
    struct Case {
        int trivialMs;  // each of her trivial answers
        int count;      // how many
        int answer;
        int threshold;
    };
    const Case cases[] = {
        {0, 0, 5, 3000},       {0, 0, 63, 3400},     {0, 0, 100, 3800},
        {1000, 19, 5, 3000},                                              // not yet 20
        {1000, 20, 5, 2500},   {1000, 20, 56, 2900}, {300, 20, 5, 2000},  // clamped up
        {5000, 20, 7, 6000},                                              // clamped down
        {5000, 20, 100, 6800},
    };
    for (const Case& c : cases) {
        FactBook book = MakeFactBook(0);
        TypeTrivial(book, 0, c.trivialMs, c.count);
        EXPECT_EQ(ThresholdMs(book, c.answer), c.threshold) << c.trivialMs << " " << c.count;
    }
    // The median of the last twenty: older, slower ones no longer count.
    FactBook book = MakeFactBook(0);
    // Twenty slow answers followed by eleven fast ones leave nine at 9000 and eleven at 1000 among
    // the last twenty. The median is then 1000, which gives 2500.
    TypeTrivial(book, 0, 9000, 20);
    TypeTrivial(book, 0, 1000, 11);
    EXPECT_EQ(ThresholdMs(book, 5), 2500);
    // Wrong and untimed trivial answers measure nothing; + and - count as x does.
    FactBook other = MakeFactBook(0);
    // Forty lines are added, but none is both right and timed, so the threshold stays at 3000.
    for (int i = 0; i < 20; ++i) {
        AddTaskLine(other, Line(0, "1x4", 4, 5, 800));
        AddTaskLine(other, Right(0, "1x4", 4, -1));
    }
    EXPECT_EQ(ThresholdMs(other, 4), 3000);
    // Twenty timed right trivial plus and minus answers are enough to switch to her speed.
    for (int i = 0; i < 10; ++i) {
        AddTaskLine(other, Right(0, "7+0", 7, 1000));
        AddTaskLine(other, Right(0, "9-9", 0, 1000));
    }
    EXPECT_EQ(ThresholdMs(other, 4), 2500);

    struct Setting {
        double seconds;
        int threshold;
    };
    // A positive setting is used in milliseconds, at least 1 and at most 60000. Zero, negative and
    // NaN settings fall back to the speed-based rule, which gives 3000 here.
    const Setting settings[] = {{2.5, 2500},  {0, 3000}, {-4, 3000}, {NAN, 3000},
                                {1e9, 60000}, {1e-9, 1}, {4, 4000}};
    for (const Setting& s : settings) {
        FactBook fixed = MakeFactBook(s.seconds);
        EXPECT_EQ(ThresholdMs(fixed, 5), s.threshold) << s.seconds;
        TypeTrivial(fixed, 0, 1000);
        // A fixed threshold holds for every answer and whatever her speed.
        if (s.seconds > 0) EXPECT_EQ(ThresholdMs(fixed, 100), s.threshold) << s.seconds;
    }
}

TEST(AddTaskLine, JudgesAgainstTheThresholdBeforeTheLine) {
    struct Case {
        int typed;
        int ms;
        AnswerJudgement judgement;
        FactState state;
    };
    // 56: threshold 3400 ms, very slow beyond 6800.
    const Case cases[] = {
        {56, 1, AnswerJudgement::kFluent, FactState::kFluessig},
        {56, 3400, AnswerJudgement::kFluent, FactState::kFluessig},
        {56, 3401, AnswerJudgement::kSlow, FactState::kLangsam},
        {56, 6800, AnswerJudgement::kSlow, FactState::kLangsam},
        {56, 6801, AnswerJudgement::kVerySlow, FactState::kLangsam},
        {56, -1, AnswerJudgement::kUntimed, FactState::kLangsam},
        {54, 900, AnswerJudgement::kWrong, FactState::kFalsch},
        {54, -1, AnswerJudgement::kWrong, FactState::kFalsch},
    };
    // Each case uses a fresh book, so the threshold for 56 is the untrained 3400, and anything
    // past twice that counts as very slow. A wrong answer is judged wrong whatever its time.
    for (const Case& c : cases) {
        FactBook book = MakeFactBook(0);
        EXPECT_EQ(AddTaskLine(book, Line(0, "8x7", 56, c.typed, c.ms)), c.judgement) << c.ms;
        EXPECT_EQ(StateOf(RecordOf(book, {FactFamily::kTimes, 7, 8})), c.state) << c.ms;
    }
    FactBook book = MakeFactBook(0);
    // A line that is no fact is judged kNone and leaves the records untouched.
    EXPECT_EQ(AddTaskLine(book, Right(0, "3+4+5", 12, 1000)), AnswerJudgement::kNone);
    EXPECT_EQ(StateOf(RecordOf(book, {FactFamily::kTimes, 7, 8})), FactState::kNochNie);
}

// One fact through the boxes, a step per answer.
TEST(Boxes, OnlyADaysFirstAnswerMovesAndOnlyWhenDue) {
    struct Step {
        int day;
        int ms;  // 1000 fluent, 5000 slow, 9000 very slow, -1 untimed, 0 wrong
        int box;
        FactState state;
        bool movedUp;  // on this answer
    };
    const Step steps[] = {
        {0, 1000, 2, FactState::kFluessig, true},   // first answer fluent: box 2
        {0, 0, 2, FactState::kFalsch, false},       // not the day's first
        {1, 1000, 2, FactState::kFluessig, false},  // box 2 is due after 2 days
        {2, 1000, 3, FactState::kFluessig, true},
        {6, 1000, 4, FactState::kSicher, true},    // box 3 due after 4
        {6, 5000, 4, FactState::kLangsam, false},  // second of the day
        {13, 1000, 4, FactState::kSicher, false},  // box 4 waits 8: not yet
        {14, 1000, 5, FactState::kSicher, true},
        {30, 1000, 5, FactState::kSicher, false},  // box 5 due at 30: stays, waits again
        {45, 1000, 5, FactState::kSicher, false},
        {46, 1000, 5, FactState::kSicher, false},
        {47, 9000, 4, FactState::kLangsam, false},  // very slow is slow: down one
        {48, 5000, 3, FactState::kLangsam, false},
        {49, -1, 3, FactState::kLangsam, false},  // untimed: no move, but the day's first
        {49, 0, 3, FactState::kFalsch, false},
        {50, 0, 1, FactState::kFalsch, false},      // wrong: box 1
        {51, 5000, 1, FactState::kLangsam, false},  // never below 1
        {52, 1000, 2, FactState::kFluessig, true},  // box 1 was set on 51: due on 52
    };
    // The steps show the waits: box 1 is due a day after it was set, box 2 after 2, box 3 after 4
    // and box 4 after 8. Box 5 is the top, and a slow answer moves a fact down one box.
    FactBook book = MakeFactBook(0);
    const Fact fact{FactFamily::kTimes, 3, 4};
    int answers = 0;
    int day = 0;
    for (const Step& s : steps) {
        // Days without this fact are practice days all the same.
        for (; day < s.day; ++day) AddTaskLine(book, Right(day, "40+30", 70, 1000));
        // An ms of 0 in a step stands for a wrong answer, typed as 13 at 900 ms.
        AddTaskLine(book, Line(s.day, "4x3", 12, s.ms == 0 ? 13 : 12, s.ms == 0 ? 900 : s.ms));
        ++answers;
        const FactRecord& record = RecordOf(book, fact);
        EXPECT_EQ(record.box, s.box) << "day " << s.day;
        EXPECT_EQ(StateOf(record), s.state) << "day " << s.day;
        // `answers` counts only this fact's lines, so this holds when movedUpLine is the
        // zero-based number of the current answer among the fact's own answers.
        EXPECT_EQ(record.movedUpLine == answers - 1, s.movedUp) << "day " << s.day;
    }
    // The filler lines give every day from 0 to 52 a line, so the practice day equals the day
    // number.
    EXPECT_EQ(book.practiceDay, 52);
}

TEST(Boxes, FirstAnswersStartInBoxOneOrTwo) {
    struct Case {
        int typed, ms, box;
    };
    // Only a fluent right first answer starts in box 2. Slow, very slow, untimed and wrong first
    // answers start in box 1.
    const Case cases[] = {{12, 1000, 2}, {12, 5000, 1}, {12, 9000, 1}, {12, -1, 1}, {13, 1000, 1}};
    for (const Case& c : cases) {
        FactBook book = MakeFactBook(0);
        AddTaskLine(book, Line(0, "3x4", 12, c.typed, c.ms));
        const FactRecord& record = RecordOf(book, {FactFamily::kTimes, 3, 4});
        EXPECT_EQ(record.box, c.box) << c.ms;
        EXPECT_EQ(record.boxDay, 0);
        // A fact is never due on the practice day its box was set.
        EXPECT_FALSE(IsDue(record, 0));
        EXPECT_EQ(IsDue(record, 1), c.box == 1);
        EXPECT_TRUE(IsDue(record, 2));
    }
    // A record that was never answered is never due.
    EXPECT_FALSE(IsDue(FactRecord{}, 100));
}

// Seven answers: right only at 3000 and 1000 ms. The untimed one is left out of the times, so six
// remain, 1000 to 6000, with median (3000+4000)/2 = 3500. The last line is day 3, which gives
// tm_mday 4 and second 7.
TEST(FactRecord, WhatTheReportShows) {
    FactBook book = MakeFactBook(0);
    AddTaskLine(book, Line(0, "7x8", 56, 54, 4000, 1));
    AddTaskLine(book, Line(0, "8x7", 56, 56, 3000, 2));
    AddTaskLine(book, Line(1, "7x8", 56, 48, 5000, 3));
    AddTaskLine(book, Line(1, "7x8", 56, 48, -1, 4));
    AddTaskLine(book, Line(2, "8x7", 56, 54, 2000, 5));
    AddTaskLine(book, Line(3, "8x7", 56, 56, 1000, 6));
    AddTaskLine(book, Line(3, "7x8", 56, 57, 6000, 7));
    const FactRecord& record = RecordOf(book, {FactFamily::kTimes, 7, 8});
    EXPECT_EQ(record.asked, 7);
    EXPECT_EQ(record.right, 2);
    EXPECT_EQ(record.milliseconds.size(), 6u);
    EXPECT_EQ(MedianMilliseconds(record), 3500);
    EXPECT_EQ(record.lastTime.tm_mday, 4);
    EXPECT_EQ(record.lastTime.tm_sec, 7);
    // 48 and 54 twice each (48 got there first), 57 once.
    ASSERT_EQ(record.wrongAnswers.size(), 3u);
    const int typed[] = {48, 54, 57};
    const int counts[] = {2, 2, 1};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(record.wrongAnswers[i].typed, typed[i]) << i;
        EXPECT_EQ(record.wrongAnswers[i].count, counts[i]) << i;
    }
    // A later majority moves ahead of an earlier one.
    AddTaskLine(book, Line(3, "7x8", 56, 57, 6000, 8));
    AddTaskLine(book, Line(3, "7x8", 56, 57, 6000, 9));
    EXPECT_EQ(record.wrongAnswers.front().typed, 57);
    EXPECT_EQ(record.wrongAnswers.front().count, 3);

    struct Median {
        std::vector<int32_t> times;
        int32_t median;
    };
    // Empty gives -1. An even count gives the integer mean of the two middle values: {4,1,8,2}
    // sorts to 1,2,4,8, and (2+4)/2 = 3.
    const Median medians[] = {{{}, -1}, {{7}, 7}, {{9, 1}, 5}, {{5, 1, 9}, 5}, {{4, 1, 8, 2}, 3}};
    for (const Median& m : medians) {
        FactRecord r;
        r.milliseconds = m.times;
        EXPECT_EQ(MedianMilliseconds(r), m.median);
    }
}

TEST(FactBook, FamiliesPractisedAndWhatMovedUpToday) {
    FactBook book = MakeFactBook(0);
    // practised holds one flag per family, in the order times, plus, minus.
    EXPECT_EQ(book.practised, (std::array<bool, 3>{false, false, false}));
    AddTaskLine(book, Right(0, "3x4", 12, 1000));
    // 30+40 is no fact, so plus stays unpractised.
    AddTaskLine(book, Right(0, "30+40", 70, 1000));
    EXPECT_EQ(book.practised, (std::array<bool, 3>{true, false, false}));
    AddTaskLine(book, Right(0, "13-4", 9, 1000));
    EXPECT_EQ(book.practised, (std::array<bool, 3>{true, false, true}));

    AddTaskLine(book, Right(1, "5x6", 30, 1000));  // new and fluent: up
    AddTaskLine(book, Right(1, "6x7", 42, 5000));  // new and slow: box 1
    AddTaskLine(book, Right(1, "13-4", 9, 1000));  // box 2 not due yet
    AddTaskLine(book, Right(2, "6x7", 42, 1000));  // box 1 due: up
    AddTaskLine(book, Right(2, "4x3", 12, 1000));  // box 2 due: up
    AddTaskLine(book, Right(2, "6x5", 30, 1000));  // not due
    // Listed in the order they moved up on day 2. 6x5 is left out because its box 2 was set on day
    // 1 and is not due until day 3.
    const std::vector<Fact> expected = {{FactFamily::kTimes, 6, 7}, {FactFamily::kTimes, 3, 4}};
    EXPECT_EQ(MovedUpToday(book, Line(2, "", 0, 0, 0).time), expected);
    EXPECT_TRUE(MovedUpToday(book, Line(3, "", 0, 0, 0).time).empty());
    EXPECT_TRUE(MovedUpToday(MakeFactBook(0), Line(2, "", 0, 0, 0).time).empty());
}

// Names are compared byte for byte, so their encoding must match exactly.
TEST(FactState, ColoursAndNames) {
    struct Case {
        FactState state;
        int colour;
        const char* name;
    };
    const Case cases[] = {{FactState::kSicher, 10, "sicher"},
                          {FactState::kFluessig, 2, "fl\xC3\xBCssig"},
                          {FactState::kLangsam, 6, "langsam"},
                          {FactState::kFalsch, 4, "falsch"},
                          {FactState::kNochNie, 8, "noch nie"}};
    for (const Case& c : cases) {
        EXPECT_EQ(FactStateColour(c.state), c.colour);
        EXPECT_STREQ(FactStateName(c.state), c.name);
    }
}
