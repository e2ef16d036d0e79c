// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base.h"
#include "drawn_ahead.h"
#include "drills.h"
#include "score_store.h"

namespace {
// The shared generator's values from `seed` on: the reference model below
// draws from this tape while the catalogue draws from the generator itself,
// so every draw and redraw is matched one for one.
struct Tape {
    // Holds `length` values from DrawnAhead, so a test has to size the tape for every redraw it
    // may need, which is why the draw-order test takes 200000 values for 2000 tasks.
    Tape(uint32_t seed, size_t length) : values(DrawnAhead(seed, length)) {}
    // at() throws std::out_of_range once `taken` passes the tape's length, so a reference that
    // draws more than expected fails loudly instead of reading past the end.
    int Next() { return values.at(taken++); }
    std::vector<int> values;
    size_t taken = 0;
};

// How one operand is drawn, and every value it can take.
enum class Pattern : std::uint8_t {
    // kD is d(n), a draw taken modulo n that gives 0 to n - 1; kFixed takes no draw at all.
    kD,
    kTens9,
    kTens10,
    kFifteenOrFive,
    kTenOrFive,
    kSign,
    kFixed
};
struct Operand {
    Pattern pattern;
    int n = 0;  // d(n), or the fixed value
};
Operand D(int n) {
    return {Pattern::kD, n};
}
const Operand kTens9{Pattern::kTens9};
const Operand kTens10{Pattern::kTens10};
const Operand kFifteenOrFive{Pattern::kFifteenOrFive};
const Operand kTenOrFive{Pattern::kTenOrFive};
const Operand kSign{Pattern::kSign};
Operand Fixed(int n) {
    return {Pattern::kFixed, n};
}

// Each pattern except kFixed takes exactly one tape value. A "Malnehmen mit n" attempt therefore
// takes one draw, and a two-factor attempt takes two. For example, a kTens9 draw of 7584 gives
// 7584 % 9 = 6, so the operand is 70.
int DrawOperand(const Operand& operand, Tape& tape) {
    switch (operand.pattern) {
        case Pattern::kD:
            return tape.Next() % operand.n;
        case Pattern::kTens9:
            return 10 * (tape.Next() % 9) + 10;
        case Pattern::kTens10:
            return 10 * (tape.Next() % 10) + 10;
        case Pattern::kFifteenOrFive:
            // 51 of the 101 residues (0 to 50) give 15 and the other 50 give 5. A draw of 7584 has
            // residue 9, so it gives 15.
            return tape.Next() % 101 <= 50 ? 15 : 5;
        case Pattern::kTenOrFive:
            return tape.Next() % 101 <= 50 ? 10 : 5;
        case Pattern::kSign:
            return tape.Next() % 2;
        case Pattern::kFixed:
            return operand.n;
    }
    return 0;
}

// Has to list exactly the values DrawOperand can return, because AllTasks builds the set of valid
// tasks from these lists. kTens9 gives 10 to 90 and kTens10 gives 10 to 100.
std::vector<int> ValuesOf(const Operand& operand) {
    std::vector<int> values;
    switch (operand.pattern) {
        case Pattern::kD:
            for (int v = 0; v < operand.n; ++v) values.push_back(v);
            break;
        case Pattern::kTens9:
            for (int v = 10; v <= 90; v += 10) values.push_back(v);
            break;
        case Pattern::kTens10:
            for (int v = 10; v <= 100; v += 10) values.push_back(v);
            break;
        case Pattern::kFifteenOrFive:
            values = {15, 5};
            break;
        case Pattern::kTenOrFive:
            values = {10, 5};
            break;
        case Pattern::kSign:
            values = {0, 1};
            break;
        case Pattern::kFixed:
            values = {operand.n};
            break;
    }
    return values;
}

using Ops = std::vector<int>;

// Passes two operands when there are two and three otherwise. A format must hold as many %i as the
// rule draws operands, which is why the five-operand rules use PlusMinusText instead.
std::string Printf(const char* format, const Ops& o) {
    char text[64];
    if (o.size() == 2) {
        std::snprintf(text, sizeof text, format, o[0], o[1]);
    } else {
        std::snprintf(text, sizeof text, format, o[0], o[1], o[2]);
    }
    return text;
}

// o[3] and o[4] are the two signs, 0 for '+' and 1 for '-'. For example, {3, 3, 2, 1, 0} is shown
// as "3 - 3 + 2 =".
std::string PlusMinusText(const Ops& o) {
    char text[64];
    std::snprintf(text, sizeof text, "%i %c %i %c %i =", o[0], o[3] ? '-' : '+', o[1],
                  o[4] ? '-' : '+', o[2]);
    return text;
}
// The value after the first operator. The Plusminus rules only accept an attempt when it is not
// negative.
int PlusMinusStep(const Ops& o) {
    return o[3] == 0 ? o[0] + o[1] : o[0] - o[1];
}
// Tracing {3, 3, 2, 1, 0}: the step is 3 - 3 = 0 and the result is 0 + 2 = 2, which meets the
// rules' lower bound of 2.
int PlusMinusResult(const Ops& o) {
    return o[4] == 0 ? PlusMinusStep(o) + o[2] : PlusMinusStep(o) - o[2];
}

// How a case remembers the previous task: not at all, the pair, the first factor.
enum class Memory : std::uint8_t { kNone, kPair, kFirst };

// Describes one catalogue entry independently of the drill code, so the tests can compare NextTask
// against it.
struct RuleCase {
    const char* name;
    std::vector<Operand> draws;  // in draw order
    std::function<std::string(const Ops&)> text;
    // When this returns false, the whole attempt is drawn again.
    std::function<bool(const Ops&)> accept;  // the redraw condition does not hold
    std::function<int(const Ops&)> answer;
    Memory memory = Memory::kNone;
    // The test fails when any of these texts never appears in 20000 tasks.
    std::vector<std::string> mayOccur;  // tasks that must turn up
};

// Used by rules that never reject an attempt.
bool Always(const Ops&) {
    return true;
}

// Only string literals are passed in, and they outlive the returned function.
std::function<std::string(const Ops&)> Format(const char* format) {
    return [format](const Ops& o) { return Printf(format, o); };
}

// The one format shared by every multiplication rule; tasks are compared with it byte for byte.
const char* const kTimes = "%i \xF9 %i =";

// The order has to match DrillCatalogue's menu order: thirteen named rules, then eight
// single-factor rules, 21 entries in all.
std::vector<RuleCase> Cases() {
    std::vector<RuleCase> cases = {
        {"Plus bis 100 einfach",
         {D(101), D(11)},
         Format("%i + %i ="),
         Always,
         [](const Ops& o) { return o[0] + o[1]; },
         Memory::kNone,
         {"100 + 10 ="}},
        {"Minus bis 100 einfach",
         {D(101), D(11)},
         Format("%i - %i ="),
         [](const Ops& o) { return o[0] - o[1] >= 0; },
         [](const Ops& o) { return o[0] - o[1]; },
         Memory::kNone,
         {"7 - 7 ="}},
        {"Plus bis 100 mittelschwer",
         {D(6), D(6), D(6)},
         Format("%i + %i + %i ="),
         Always,
         [](const Ops& o) { return o[0] + o[1] + o[2]; },
         Memory::kNone,
         {"5 + 5 + 5 ="}},
        {"Minus bis 100 mittelschwer",
         {D(6), D(6), D(6)},
         Format("%i - %i - %i ="),
         [](const Ops& o) { return o[0] - o[1] - o[2] >= 0; },
         [](const Ops& o) { return o[0] - o[1] - o[2]; },
         Memory::kNone,
         {"5 - 0 - 0 ="}},
        {"Plus mit 10 einfach",
         {kTens9, kTens9},
         Format("%i + %i ="),
         [](const Ops& o) { return o[0] + o[1] <= 100; },
         [](const Ops& o) { return o[0] + o[1]; },
         Memory::kNone,
         {"10 + 90 =", "50 + 50 ="}},
        {"Minus mit 10 einfach",
         {kTens10, kTens10},
         Format("%i - %i ="),
         [](const Ops& o) { return o[0] - o[1] >= 0; },
         [](const Ops& o) { return o[0] - o[1]; },
         Memory::kNone,
         {"100 - 100 ="}},
        {"Plus mit 10 und 5 einfach",
         {kTens9, kFifteenOrFive, kTenOrFive},
         Format("%i + %i + %i ="),
         [](const Ops& o) { return o[0] + o[1] + o[2] <= 100; },
         [](const Ops& o) { return o[0] + o[1] + o[2]; },
         Memory::kNone,
         {"80 + 15 + 5 ="}},
        {"Minus mit 10 und 5 einfach",
         {kTens9, kFifteenOrFive, kTenOrFive},
         Format("%i - %i - %i ="),
         [](const Ops& o) { return o[0] - o[1] - o[2] >= 0; },
         [](const Ops& o) { return o[0] - o[1] - o[2]; },
         Memory::kNone,
         {"10 - 5 - 5 ="}},
        {"Plusminus einfach",
         {D(6), D(6), D(6), kSign, kSign},
         PlusMinusText,
         [](const Ops& o) { return PlusMinusStep(o) >= 0 && PlusMinusResult(o) >= 2; },
         PlusMinusResult,
         Memory::kNone,
         {"3 - 3 + 2 ="}},
        {"Plusminus mittelschwer",
         {D(101), D(6), D(6), kSign, kSign},
         PlusMinusText,
         [](const Ops& o) { return PlusMinusStep(o) >= 0 && PlusMinusResult(o) >= 2; },
         PlusMinusResult,
         Memory::kNone,
         {}},
        {"Malnehmen einfach",
         {D(4), D(4)},
         Format(kTimes),
         Always,
         [](const Ops& o) { return o[0] * o[1]; },
         Memory::kPair,
         {"0 \xF9 0 ="}},
        {"Malnehmen mittelschwer",
         {D(7), D(7)},
         Format(kTimes),
         Always,
         [](const Ops& o) { return o[0] * o[1]; },
         Memory::kPair,
         {"6 \xF9 6 ="}},
        {"Malnehmen schwer",
         {D(11), D(11)},
         Format(kTimes),
         Always,
         [](const Ops& o) { return o[0] * o[1]; },
         Memory::kPair,
         {"10 \xF9 10 ="}},
    };
    // These rules fill indexes 13 to 20. Their name is left null and CaseName derives it.
    for (int n = 2; n <= 9; ++n) {
        cases.push_back({nullptr,
                         {D(11), Fixed(n)},
                         Format(kTimes),
                         Always,
                         [](const Ops& o) { return o[0] * o[1]; },
                         Memory::kFirst,
                         {"0 \xF9 " + std::to_string(n) + " ="}});
    }
    return cases;
}

// Index 13 becomes "Malnehmen mit 2" and index 20 becomes "Malnehmen mit 9".
std::string CaseName(const RuleCase& rule, size_t index) {
    if (rule.name) return rule.name;
    return "Malnehmen mit " + std::to_string(index - 11);
}

// Every task the rule can accept, text to answer.
std::map<std::string, int> AllTasks(const RuleCase& rule) {
    std::map<std::string, int> tasks;
    std::vector<std::vector<int>> values;
    values.reserve(rule.draws.size());
    for (const Operand& operand : rule.draws) values.push_back(ValuesOf(operand));
    Ops ops(values.size());
    // Walks the cartesian product of the operand value lists. For "Plusminus mittelschwer" that is
    // 101 * 6 * 6 * 2 * 2 = 14544 combinations.
    std::function<void(size_t)> walk = [&](size_t i) {
        if (i == values.size()) {
            // Keyed by text, so only the accepted combinations end up in the map.
            if (rule.accept(ops)) tasks[rule.text(ops)] = rule.answer(ops);
            return;
        }
        for (const int v : values[i]) {
            ops[i] = v;
            walk(i + 1);
        }
    };
    walk(0);
    return tasks;
}

// The next task as the rule's draw order makes it.
struct Reference {
    // hasPrevious and previous mirror DrillTaskMemory; the test resets both at the start of each
    // run.
    Tape& tape;
    bool hasPrevious = false;
    Ops previous;
    DrillTask Next(const RuleCase& rule) {
        for (;;) {
            Ops ops;
            // Every operand is drawn before any check, so a rejected attempt still uses up all of
            // its draws.
            for (const Operand& operand : rule.draws) ops.push_back(DrawOperand(operand, tape));
            if (!rule.accept(ops)) continue;
            // Only an identical pair is refused. 3 × 4 followed by 4 × 3 is allowed, and
            // ManyTasksStayInsideTheirRules expects to see it happen.
            if (hasPrevious && rule.memory == Memory::kPair && ops == previous) continue;
            // Only the first factor is compared, because the second one is fixed.
            if (hasPrevious && rule.memory == Memory::kFirst && ops[0] == previous[0]) continue;
            hasPrevious = true;
            previous = ops;
            return {rule.text(ops), rule.answer(ops)};
        }
    }
};

// 1000 runs of 20 tasks.
constexpr int kTaskCount = 20000;
}  // namespace

// Besides the names, FindDrill has to return the catalogue's own element, not a copy.
TEST(DrillCatalogue, TwentyOneEntriesInMenuOrder) {
    const std::vector<RuleCase> cases = Cases();
    ASSERT_EQ(DrillCatalogue().size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string name = CaseName(cases[i], i);
        EXPECT_EQ(DrillCatalogue()[i].name, name);
        EXPECT_EQ(FindDrill(name), &DrillCatalogue()[i]) << name;
        // The score store lists them after "Alfabet", in the same order.
        EXPECT_EQ(kScoredActivities.at(i + 1), name);
    }
    // Lookup is by exact name only: "Alfabet" is not a drill, case matters, there are no
    // multiplication rules beyond 9, and an empty name matches nothing.
    EXPECT_EQ(FindDrill("Alfabet"), nullptr);
    EXPECT_EQ(FindDrill("plus bis 100 einfach"), nullptr);
    EXPECT_EQ(FindDrill("Malnehmen mit 10"), nullptr);
    EXPECT_EQ(FindDrill(""), nullptr);
}

// Runs of 20 tasks, each with a fresh memory: every task is one the rule can
// accept, shown in its exact format with its answer, and the memory holds.
TEST(DrillCatalogue, ManyTasksStayInsideTheirRules) {
    const std::vector<RuleCase> cases = Cases();
    for (size_t i = 0; i < cases.size(); ++i) {
        const RuleCase& rule = cases[i];
        const DrillSpec& drill = DrillCatalogue().at(i);
        SCOPED_TRACE(drill.name);
        const std::map<std::string, int> valid = AllTasks(rule);
        std::set<std::string> seen;
        bool swappedPairFollowed = false;
        // Each rule gets its own reproducible seed, 1000 + i.
        SeedRandom(static_cast<uint32_t>(1000 + i));
        DrillTaskMemory memory;
        DrillTask previous;
        for (int k = 0; k < kTaskCount; ++k) {
            // Each run starts with an empty memory, so the repeat checks below skip the first task
            // of a run.
            const bool firstOfRun = k % DRILL_TASK_COUNT == 0;
            if (firstOfRun) memory = DrillTaskMemory{};
            const DrillTask task = NextTask(drill, memory);
            const auto found = valid.find(task.text);
            ASSERT_NE(found, valid.end()) << "task " << k << ": \"" << task.text << "\"";
            ASSERT_EQ(task.answer, found->second) << task.text;
            // The largest possible answers are 100 + 10 = 110 and 10 × 10 = 100.
            ASSERT_GE(task.answer, 0);
            ASSERT_LE(task.answer, 110);
            // The longest texts, such as "80 + 15 + 5 =", are 13 characters.
            ASSERT_LE(task.text.size(), 14u);
            if (!firstOfRun && rule.memory == Memory::kPair) {
                ASSERT_NE(task.text, previous.text) << "task " << k;
                int a = 0, b = 0, pa = 0, pb = 0;
                // The \xF9 in the format matches the same byte in the task text.
                std::sscanf(task.text.c_str(), "%d \xF9 %d", &a, &b);
                std::sscanf(previous.text.c_str(), "%d \xF9 %d", &pa, &pb);
                // a != b is required because a swapped pair of equal factors would be the same
                // task.
                swappedPairFollowed |= a != b && a == pb && b == pa;
            }
            if (!firstOfRun && rule.memory == Memory::kFirst) {
                // Two characters are needed so that "1 …" and "10 …" count as different first
                // factors.
                ASSERT_NE(task.text.substr(0, 2), previous.text.substr(0, 2)) << "task " << k;
            }
            seen.insert(task.text);
            previous = task;
        }
        for (const std::string& text : rule.mayOccur) {
            EXPECT_TRUE(seen.count(text)) << text;
        }
        if (rule.memory == Memory::kPair) {
            EXPECT_TRUE(swappedPairFollowed);
        }
        // Small rules: every acceptable task turns up.
        if (valid.size() <= 1200) {
            EXPECT_EQ(seen.size(), valid.size());
        }
    }
}

// Tasks the rules must never ask.
TEST(DrillCatalogue, RejectedTasksNeverOccur) {
    // Why each is impossible: 60 + 50 is over 100; kTens9 never gives 0; 105 is over 100; 10 - 15
    // - 5 goes negative; in 3 - 5 + 4 the step is negative; 3 + 1 - 3 and 0 + 1 + 0 end below 2; 3
    // - 4 is negative; d(11) never gives 11.
    const struct {
        const char* drill;
        const char* task;
    } kNever[] = {
        {"Plus mit 10 einfach", "60 + 50 ="},
        {"Plus mit 10 einfach", "100 + 0 ="},
        {"Plus mit 10 und 5 einfach", "80 + 15 + 10 ="},
        {"Minus mit 10 und 5 einfach", "10 - 15 - 5 ="},
        {"Plusminus einfach", "3 - 5 + 4 ="},
        {"Plusminus einfach", "3 + 1 - 3 ="},
        {"Plusminus mittelschwer", "0 + 1 + 0 ="},
        {"Minus bis 100 einfach", "3 - 4 ="},
        {"Malnehmen mit 9", "11 \xF9 9 ="},
    };
    for (const auto& never : kNever) {
        const DrillSpec* drill = FindDrill(never.drill);
        ASSERT_NE(drill, nullptr) << never.drill;
        // Every entry starts from the same seed.
        SeedRandom(7);
        DrillTaskMemory memory;
        for (int k = 0; k < kTaskCount; ++k) {
            ASSERT_NE(NextTask(*drill, memory).text, never.task) << never.drill;
        }
    }
}

// The generator's first draws from seed 12345 are 7584 and 19164 (base_test
// checks the generator), so "Plus bis 100 einfach" asks 7584 % 101 = 9 plus
// 19164 % 11 = 2.
TEST(DrillCatalogue, FirstTaskFromAKnownSeed) {
    Tape tape(12345, 3);
    ASSERT_EQ(tape.values[0], 7584);
    ASSERT_EQ(tape.values[1], 19164);
    DrillTaskMemory memory;
    const DrillTask task = NextTask(*FindDrill("Plus bis 100 einfach"), memory);
    EXPECT_EQ(task.text, "9 + 2 =");
    EXPECT_EQ(task.answer, 11);
    // The third value shows that exactly two draws were taken.
    EXPECT_EQ(NextRandom(), tape.values[2]);  // two draws taken, no more
}

// Operands are drawn in the listed order and a rejected attempt is drawn again
// whole: the tasks match the reference's, draw for draw.
TEST(DrillCatalogue, DrawOrderAndRedrawsFollowTheGenerator) {
    const std::vector<RuleCase> cases = Cases();
    for (size_t i = 0; i < cases.size(); ++i) {
        const DrillSpec& drill = DrillCatalogue().at(i);
        SCOPED_TRACE(drill.name);
        // Three seeds for each rule, so the redraw paths are hit in different places.
        for (const uint32_t seed : {1u, 4242u, 0xdeadbeefu}) {
            Tape tape(seed, 200000);
            Reference reference{tape, false, {}};
            DrillTaskMemory memory;
            for (int k = 0; k < 2000; ++k) {
                if (k % DRILL_TASK_COUNT == 0) {
                    memory = DrillTaskMemory{};
                    reference.hasPrevious = false;
                }
                const DrillTask expected = reference.Next(cases[i]);
                const DrillTask task = NextTask(drill, memory);
                ASSERT_EQ(task.text, expected.text) << "seed " << seed << " task " << k;
                ASSERT_EQ(task.answer, expected.answer);
            }
            // The same number of draws was taken.
            ASSERT_EQ(NextRandom(), tape.Next());
        }
    }
}

// A fresh run remembers nothing: a first task equal to the last one of the
// previous run, or made of zeros, is asked from the first attempt's two draws.
TEST(DrillCatalogue, FirstTaskOfARunIsNeverRedrawn) {
    const struct {
        const char* drill;
        // Both the pair rules and the single-factor rules draw their first factor as d(range).
        int range;  // of the first factor
        bool pair;  // both factors drawn
    } kRules[] = {
        {"Malnehmen einfach", 4, true}, {"Malnehmen mittelschwer", 7, true},
        {"Malnehmen schwer", 11, true}, {"Malnehmen mit 3", 11, false},
        {"Malnehmen mit 9", 11, false},
    };
    for (const auto& rule : kRules) {
        const DrillSpec& drill = *FindDrill(rule.drill);
        SCOPED_TRACE(rule.drill);
        int zeroStarts = 0;
        for (uint32_t seed = 1; seed <= 5000; ++seed) {
            const Tape tape(seed, 3);
            // b only matters for pair rules; single-factor rules take one draw, because their
            // second factor is fixed.
            const int a = tape.values[0] % rule.range;
            const int b = tape.values[1] % rule.range;
            const int drawsTaken = rule.pair ? 2 : 1;

            // The previous run ended with this very task.
            DrillTaskMemory previousRun;
            const DrillTask last = NextTask(drill, previousRun);
            SeedRandom(seed);
            DrillTaskMemory fresh;
            const DrillTask first = NextTask(drill, fresh);
            // The same text, and below it a generator that moved on by exactly drawsTaken values,
            // so a fresh memory redrew nothing.
            ASSERT_EQ(first.text, last.text) << "seed " << seed;
            ASSERT_EQ(NextRandom(), tape.values[drawsTaken]) << "seed " << seed;
            // An all-zero first attempt is asked as it stands, with answer 0.
            if (a == 0 && (!rule.pair || b == 0)) {
                ++zeroStarts;
                EXPECT_EQ(first.text.substr(0, 4), "0 \xF9 ") << "seed " << seed;
                EXPECT_EQ(first.answer, 0);
            }
        }
        // At least one seed has to reach the zero case; otherwise the checks above proved nothing.
        EXPECT_GT(zeroStarts, 0);
    }
}
