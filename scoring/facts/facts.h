// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The facts a child practises (single-step tasks such as 7 x 8 or 14 - 6) and
// the state of each, rebuilt from her task record alone: her own fluency
// threshold, a card box per fact, the state colours of her fact grid. Pure
// (no window, no file), so that the practice round, the report and the
// simulated learner link it alone.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "task_line.h"

// The three grids: the times table 0-10 x 0-10, and plus and minus within 20.
enum class FactFamily : int32_t { kTimes, kPlus, kMinus };
inline constexpr int32_t kFactFamilyCount = 3;

// x and + ignore the order, so a <= b there; - keeps it (a >= b).
struct Fact {
    FactFamily family = FactFamily::kTimes;
    int32_t a = 0;
    int32_t b = 0;
    friend bool operator==(const Fact&, const Fact&) = default;
};

// 66 x (0-10), 121 + (sum <= 20), 231 - (0 <= b <= a <= 20).
inline constexpr int32_t kTimesFactCount = 66;
inline constexpr int32_t kPlusFactCount = 121;
inline constexpr int32_t kMinusFactCount = 231;
inline constexpr int32_t kFactCount = kTimesFactCount + kPlusFactCount + kMinusFactCount;

// Every fact has one index 0 to kFactCount - 1: the times facts first, then
// plus, then minus, each by a, then b.
int32_t FactIndex(const Fact& fact);
Fact FactAt(int32_t index);
// The first index of a family and its number of facts.
int32_t FamilyFirstIndex(FactFamily family);
int32_t FamilyFactCount(FactFamily family);

// The fact of a task line: "AxB" with factors 0-10, "A+B" and "A-B" with
// operands and result in 0-20, no leading zeros, and the line's answer the
// right one. False for every other line (a three-operand task, 40+30, ...).
bool FactOfTask(const TaskLine& line, Fact& fact);
int32_t FactAnswer(const Fact& fact);
// x0, x1, x10, +0, a-a, a-0: what her typing speed is measured on.
bool IsTrivialFact(const Fact& fact);
// The signs between a fact's two numbers, with the blanks around them.
struct FactSigns {
    const char* times;
    const char* plus;
    const char* minus;
};
// "7 x 8", "12 + 5", "14 - 6" with `signs` (the screen, the report page and
// its CSV each have their own), the smaller factor or addend first.
std::string FactText(const Fact& fact, const FactSigns& signs);

// How one answer was judged against her threshold. kUntimed: right, but the
// line has no time (MS "-", after an abort question): it counts as asked and
// right and shows the fact "langsam", but gives no time to her median or her
// typing speed and moves no box (its speed is unknown), though it is the
// day's first answer all the same. A wrong answer without a time is wrong.
enum class AnswerJudgement : int32_t { kNone, kFluent, kSlow, kVerySlow, kUntimed, kWrong };

// What her fact grid shows, and its colour there (on background 0).
enum class FactState : int32_t { kSicher, kFluessig, kLangsam, kFalsch, kNochNie };
int FactStateColour(FactState state);
// "sicher", "flüssig" (UTF-8), "langsam", "falsch", "noch nie".
const char* FactStateName(FactState state);

struct FactWrongAnswer {
    int32_t typed = 0;
    int32_t count = 0;
};

// Box 1 to 5 is due this many practice days after the box last changed.
inline constexpr std::array<int32_t, 6> kBoxDueDays = {0, 1, 2, 4, 8, 16};

struct FactRecord {
    int32_t asked = 0;
    int32_t right = 0;
    std::vector<int32_t> milliseconds;  // every timed answer, right or wrong, in order
    std::vector<FactWrongAnswer>
        wrongAnswers;    // most frequent first; of equal counts, who got there first
    std::tm lastTime{};  // of the last answer
    AnswerJudgement last = AnswerJudgement::kNone;
    int32_t lastDay = -1;      // practice day of the last answer
    int64_t lastLine = -1;     // its place among the book's fact answers
    int32_t box = 0;           // 0 until first answered, then 1 to 5
    int32_t boxDay = -1;       // practice day the box was last set
    int32_t movedUpDay = -1;   // practice day it last moved up a box
    int64_t movedUpLine = -1;  // and its place then
};

// Every fact's state and what it took to rebuild it.
struct FactBook {
    std::vector<FactRecord> facts = std::vector<FactRecord>(kFactCount);
    std::array<bool, kFactFamilyCount> practised{};  // a fact of the family was answered
    int32_t fixedThresholdMs = 0;                    // from FLUENT_SECONDS; 0 = her own threshold
    int32_t practiceDay = -1;                        // of the last line read; -1 before any line
    int32_t lastYear = 0, lastMonth = 0, lastMonthDay = 0;  // that line's date
    int64_t factAnswers = 0;                                // lines that were facts
    int64_t otherLines = 0;                                 // lines that were no facts
    std::array<int32_t, 20> trivialMs{};  // her last right timed answers to trivial facts
    int32_t trivialCount = 0;             // how many were ever stored (ring position)
    int32_t typingMs = -1;                // their median once there are 20; -1 before
};

// A book before any line. FLUENT_SECONDS > 0 fixes every threshold at that
// many seconds (at most 60); 0, a negative or a non-number: her own.
FactBook MakeFactBook(double fluentSeconds);

// Reads the next line of her record, in file order (the older file first).
// Returns how a fact's answer was judged; kNone for a line that is no fact.
AnswerJudgement AddTaskLine(FactBook& book, const TaskLine& line);

// Her fluency threshold now for an answer with this many digits, in ms:
// clamp(typing speed + 1.5 s, 2 s, 6 s) + 0.4 s per digit beyond the first,
// typing speed being the median of her last 20 right timed answers to
// trivial facts, 3 s + the digits' part while fewer than 20 exist.
int32_t ThresholdMs(const FactBook& book, int32_t answer);

FactState StateOf(const FactRecord& record);
// Median of the timed answers; -1 when none had a time.
int32_t MedianMilliseconds(const FactRecord& record);

// Today's practice day: the last line's when `now` has its date, else the next.
int32_t TodayOf(const FactBook& book, const std::tm& now);
// Answered, and at least its box's days since the box was last set.
bool IsDue(const FactRecord& record, int32_t today);

// The facts that moved up a box on `now`'s day, in the order they moved.
std::vector<Fact> MovedUpToday(const FactBook& book, const std::tm& now);
