// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "base.h"
#include "drill_catalogue.h"
#include "score_store.h"

namespace {
// 0 to n - 1.
int32_t Draw(int32_t n) {
    // Every caller passes a positive constant or a range from Multiply, so the divisor is never
    // zero: Draw(6), for example, gives 0 to 5.
    return NextRandom() % n;
}

int32_t Tens9() {
    // Draw(9) gives 0 to 8, so the result is one of 10, 20, … 90; Tens10 below reaches 100 as
    // well.
    return 10 * Draw(9) + 10;
}

int32_t Tens10() {
    return 10 * Draw(10) + 10;
}

// 51 of 101 draws give the larger value.
int32_t LargerOrFive(int32_t larger) {
    return Draw(101) <= 50 ? larger : 5;
}

// The sign operands: 0 plus, 1 minus.
char SignCharacter(int32_t sign) {
    return sign == 0 ? '+' : '-';
}

std::string Format(const char* format, int32_t a, int32_t b) {
    char text[64];
    // snprintf cuts the text at 63 characters, which is far more than these short formats with
    // int32 operands can fill.
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

std::string Format(const char* format, int32_t a, int32_t b, int32_t c) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

DrillTask ThreeOperands(const char* format, int32_t a, int32_t b, int32_t c, int32_t answer) {
    return {Format(format, a, b, c), answer};
}

// "a s1 b s2 c =": a below firstRange, b and c from 0 to 5; the first step
// may not go below 0 and the result not below 2.
DrillTask PlusMinus(int32_t firstRange) {
    // The whole attempt is redrawn until both checks pass. With firstRange 6: a=2, b=4 and minus
    // give x=-2, which is redrawn; a=3, b=2 minus, then c=4 plus give x=1 and y=5, so the task is
    // "3 - 2 + 4 =" with answer 5.
    for (;;) {
        const int32_t a = Draw(firstRange);
        const int32_t b = Draw(6);
        const int32_t c = Draw(6);
        const int32_t o1 = Draw(2);
        const int32_t o2 = Draw(2);
        const int32_t x = o1 == 0 ? a + b : a - b;
        const int32_t y = o2 == 0 ? x + c : x - c;
        if (x < 0 || y < 2) continue;
        char text[64];
        std::snprintf(text, sizeof text, "%i %c %i %c %i =", a, SignCharacter(o1), b,
                      SignCharacter(o2), c);
        return {text, y};
    }
}

DrillTask Multiply(int32_t level, DrillTaskMemory& memory) {
    // A level of 1 or less draws operands 0 to 3, level 2 draws 0 to 6, and level 3 or more draws
    // 0 to 10.
    const int32_t range = level <= 1 ? 4 : level == 2 ? 7 : 11;
    for (;;) {
        const int32_t a = Draw(range);
        const int32_t b = Draw(range);
        // Only the same ordered pair as the last task is redrawn: (4,3) after (3,4) is allowed.
        if (memory.hasPrevious && a == memory.previousFirst && b == memory.previousSecond) {
            continue;
        }
        // Stored before returning, so that the next call of the same run compares against this
        // task.
        memory = {true, a, b};
        return TwoOperandTask('x', a, b);
    }
}

DrillTask TimesTable(int32_t factor, DrillTaskMemory& memory) {
    // The second factor is fixed, so only a repeated first operand (0 to 10) is redrawn.
    const int32_t n = std::clamp(factor, 2, 9);
    for (;;) {
        const int32_t a = Draw(11);
        if (memory.hasPrevious && a == memory.previousFirst) continue;
        memory = {true, a, n};
        return TwoOperandTask('x', a, n);
    }
}

// The task rule of each drill, in the order of the scored activities after
// the alphabet game: the names are the score store's, written there once.
struct RuleChoice {
    DrillRule rule;
    int32_t parameter;
};
// The order must match kScoredActivities from its second entry onward, because MakeCatalogue pairs
// them by position.
constexpr RuleChoice kDrillRules[] = {
    {DrillRule::kPlusTo100, 0},        {DrillRule::kMinusTo100, 0},
    {DrillRule::kPlusThreeSmall, 0},   {DrillRule::kMinusThreeSmall, 0},
    {DrillRule::kPlusTens, 0},         {DrillRule::kMinusTens, 0},
    {DrillRule::kPlusTensAndFives, 0}, {DrillRule::kMinusTensAndFives, 0},
    {DrillRule::kPlusMinusEasy, 0},    {DrillRule::kPlusMinusMedium, 0},
    {DrillRule::kMultiply, 1},         {DrillRule::kMultiply, 2},
    {DrillRule::kMultiply, 3},         {DrillRule::kTimesTable, 2},
    {DrillRule::kTimesTable, 3},       {DrillRule::kTimesTable, 4},
    {DrillRule::kTimesTable, 5},       {DrillRule::kTimesTable, 6},
    {DrillRule::kTimesTable, 7},       {DrillRule::kTimesTable, 8},
    {DrillRule::kTimesTable, 9},
};
// Any change to the number of scored activities that leaves this table out of step fails the
// build.
static_assert(std::size(kDrillRules) == kScoredActivities.size() - 1,
              "every scored activity after the alphabet game is a drill with a rule");

std::vector<DrillSpec> MakeCatalogue() {
    std::vector<DrillSpec> catalogue;
    catalogue.reserve(std::size(kDrillRules));
    // i + 1 skips the alphabet game at index 0.
    for (size_t i = 0; i < std::size(kDrillRules); ++i) {
        catalogue.push_back(
            {kScoredActivities[i + 1], kDrillRules[i].rule, kDrillRules[i].parameter});
    }
    return catalogue;
}
}  // namespace

const std::vector<DrillSpec>& DrillCatalogue() {
    // Built once on the first call. The reference, and the pointers FindDrill hands out, stay
    // valid for the rest of the program.
    static const std::vector<DrillSpec> catalogue = MakeCatalogue();
    return catalogue;
}

// The search is linear and the first exact match wins; names differing only in case do not match.
const DrillSpec* FindDrill(const std::string& name) {
    for (const DrillSpec& drill : DrillCatalogue()) {
        if (drill.name == name) return &drill;
    }
    return nullptr;
}

DrillTask NextTask(const DrillSpec& drill, DrillTaskMemory& memory) {
    // Every rule draws all operands of an attempt in order and throws the whole
    // attempt away when it fails.
    for (;;) {
        switch (drill.rule) {
            case DrillRule::kPlusTo100: {
                const int32_t a = Draw(101);
                const int32_t b = Draw(11);
                return TwoOperandTask('+', a, b);
            }
            case DrillRule::kMinusTo100: {
                const int32_t a = Draw(101);
                const int32_t b = Draw(11);
                // continue restarts the for loop with fresh draws; for example, a=5 and b=8 are
                // redrawn.
                if (a - b < 0) continue;
                return TwoOperandTask('-', a, b);
            }
            case DrillRule::kPlusThreeSmall: {
                const int32_t a = Draw(6);
                const int32_t b = Draw(6);
                const int32_t c = Draw(6);
                return ThreeOperands("%i + %i + %i =", a, b, c, a + b + c);
            }
            case DrillRule::kMinusThreeSmall: {
                const int32_t a = Draw(6);
                const int32_t b = Draw(6);
                const int32_t c = Draw(6);
                if (a - b - c < 0) continue;
                return ThreeOperands("%i - %i - %i =", a, b, c, a - b - c);
            }
            case DrillRule::kPlusTens: {
                const int32_t a = Tens9();
                const int32_t b = Tens9();
                // Each operand can reach 90 but the sum is capped at 100, so 60 + 50 is redrawn.
                if (a + b > 100) continue;
                return TwoOperandTask('+', a, b);
            }
            case DrillRule::kMinusTens: {
                const int32_t a = Tens10();
                const int32_t b = Tens10();
                if (a - b < 0) continue;
                return TwoOperandTask('-', a, b);
            }
            case DrillRule::kPlusTensAndFives: {
                const int32_t a = Tens9();
                const int32_t b = LargerOrFive(15);
                const int32_t c = LargerOrFive(10);
                // For example, 80 + 15 + 10 = 105 is redrawn; 80 + 5 + 10 = 95 is kept.
                if (a + b + c > 100) continue;
                return ThreeOperands("%i + %i + %i =", a, b, c, a + b + c);
            }
            case DrillRule::kMinusTensAndFives: {
                const int32_t a = Tens9();
                const int32_t b = LargerOrFive(15);
                const int32_t c = LargerOrFive(10);
                if (a - b - c < 0) continue;
                return ThreeOperands("%i - %i - %i =", a, b, c, a - b - c);
            }
            case DrillRule::kPlusMinusEasy:
                return PlusMinus(6);
            case DrillRule::kPlusMinusMedium:
                return PlusMinus(101);
            case DrillRule::kMultiply:
                return Multiply(drill.parameter, memory);
            case DrillRule::kTimesTable:
                return TimesTable(drill.parameter, memory);
        }
        // A rule outside the list: the plainest task rather than none.
        return TwoOperandTask('+', 0, 0);
    }
}

DrillTask TwoOperandTask(char operation, int32_t a, int32_t b) {
    switch (operation) {
        case '-':
            return {Format("%i - %i =", a, b), a - b};
        case 'x':
            // The centred dot of code page 437 stands for "times".
            return {Format("%i \xF9 %i =", a, b), a * b};
        default:
            // Any operation other than '-' or 'x' is written and answered as addition.
            return {Format("%i + %i =", a, b), a + b};
    }
}

int32_t ReadAnswer(const std::string& typed) {
    size_t i = 0;
    bool negative = false;
    // Only one leading sign is taken, so "--3" reads as 0.
    if (i < typed.size() && (typed[i] == '+' || typed[i] == '-')) {
        negative = typed[i] == '-';
        ++i;
    }
    int64_t value = 0;
    // Beyond any answer: stop growing rather than overflow.
    constexpr int64_t kLimit = 1000000000;
    // Reading stops at the first non-digit, so "12a3" gives 12, and once the value reaches kLimit
    // no further digits are read.
    for (; i < typed.size() && typed[i] >= '0' && typed[i] <= '9' && value < kLimit; ++i) {
        value = value * 10 + (typed[i] - '0');
    }
    return static_cast<int32_t>(negative ? -value : value);
}

std::string TaskExpression(const std::string& text) {
    std::string expression;
    // For example, "3 - 2 + 4 =" becomes "3-2+4".
    for (const char c : text) {
        if (c == ' ' || c == '=') continue;
        // The times sign of the code page, as the record writes it.
        expression += c == '\xF9' ? 'x' : c;
    }
    return expression;
}
