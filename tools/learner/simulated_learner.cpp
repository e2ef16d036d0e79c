// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Simulated learners practise the times table day by day, once by random
// drilling (two "Malnehmen schwer" runs a day) and once with the practice
// round (one such run and one round a day), until every fact is mastered or
// 730 days have passed. Each learner meets both methods with the same seed
// and ability. The memory model is stated in the README ("How the practice
// round is measured").
// Usage: simulated-learner [LEARNERS [FIRST_SEED]]
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base.h"
#include "drill_catalogue.h"
#include "facts.h"
#include "practice_plan.h"

namespace {
constexpr double kThreshold = -0.704;  // tau
constexpr double kNoise = 0.255;       // s
constexpr double kDecayScale = 0.217;  // c
constexpr double kDecayFloor = 0.177;  // a
constexpr double kNightScale = 0.025;  // how much of the time away from practice counts
constexpr double kDay = 86400.0;
constexpr double kMasteryLead = 7 * kDay * kNightScale;
constexpr double kMasteryRecall = 0.8;
constexpr int kMaxDays = 730;
constexpr int kDrillTasks = 20;

struct Event {
    double time;
    double decay;
};

// m = ln sum t_j^-d_j; no event yet: minus infinity.
double Activation(const std::vector<Event>& events, double at) {
    if (events.empty()) return -std::numeric_limits<double>::infinity();
    double sum = 0;
    for (const Event& e : events) sum += std::exp(-e.decay * std::log(std::max(at - e.time, 0.05)));
    return std::log(sum);
}

double RecallProbability(double m, double theta, double beta) {
    return 1.0 / (1.0 + std::exp((kThreshold - m - theta - beta) / kNoise));
}

// 0 for x0, x1, x2, x5, x10 and squares; -0.5 with both factors 6-9; else -0.2.
double Easiness(const Fact& fact) {
    const auto easy = [](int32_t f) { return f <= 2 || f == 5 || f == 10; };
    if (easy(fact.a) || easy(fact.b) || fact.a == fact.b) return 0.0;
    if (fact.a >= 6 && fact.b >= 6 && fact.a <= 9 && fact.b <= 9) return -0.5;
    return -0.2;
}

int32_t Digits(int32_t value) {
    return value >= 100 ? 3 : value >= 10 ? 2 : 1;
}

// A calendar date per simulated day, from 1 January 2027 on.
std::tm DateOfDay(int day) {
    // Days from the civil calendar (proleptic Gregorian), shifted to March.
    int64_t z = 20819 + day;  // 2027-01-01 is day 20819 since 1970-01-01
    z += 719468;
    const int64_t era = z / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    std::tm date{};
    date.tm_year = static_cast<int>(y - 1900);
    date.tm_mon = static_cast<int>(m - 1);
    date.tm_mday = static_cast<int>(d);
    date.tm_hour = 16;
    return date;
}

// One learner practising by one method.
struct Learner {
    double theta = 0;
    std::mt19937_64 random;
    std::array<std::vector<Event>, kTimesFactCount> memory;
    double clock = 0;      // seconds of memory time
    double usedToday = 0;  // seconds of practice today
    FactBook book = MakeFactBook(0);
    int64_t tasks = 0;
    int masteryFailing = 0;  // the fact that failed the last check: checked first

    double Uniform(double low, double high) {
        return low + (high - low) * static_cast<double>(random() >> 11) * 0x1.0p-53;
    }
};

// A learner's memory event: its decay from the activation just before it.
void Remember(Learner& learner, int32_t index, double at) {
    std::vector<Event>& events = learner.memory[static_cast<size_t>(index)];
    const double m = Activation(events, at);
    const double decay = events.empty() ? kDecayFloor : kDecayScale * std::exp(m) + kDecayFloor;
    events.push_back({at, decay});
}

struct Answered {
    bool recalled = false;
    bool right = false;
};

// Answers "a x b" as shown, writes its task line into her book and moves her clock.
Answered Answer(Learner& learner, int32_t a, int32_t b, const std::tm& date, const char* activity) {
    const Fact fact{FactFamily::kTimes, std::min(a, b), std::max(a, b)};
    const int32_t index = FactIndex(fact);
    const int32_t answer = a * b;
    const double m = Activation(learner.memory[static_cast<size_t>(index)], learner.clock);
    const bool trivial = IsTrivialFact(fact);
    Answered result;
    double seconds = 0;
    if (trivial) {
        result.recalled = true;
        seconds = learner.Uniform(0.8, 1.4) + 0.35 * Digits(answer);
    } else if (learner.Uniform(0, 1) < RecallProbability(m, learner.theta, Easiness(fact))) {
        result.recalled = true;
        seconds = learner.Uniform(0.8, 1.4) + 0.35 * Digits(answer) + 1.5 * std::exp(-m);
    } else {
        seconds = learner.Uniform(6, 10);
    }
    result.right = result.recalled || learner.Uniform(0, 1) < 0.75;

    TaskLine line;
    line.time = date;
    line.activity = activity;
    line.expression = std::to_string(a) + "x" + std::to_string(b);
    line.answer = answer;
    line.typed = result.right ? answer : answer + 1 + static_cast<int32_t>(learner.random() % 9);
    line.milliseconds = static_cast<int32_t>(std::lround(std::min(seconds, 1e6) * 1000));
    AddTaskLine(learner.book, line);
    ++learner.tasks;

    learner.clock += seconds;
    Remember(learner, index, learner.clock);
    learner.clock += 1;
    learner.usedToday += seconds + 1;
    if (!result.right) {
        // The correction she reads is a second event.
        Remember(learner, index, learner.clock);
        learner.clock += 2;
        learner.usedToday += 2;
    }
    return result;
}

void DrillRun(Learner& learner, const DrillSpec& drill, const std::tm& date) {
    DrillTaskMemory taskMemory;
    for (int k = 0; k < kDrillTasks; ++k) {
        // "a \xF9 b =": the factors as shown.
        const DrillTask task = NextTask(drill, taskMemory);
        char* rest = nullptr;
        const auto first = static_cast<int32_t>(std::strtol(task.text.c_str(), &rest, 10));
        const auto second = static_cast<int32_t>(std::strtol(rest + 2, nullptr, 10));
        Answer(learner, first, second, date, drill.name.c_str());
    }
}

bool Mastered(Learner& learner) {
    const double at = learner.clock + kMasteryLead;
    for (int32_t k = 0; k < kTimesFactCount; ++k) {
        const int32_t index = (learner.masteryFailing + k) % kTimesFactCount;
        const Fact fact = FactAt(index);
        if (IsTrivialFact(fact)) continue;  // always recalled
        const double m = Activation(learner.memory[static_cast<size_t>(index)], at);
        if (RecallProbability(m, learner.theta, Easiness(fact)) < kMasteryRecall) {
            learner.masteryFailing = index;
            return false;
        }
    }
    return true;
}

struct RoundFigures {
    double recalledShare = 0;  // summed over rounds
    double rightShare = 0;
    int64_t rounds = 0;
    int64_t tasks = 0;
    int64_t hard = 0;
};

struct Outcome {
    int64_t tasks = 0;  // to mastery, or of all 730 days
    int days = kMaxDays;
    bool mastered = false;
};

// Today's round: planned from her record as the trainer would, then answered.
void PlayRound(Learner& learner, const std::tm& date, RoundFigures& rounds) {
    const PracticePlan plan = PlanPracticeRound(learner.book, date, NextRandom);
    int recalled = 0;
    int right = 0;
    for (const PlannedTask& task : plan.tasks) {
        const int32_t first = std::stoi(task.expression);
        const int32_t second = std::stoi(task.expression.substr(task.expression.find('x') + 1));
        const Answered answered = Answer(learner, first, second, date, kPracticeRoundName);
        recalled += answered.recalled;
        right += answered.right;
        rounds.hard += task.hard;
    }
    if (plan.tasks.empty()) return;
    const double n = static_cast<double>(plan.tasks.size());
    rounds.recalledShare += recalled / n;
    rounds.rightShare += right / n;
    ++rounds.rounds;
    rounds.tasks += static_cast<int64_t>(plan.tasks.size());
}

Outcome Practise(uint32_t seed, double theta, bool withRounds, RoundFigures& rounds) {
    const DrillSpec* drill = FindDrill("Malnehmen schwer");
    Learner learner;
    learner.theta = theta;
    learner.random.seed(seed);
    SeedRandom(seed);
    Outcome outcome;
    for (int day = 0; day < kMaxDays; ++day) {
        const std::tm date = DateOfDay(day);
        learner.usedToday = 0;
        // A drill first, then the round that takes up what went wrong in it.
        DrillRun(learner, *drill, date);
        if (withRounds) {
            PlayRound(learner, date, rounds);
        } else {
            DrillRun(learner, *drill, date);
        }
        if (Mastered(learner)) {
            outcome = {learner.tasks, day + 1, true};
            return outcome;
        }
        learner.clock += std::max(0.0, kDay - learner.usedToday) * kNightScale;
    }
    outcome.tasks = learner.tasks;
    return outcome;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
}  // namespace

int main(int argc, char** argv) {
    const long learners = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 200;
    const long firstSeed = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 1;
    if (learners < 1 || learners > 100000 || firstSeed < 0 || firstSeed > 1000000000) {
        std::fprintf(stderr, "usage: simulated-learner [LEARNERS 1-100000 [FIRST_SEED]]\n");
        return 2;
    }
    std::vector<double> randomTasks, roundTasks, randomDays, roundDays;
    int notWorse = 0;
    int randomMastered = 0;
    int roundMastered = 0;
    RoundFigures rounds;
    for (long i = 0; i < learners; ++i) {
        const auto seed = static_cast<uint32_t>(firstSeed + i);
        std::mt19937_64 abilities(seed ^ 0x9E3779B97F4A7C15ull);
        std::normal_distribution<double> ability(0.0, 0.3);
        const double theta = ability(abilities);
        RoundFigures unused;
        const Outcome drilled = Practise(seed, theta, false, unused);
        const Outcome practised = Practise(seed, theta, true, rounds);
        randomTasks.push_back(static_cast<double>(drilled.tasks));
        roundTasks.push_back(static_cast<double>(practised.tasks));
        randomDays.push_back(drilled.days);
        roundDays.push_back(practised.days);
        notWorse += practised.tasks <= drilled.tasks;
        randomMastered += drilled.mastered;
        roundMastered += practised.mastered;
        std::printf(
            "learner %u theta %+.3f: random %lld tasks %d days%s, rounds %lld tasks %d days%s\n",
            seed, theta, static_cast<long long>(drilled.tasks), drilled.days,
            drilled.mastered ? "" : " (not mastered)", static_cast<long long>(practised.tasks),
            practised.days, practised.mastered ? "" : " (not mastered)");
    }
    const double medianRandom = Median(randomTasks);
    const double medianRounds = Median(roundTasks);
    const double n = static_cast<double>(learners);
    std::printf("\nlearners: %ld (seeds %ld to %ld)\n", learners, firstSeed,
                firstSeed + learners - 1);
    std::printf("mastered within %d days: random %d, rounds %d\n", kMaxDays, randomMastered,
                roundMastered);
    std::printf("median tasks to mastery: random %.0f, rounds %.0f, ratio %.3f (target <= 0.75)\n",
                medianRandom, medianRounds, medianRounds / medianRandom);
    std::printf("median days to mastery: random %.0f, rounds %.0f\n", Median(randomDays),
                Median(roundDays));
    std::printf("learners not worse with rounds: %.1f %% (target >= 90 %%)\n",
                100.0 * notWorse / n);
    const double roundCount = static_cast<double>(std::max<int64_t>(rounds.rounds, 1));
    std::printf("rounds: %lld, %.1f tasks each on average\n", static_cast<long long>(rounds.rounds),
                static_cast<double>(rounds.tasks) / roundCount);
    std::printf("hard tasks in rounds: %.1f %%\n",
                100.0 * static_cast<double>(rounds.hard) /
                    static_cast<double>(std::max<int64_t>(rounds.tasks, 1)));
    std::printf("round tasks recalled from memory: %.1f %% (target >= 75 %%)\n",
                100.0 * rounds.recalledShare / roundCount);
    std::printf("round tasks right: %.1f %% (target >= 90 %%)\n",
                100.0 * rounds.rightShare / roundCount);
    return 0;
}
